/*
 * Plays the farewell as one timed routine and the kiss as a short wait followed by an animation
 * callback. The options appear after a pause, because the opening is done in coStartingGame. Only
 * the kiss can fail, so the reset has no farewell walk to undo.
 */
#include "game/levels/level_02/Situation_2_3.h"

#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"
#include "game/levels/level_02/Level_2.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_2_3);

void Situation_2_3::InitSituation() { Situation::InitSituation(); }

// A moment together on the pier before the choice comes.
zq::Routine Situation_2_3::coStartingGame() {
    co_await Yielders::Get(1);
    ShowOptions();
}

// ---- the kiss ---------------------------------------------------------------------------------

void Situation_2_3::DoOption1() {
    m_MainCharacter->SetTriggerAnimator("Kiss");
    StartRoutine(coWaitingSlap());
}

zq::Routine Situation_2_3::coWaitingSlap() {
    co_await Yielders::Get(1);
    // The result hangs on the slap's callback and not on a timer, so it keeps step with the
    // animation if its length changes.
    m_Rose->SetTriggerAnimator("Slap", zq::Callback::Bound(this, [this] {
                                   m_MainCharacter->SetTriggerAnimator("Slapped");
                                   ShowResult(1, false);
                               }));
}

// ---- goodbye ----------------------------------------------------------------------------------

void Situation_2_3::DoOption2() {
    m_MainCharacter->SetTriggerAnimator("Bye");
    StartRoutine(coWaitingBye());
}

// Counted from the tap, he walks off at 1.25 s, Rose follows at 2 s, he turns to her at 2.5 s, she
// gives at 4.5 s, he takes at 4.8 s and the pass comes at 6.3 s. Changing one wait shifts all the
// later steps.
zq::Routine Situation_2_3::coWaitingBye() {
    co_await Yielders::Get(0.75f);
    m_MainCharacter->SetTriggerAnimator("IdleSmile");
    co_await Yielders::Get(0.5f);
    // Fixed before he moves, since Rose's target is measured from it too: from x 124.5 he goes to
    // 121.5 and she stops at 124, on his right.
    const zq::Vec3 v = m_MainCharacter->Transform().Position() + zq::Vec3{-3, 0, 0};
    m_MainCharacter->SetBoolAnimator("Smile", true);
    m_MainCharacter->StartMoveToTarget(v, 4, "WalkSmile");
    m_MainCharacter->Transform().SetLocalScale({-1, 1, 1});
    co_await Yielders::Get(0.75f);
    m_Rose->StartMoveToTarget(v + zq::Vec3{2.5f, 0, 0}, 6, "Run");
    co_await Yielders::Get(0.5f);
    m_MainCharacter->Transform().SetLocalScale({1, 1, 1});
    co_await Yielders::Get(2);
    m_Rose->SetTriggerAnimator("GiveST");
    co_await Yielders::Get(0.3f);
    m_Zavo->SetTriggerAnimator("GetPhoneNumber");
    co_await Yielders::Get(1.5f);
    co_await PassAndMoveOn(2, 2);
}

// ---- rescue -----------------------------------------------------------------------------------

void Situation_2_3::ResetSituation() {
    Situation::ResetSituation();
    // The same offset that Situation_2_2 leaves behind when it is passed.
    IngameManager::Instance()->SetCameraOffsetX(1.5f);
    Level_2::PutHeroBackOnPier(*m_MainCharacter);
    m_Rose->SetTriggerAnimator("Loving");
}

}  // namespace game
