/*
 * Plays the ice scene by switching between three ice objects on fixed waits. The first option
 * takes the ice through to stage 3 and passes; the second drains the fuel bar, gets no further
 * than stage 2 and loses. What the second option changes (ice, bar, blinking, animations, drawing
 * order) is undone in coResetingSituation, so a new change there needs its counterpart in the
 * reset.
 */
#include "game/levels/level_15/Situation_15_3.h"

#include "engine/animation/Tween.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_15_3);

// Sets all three objects on each call, so stages can be shown in any order. A number outside 1 to
// 3 hides them all.
void Situation_15_3::ShowIce(int stage) {
    m_Ice1->SetActive(stage == 1);
    m_Ice2->SetActive(stage == 2);
    m_Ice3->SetActive(stage == 3);
}

void Situation_15_3::InitSituation() {
    Situation::InitSituation();
    m_PassPoser = m_Zavo.Get();  // Zavo takes the pass, not the ship
    Ingame().SetCameraOffsetX(2);
    // Stage 1 must be showing before coStartingGame, which points the camera at m_Ice1.
    ShowIce(1);
}

// A look at the ice first.
zq::Routine Situation_15_3::coStartingGame() {
    co_await Yielders::EndOfFrame();
    Ingame().SetCameraOffsetX(0);
    Ingame().SetCameraFollowTarget(m_Ice1.Get());
    co_await Yielders::Get(1.5f);
    // Not a return to the 2 of InitSituation: after the look the camera stays at 4.
    Ingame().SetCameraOffsetX(4);
    Ingame().SetCameraFollowTarget(&m_MainCharacter->Transform());
    co_await Yielders::Get(1);
    ShowOptions();
}

// ---- melt the ice -----------------------------------------------------------------------------

zq::Routine Situation_15_3::coExecutingOption1() {
    co_await Yielders::Get(1);
    m_Spaceship->SetTriggerAnimator("Level_15_3_Opt1");
    co_await Yielders::Get(3);
    ShowIce(2);
    co_await Yielders::Get(2);
    ShowIce(3);
    co_await Yielders::Get(0.5f);
    m_Zavo->SetTriggerAnimator("Think");
    co_await Yielders::Get(1);
    co_await PassAndMoveOn(1, 1);
}

// ---- push through -----------------------------------------------------------------------------

zq::Routine Situation_15_3::coExecutingOption2() {
    co_await Yielders::Get(1);
    // Both are raised for the push, with Zavo still below the ship: 21 under 22 here, 3 under 5
    // after the reset.
    m_Zavo->SetSortingOrder(21);
    m_Spaceship->SetSortingOrder(22);
    m_Spaceship->SetTriggerAnimator("Level_15_3_Opt2");
    co_await Yielders::Get(2);
    m_FuelBar->SetActive(true);
    // Refilled on each try, because the last one left the bar at 0.25 and red and the reset only
    // hides it.
    m_FuelBarTrans->SetLocalScale({4, 1, 1});
    m_FuelBarSprite->SetColor({0, 1, 0, 1});
    co_await Yielders::EndOfFrame();
    // Colour and width both take the 4 s of the wait below, so the bar is red and down to 0.25, a
    // sixteenth of its full 4, just when the ice cracks.
    zq::Tween::Colour(*m_FuelBarSprite, {1, 0, 0, 1}, 4);
    zq::Tween::ScaleX(*m_FuelBarTrans, 0.25f, 4);
    co_await Yielders::Get(4);
    ShowIce(2);
    m_FuelBarBlink->Play();
    m_Spaceship->SetTriggerAnimator("Level_15_3_Opt2a");
    co_await Yielders::Get(1);
    m_Zavo->SetTriggerAnimator("Fear");
    ShowResult(2, false);
}

// The hero in the ship thinks the way out over, in place of the ship's pass pose.
// ---- rescue -----------------------------------------------------------------------------------

void Situation_15_3::ResetSituation() { StartRoutine(coResetingSituation()); }

zq::Routine Situation_15_3::coResetingSituation() {
    ShowIce(1);
    m_FuelBar->SetActive(false);
    m_FuelBarBlink->Pause();
    m_Spaceship->SetTriggerAnimator("Idle");
    m_Zavo->SetTriggerAnimator("Idle");
    m_Zavo->SetSortingOrder(3);
    m_Spaceship->SetSortingOrder(5);
    // Measured from the start position, so the flight back in is 15 long wherever the ship was: a
    // start at x = 40 puts it at 25.
    m_Spaceship->SetPosition(StartPosition() - zq::Vec3{15, 0, 0});
    co_await Yielders::Get(1);
    m_MainCharacter->StartMoveToTarget(StartPosition(), 8, "Walk",
                                       zq::Callback::Bound(this, [this] { Situation::ResetSituation(); }));
}

}  // namespace game
