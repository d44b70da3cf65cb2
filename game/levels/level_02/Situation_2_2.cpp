/*
 * Runs the rescue at the pier's edge, with Rose passing from clinging to hanging on the lasso to
 * standing beside the hero. The lasso throw reports back twice, first through the catch callback
 * on m_Zavo, which attaches her to the rope, then through the end of the animation, which frees
 * her and sets her down. SetUpAsPassed builds that same final state without the throw, so a change
 * to how she is set down belongs in both places.
 */
#include "game/levels/level_02/Situation_2_2.h"

#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"
#include "game/levels/level_02/Level_2.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_2_2);

void Situation_2_2::InitSituation() {
    Situation::InitSituation();
    m_Rose->SetTriggerAnimator("Cling");
    m_Rose->ActiveShadow(false);
}

void Situation_2_2::StartGame() {
    ShowOptions();
    m_Rose->Init();
}

// ---- by hand ----------------------------------------------------------------------------------

void Situation_2_2::DoOption1() {
    m_MainCharacter->StartMoveToTarget(m_CatchHandPos->Position(), 4.5f, "HurryRun",
                                       zq::Callback::Member(this, &Situation_2_2::OnHandCatchRose));
}

void Situation_2_2::OnHandCatchRose() {
    m_MainCharacter->SetTriggerAnimator("PullUp");
    StartRoutine(coPullingUp());
}

zq::Routine Situation_2_2::coPullingUp() {
    co_await Yielders::Get(2);
    // From a hand position of (10, 0, 0) he is first dragged to (12, -4, 0), then drops to (12,
    // -24, 0), while Rose falls 20 straight down from where she is.
    const zq::Vec3 v = m_CatchHandPos->Position() + zq::Vec3{2, -4, 0};
    const zq::Vec3 rose = m_Rose->Transform().Position();
    m_Rose->StartMoveToTarget({rose.x, rose.y - 20, rose.z}, 10, "Fall");
    // v is captured by value: this routine ends 1.5 s later, and the callback may run after its
    // frame is gone.
    m_MainCharacter->StartMoveToTarget(v, 7, "PullFail", zq::Callback::Bound(this, [this, v] {
                                           m_MainCharacter->StartMoveToTarget({v.x, v.y - 20, v.z}, 8, "PullFail");
                                       }));
    co_await Yielders::Get(1.5f);
    ShowResult(1, false);
}

// ---- the lasso --------------------------------------------------------------------------------

void Situation_2_2::DoOption2() {
    m_MainCharacter->SetTriggerAnimator("GetRope");
    StartRoutine(coWaitingThrowRope());
}

zq::Routine Situation_2_2::coWaitingThrowRope() {
    co_await Yielders::Get(3);
    m_MainCharacter->SetTriggerAnimator("RopeCatch", zq::Callback::Member(this, &Situation_2_2::OnCatchDone));
    // Set in the same step as the throw, with no wait between, so the catch event finds it in
    // place.
    m_Zavo->m_CatchRopeCallback = zq::Callback::Member(this, &Situation_2_2::OnCatchGirl);
}

// The "catch" event of the throw: from here until the throw ends she follows the lasso's end.
void Situation_2_2::OnCatchGirl() {
    m_Rose->SetTriggerAnimator("Catch");
    m_Rose->SetAttached(m_Zavo->m_CowboyRope.Get());
}

void Situation_2_2::OnCatchDone() {
    LeaveIn(*m_Rose, "CatchDone");
    m_Rose->ActiveShadow(true);
    m_Rose->SetAttached(nullptr);
    zq::SceneObject& rose = m_Rose->Transform();
    // Her position is read before the parent changes and written back after, so it doesn't depend
    // on what SetParent does to it. Only y is replaced, by the hero's: at (126, 1, 2) with him at
    // y -2 she lands on (126, -2, 2).
    const zq::Vec3 at = rose.Position();
    rose.SetParent(m_MainCharacter->Transform().Parent());
    rose.SetPosition({at.x, m_MainCharacter->Transform().Position().y, at.z});
    rose.SetLocalEuler({0, 0, 0});
    // The pass comes only now that she is down, not at the tap.
    Pass(2);
    StartRoutine(coOnWaitingWin());
}

zq::Routine Situation_2_2::coOnWaitingWin() {
    co_await Yielders::Get(1);
    IngameManager::Instance()->SetCameraOffsetX(1.5f);
    co_await Yielders::Get(1.5f);
    m_Level->MoveToNextSituation();
}

// Passed: Rose stands on the pier beside him, where the lasso set her down.
void Situation_2_2::SetUpAsPassed() {
    Situation::SetUpAsPassed();
    m_Rose->Init();
    LeaveIn(*m_Rose, "CatchDone");
    m_Rose->ActiveShadow(true);
    zq::SceneObject& rose = m_Rose->Transform();
    rose.SetParent(m_MainCharacter->Transform().Parent());
    // The z terms cancel out to her own z: a start of (120, -2, 0) and a Rose at z 1 give (122.4,
    // -2, 1).
    rose.SetPosition(StartPosition() + zq::Vec3{2.4f, 0, rose.Position().z - StartPosition().z});
    rose.SetLocalEuler({0, 0, 0});
    IngameManager::Instance()->SetCameraOffsetX(1.5f);
}

// ---- rescue -----------------------------------------------------------------------------------

void Situation_2_2::ResetSituation() {
    Situation::ResetSituation();
    // The offset Level_2::OnStartingSituation2 gave on his arrival; the winning path changes it to
    // 1.5.
    IngameManager::Instance()->SetCameraOffsetX(3);
    Level_2::PutHeroBackOnPier(*m_MainCharacter);
    m_Rose->SetTriggerAnimator("Cling");
    m_Rose->ActiveShadow(false);
}

}  // namespace game
