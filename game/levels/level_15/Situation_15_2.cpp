/*
 * Plays the stone scene, where both options share one breaking routine and differ in what comes
 * after it: an explosion and a loss, or a pass. The option routine starts the breaking as a
 * routine of its own and waits for IsReadyContinue, which the breaking sets at its end. A reset
 * makes the stone whole and flies the ship in again.
 */
#include "game/levels/level_15/Situation_15_2.h"

#include "engine/animation/Animator.h"
#include "engine/render/ParticleEffect.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"
#include "game/levels/common/StoneBreak.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_15_2);

void Situation_15_2::InitSituation() {
    Situation::InitSituation();
    m_PassPoser = m_Zavo.Get();  // Zavo takes the pass, not the ship
    IngameManager::Instance()->SetCameraOffsetX(1);
}

zq::Routine Situation_15_2::coStartingGame() {
    co_await Yielders::EndOfFrame();
    ShowOptions();
}

// The stone's break runs only while "Speed" is up, so it cracks stroke by stroke.
zq::Routine Situation_15_2::coBreakingStone() {
    co_await coBreakStoneByBlows(*m_Stone, *m_Stone2);
    // Set only after the last blow, this releases the option routine. By the header's figures that
    // is 7 x (0.35 + 0.35) = 4.9 s after the start.
    IsReadyContinue = true;
}

// Plain functions, not coroutines: they hand on the routine that coBreakingStone makes.
zq::Routine Situation_15_2::coExecutingOption1a() { return coBreakingStone(); }
zq::Routine Situation_15_2::coExecutingOption2a() { return coBreakingStone(); }

// ---- ram it -----------------------------------------------------------------------------------

zq::Routine Situation_15_2::coExecutingOption1() {
    co_await Yielders::Get(1);
    m_Spaceship->SetTriggerAnimator("Level_15_2_Opt1");
    co_await Yielders::Get(1);
    // Must come before StartRoutine: a flag still true from an earlier wait would let
    // WaitUntilReady through before the stone is broken.
    IsReadyContinue = false;
    StartRoutine(coExecutingOption1a());
    co_await WaitUntilReady();
    m_ExplodeEffect->Play();
    m_Spaceship->SetTriggerAnimator("Level_15_2_Opt1a");
    m_Zavo->SetTriggerAnimator("Fear");
    co_await Yielders::Get(1);
    ShowResult(1, false);
}

// ---- drill through ----------------------------------------------------------------------------

zq::Routine Situation_15_2::coExecutingOption2() {
    co_await Yielders::Get(1);
    m_Spaceship->SetTriggerAnimator("Level_15_2_Opt2");
    co_await Yielders::Get(1);
    IsReadyContinue = false;
    StartRoutine(coExecutingOption2a());
    co_await WaitUntilReady();
    // A pause after the last blow before the drill stops; the ram has none, so its explosion comes
    // right as the stone breaks.
    co_await Yielders::Get(1);
    m_Spaceship->SetTriggerAnimator("Idle");
    co_await Yielders::Get(1);
    co_await PassAndMoveOn(2, 1);
}

// Passed: the ship has drilled through the stone.
void Situation_15_2::SetUpAsPassed() {
    Situation::SetUpAsPassed();
    LeaveStoneBroken(*m_Stone);
}

// ---- rescue -----------------------------------------------------------------------------------

// The ship drops back 20 and flies in again to a whole stone.
void Situation_15_2::ResetSituation() { StartRoutine(coResetSituation()); }

zq::Routine Situation_15_2::coResetSituation() {
    m_Zavo->SetTriggerAnimator("Idle");
    m_Spaceship->SetTriggerAnimator("Idle");
    // Measured from where the ship is now, not from the start position: a ship at x = 50 reappears
    // at 30. The flight below still ends at StartPosition().
    m_Spaceship->SetPosition(m_Spaceship->Transform().Position() - zq::Vec3{20, 0, 0});
    m_Stone->SetTrigger("Idle");
    co_await Yielders::Get(1);
    // Options come back through the base reset once the flight ends; the qualified name keeps the
    // call from starting this routine again.
    m_MainCharacter->StartMoveToTarget(StartPosition(), 8, "Walk",
                                       zq::Callback::Bound(this, [this] { Situation::ResetSituation(); }));
}

}  // namespace game
