/*
 * Plays the checkpoint scene: a camera look at the guard, then an exchange between ship and guard
 * that ends in a pass or a loss. Flights are awaited to their end through coFlyTo, while gestures
 * are spaced by fixed waits. SetUpAsPassed builds the end state of the first option without
 * playing it, so the gate height and flight distance in the two must agree. Resetting is left to
 * the base class.
 */
#include "game/levels/level_15/Situation_15_1.h"

#include "engine/animation/Tween.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_15_1);

void Situation_15_1::InitSituation() {
    Situation::InitSituation();
    m_PassPoser = m_Zavo.Get();  // Zavo takes the pass, not the ship
    Ingame().SetCameraOffsetX(2);
    m_PoliceWolf->Init();
}

// A look at the guard first.
zq::Routine Situation_15_1::coStartingGame() {
    // The offset is dropped for the look at the guard, then put back to the 2 of InitSituation
    // together with the ship as target.
    Ingame().SetCameraOffsetX(0);
    Ingame().SetCameraFollowTarget(&m_PoliceWolf->Transform());
    co_await Yielders::Get(2);
    Ingame().SetCameraFollowTarget(&m_MainCharacter->Transform());
    Ingame().SetCameraOffsetX(2);
    co_await Yielders::Get(1);
    ShowOptions();
}

// The flag is cleared before the move starts. Cleared afterwards, it could wipe out the signal of
// a move that ends at once, and the wait would not end. The situation has one such flag, so
// flights must follow one another, not overlap.
zq::Routine Situation_15_1::coFlyTo(zq::Vec3 target, float speed) {
    IsReadyContinue = false;
    m_MainCharacter->StartMoveToTarget(target, speed, "Walk", ReadyCallback());
    co_await WaitUntilReady();
}

// Passed: the gate is up and the ship has flown on through it.
void Situation_15_1::SetUpAsPassed() {
    zq::SceneObject& gate = *m_Gate;
    const zq::Vec3 at = gate.LocalPosition();
    // Only the height changes; 10 is where the tween of the first option leaves the gate.
    gate.SetLocalPosition({at.x, 10, at.z});
    // The same place as after the played flight: with the checkpoint at x = 30, both end at 50.
    m_MainCharacter->SetPosition(m_CheckPos->Position() + zq::Vec3{20, 0, 0});
}

// ---- show the pass ----------------------------------------------------------------------------

zq::Routine Situation_15_1::coExecutingOption1() {
    co_await Yielders::Get(1);
    m_Spaceship->SetTriggerAnimator("GlassUp");
    co_await Yielders::Get(1);
    co_await coFlyTo(m_CheckPos->Position(), 4);
    // Counted from arrival, however far the ship had to fly.
    co_await Yielders::Get(1);
    m_Spaceship->SetTriggerAnimator("Level_15_1_Opt1");
    co_await Yielders::Get(1);
    m_PoliceWolf->SetTriggerAnimator("Level_15_1_Opt1");
    co_await Yielders::Get(2);
    m_PoliceWolf->SetTriggerAnimator("Level_15_1_Opt1a");
    co_await Yielders::Get(1);
    zq::Tween::MoveLocalY(*m_Gate, 10, 1.5f);
    // As long as the gate's tween, so the ship does not set off before the gate is up.
    co_await Yielders::Get(1.5f);
    co_await coFlyTo(m_MainCharacter->Transform().Position() + zq::Vec3{20, 0, 0}, 5);
    m_Spaceship->SetTriggerAnimator("GlassDown");
    co_await Yielders::Get(1);
    co_await PassAndMoveOn(1, 1);
}

// ---- offer money ------------------------------------------------------------------------------

zq::Routine Situation_15_1::coExecutingOption2() {
    co_await Yielders::Get(1);
    m_Spaceship->SetTriggerAnimator("GlassUp");
    co_await Yielders::Get(1);
    co_await coFlyTo(m_CheckPos->Position(), 4);
    co_await Yielders::Get(1);
    m_Spaceship->SetTriggerAnimator("Level_15_1_Opt2");
    co_await Yielders::Get(0.8f);
    m_PoliceWolf->SetTriggerAnimator("Level_15_1_Opt2");
    co_await Yielders::Get(3);
    m_PoliceWolf->SetTriggerAnimator("Level_15_1_Opt2a");
    co_await Yielders::Get(1);
    m_Spaceship->SetTriggerAnimator("Level_15_1_Opt2a");
    co_await Yielders::Get(1);
    m_PoliceWolf->SetTriggerAnimator("Level_15_1_Opt2b");
    m_Zavo->SetTriggerAnimator("Fear");
    co_await Yielders::Get(1);
    ShowResult(2, false);
}

// The hero in the ship takes the pass pose, not the ship.
}  // namespace game
