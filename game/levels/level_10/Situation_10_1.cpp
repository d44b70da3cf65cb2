/*
 * Shows the tub through three scene objects, of which one at a time is active: normal, frozen,
 * then broken. Set-up picks the normal one, option 1 steps through the other two in time with the
 * hero's animations and passes, and SetUpAsPassed jumps to the broken one. Option 2 only animates
 * the hero and fails.
 */
#include "game/levels/level_10/Situation_10_1.h"

#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_10_1);

void Situation_10_1::InitSituation() {
    Situation::InitSituation();
    // All three are set, not just the normal one, so the result does not depend on how the scene
    // was saved or left.
    m_TubNormal->SetActive(true);
    m_TubIce->SetActive(false);
    m_TubBreakGlass->SetActive(false);
    IngameManager::Instance()->SetCameraOffsetX(0);
    m_MainCharacter->SetTriggerAnimator("Fear");
}

zq::Routine Situation_10_1::coStartingGame() {
    co_await Yielders::Get(1);
    m_MainCharacter->SetTriggerAnimator("Idle");
    co_await Yielders::Get(1);
    m_MainCharacter->SetTriggerAnimator("IdleLevel10");
    co_await Yielders::Get(1);
    ShowOptions();
}

// ---- freeze the tub ---------------------------------------------------------------------------

zq::Routine Situation_10_1::coExecutingOption1() {
    co_await Yielders::Get(1);
    m_MainCharacter->SetTriggerAnimator("Level_10_1_Opt1");
    co_await Yielders::Get(3);
    // The swap waits 3 seconds into the freezing animation; both calls run with no wait between
    // them, so the tub neither vanishes nor shows twice.
    m_TubNormal->SetActive(false);
    m_TubIce->SetActive(true);
    co_await Yielders::Get(2);
    m_MainCharacter->SetTriggerAnimator("Level_10_1_Opt1a");
    co_await Yielders::Get(1);
    m_MainCharacter->SetTriggerAnimator("Level_10_1_Opt1b");
    co_await Yielders::Get(1.5f);
    m_TubIce->SetActive(false);
    m_TubBreakGlass->SetActive(true);
    co_await Yielders::Get(1);
    co_await PassAndMoveOn(1, 1);
}

// Passed: the frozen tub has burst, its glass broken around him.
void Situation_10_1::SetUpAsPassed() {
    Situation::SetUpAsPassed();
    m_TubNormal->SetActive(false);
    m_TubIce->SetActive(false);
    m_TubBreakGlass->SetActive(true);
}

// ---- climb out --------------------------------------------------------------------------------

zq::Routine Situation_10_1::coExecutingOption2() {
    // No tub object changes on this path, so a rescue has none of them to put back.
    co_await Yielders::Get(1);
    m_MainCharacter->SetTriggerAnimator("Level_10_1_Opt2");
    co_await Yielders::Get(4);
    m_MainCharacter->SetTriggerAnimator("Level_10_1_Opt2a");
    co_await Yielders::Get(1);
    ShowResult(2, false);
}

}  // namespace game
