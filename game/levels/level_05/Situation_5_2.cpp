/*
 * Plays the two choices at the necklace as timed routines, in which fixed waits keep the hero's
 * animations and the props in step. The first choice passes the situation and moves the level on;
 * the second walks the hero to the cage, starts its routine from the arrival callback and ends in
 * a failed result. SetUpAsPassed sets the first choice's end state at once, so a change to what
 * that routine leaves behind must be made in both.
 */
#include "game/levels/level_05/Situation_5_2.h"

#include "engine/animation/Animator.h"
#include "engine/animation/Tween.h"
#include "engine/core/Callback.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_5_2);

void Situation_5_2::StartGame() {
    ShowOptions();
    IngameManager::Instance()->SetCameraOffsetX(3);
}

// ---- the picture --------------------------------------------------------------------------------

zq::Routine Situation_5_2::coExecutingOption1() {
    m_MainCharacter->SetTriggerAnimator("PushPicture");
    co_await Yielders::Get(0.3f);
    m_AnimatorPicture->SetTrigger("Open");
    co_await Yielders::Get(1.5f);
    m_MainCharacter->SetTriggerAnimator("PushButton");
    co_await Yielders::Get(0.5f);
    m_AnimatorBox->SetTrigger("Open");
    co_await Yielders::Get(1.5f);
    // No arrival callback here: TakeDiamond follows after a fixed second, so a farther mark or a
    // slower walk would have him reach out while still on his way.
    m_MainCharacter->StartMoveToTarget(m_TakeDiamondPos->Position(), 3.5f, "Walk");
    co_await Yielders::Get(1);
    m_MainCharacter->SetTriggerAnimator("TakeDiamond");
    co_await Yielders::Get(0.5f);
    m_Necklace->SetActive(false);
    co_await Yielders::Get(0.75f);
    Pass(1);
    co_await Yielders::Get(1);
    m_Level->MoveToNextSituation();
    IngameManager::Instance()->SetCameraOffsetX(1.5f);
}

// ---- the cage -----------------------------------------------------------------------------------

void Situation_5_2::DoOption2() {
    m_MainCharacter->StartMoveToTarget(m_UnlockPos->Position(), 3.5f, "Walk",
                                       zq::Callback::Bound(this, [this] { StartRoutine(coExecutingOption2()); }));
}

zq::Routine Situation_5_2::coExecutingOption2() {
    m_MainCharacter->SetTriggerAnimator("Unlock");
    co_await Yielders::Get(3);
    // Not awaited, so the fall and UnlockFail begin together; InQuad starts slowly and gathers
    // speed.
    zq::Tween::MoveLocalY(*m_Cage, 0.5f, 0.5f, zq::Ease::InQuad);  // it falls
    m_MainCharacter->SetTriggerAnimator("UnlockFail");
    co_await Yielders::Get(1.5f);
    ShowResult(2, false);
}

// ---- rescue -------------------------------------------------------------------------------------

// The cage goes back up through its store object.
void Situation_5_2::ResetSituation() {
    Situation::ResetSituation();
    m_MainCharacter->SetTriggerAnimator("Idle");
    // The walk to the cage left him at m_UnlockPos.
    m_MainCharacter->SetPosition(StartPosition());
}

// Passed: the picture swung aside, the box open and empty, the hero at it with the diamond.
void Situation_5_2::SetUpAsPassed() {
    m_AnimatorPicture->SetTrigger("Open");
    m_AnimatorBox->SetTrigger("Open");
    m_Necklace->SetActive(false);
    m_MainCharacter->SetPosition(m_TakeDiamondPos->Position());
    IngameManager::Instance()->SetCameraOffsetX(1.5f);
}

}  // namespace game
