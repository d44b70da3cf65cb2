/*
 * Runs the scene of the wolf in the way, where the choice is which body the hero throws. The bone
 * ends in a failed result, the meat in a pass, after which the camera is released and the level
 * moves on. A rescue goes through coReseting, which walks the hero back in and calls the base
 * reset only when he arrives.
 */
#include "game/levels/level_10/Situation_10_3.h"

#include "engine/physics/RigidBody2D.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_10_3);

// The wolf is put in the way here only; a rescue leaves it where this set-up put it.
void Situation_10_3::InitSituation() {
    Situation::InitSituation();
    // The marker decides where the wolf stands, so moving it in the scene moves the wolf without a
    // change here.
    m_Wolf->SetPosition(m_WolfPos->Position());
    m_Wolf->SetTriggerAnimator("Level_10_3");
}

zq::Routine Situation_10_3::coStartingGame() {
    IngameManager::Instance()->SetCameraOffsetX(3);
    m_Zavo->SetTriggerAnimator("Level_10_3");
    co_await Yielders::Get(1);
    m_Wolf->SetTriggerAnimator("Level_10_3a");
    co_await Yielders::Get(0.5f);
    ShowOptions();
}

// ---- throw the bone ---------------------------------------------------------------------------

zq::Routine Situation_10_3::coExecutingOption1() {
    co_await Yielders::Get(1);
    // The bone can be thrown again after a rescue, so speed and spin left from the last throw are
    // cleared before the next one is set up.
    m_Bone->SetVelocity({0, 0});
    m_Bone->SetAngularVelocity(0);
    m_Zavo->SetupThrowObject(m_Bone.Get(), {1, 0.6f}, 500);
    m_Zavo->SetTriggerAnimator("Level_10_3_Opt1");
    co_await Yielders::Get(1.5f);
    m_Zavo->SetTriggerAnimator("Level_10_3_Opt1a");
    co_await Yielders::Get(2);
    m_Wolf->SetTriggerAnimator("Level_10_3_Opt1");
    co_await Yielders::Get(0.5f);
    m_Zavo->SetTriggerAnimator("Fear");
    co_await Yielders::Get(1.5f);
    ShowResult(1, false);
}

// ---- throw the meat ---------------------------------------------------------------------------

zq::Routine Situation_10_3::coExecutingOption2() {
    co_await Yielders::Get(1);
    m_Zavo->SetTriggerAnimator("Level_10_3_Opt2");
    co_await Yielders::Get(1);
    m_Zavo->SetupThrowObject(m_Meat.Get(), {1, 1}, 150);
    m_Zavo->SetTriggerAnimator("Level_10_3_Opt2a");
    co_await Yielders::Get(3);
    m_Wolf->SetTriggerAnimator("Level_10_3_Opt2");
    co_await Yielders::Get(4);
    // Passing and moving on are separate calls here, which leaves room to stop the camera
    // following between them.
    Pass(2);
    co_await Yielders::Get(1.5f);
    IngameManager::Instance()->ActiveCameraFollow(false);
    m_Level->MoveToNextSituation();
}

// ---- rescue -----------------------------------------------------------------------------------

void Situation_10_3::ResetSituation() { StartRoutine(coReseting()); }

zq::Routine Situation_10_3::coReseting() {
    IngameManager::Instance()->SetCameraOffsetX(1);
    m_MainCharacter->SetTriggerAnimator("Idle");
    co_await Yielders::EndOfFrame();
    const zq::Vec3 start = StartPosition();
    // He is put 5 units left of the start and walks back to it: with a start x of 12 he appears at
    // 7.
    m_MainCharacter->SetPosition(start - zq::Vec3{5, 0, 0});
    // The routine ends once the walk has begun; the rest of the reset hangs on the arrival
    // callback. There the wolf and the hero get their opening poses back first, then the base
    // reset runs.
    m_MainCharacter->StartMoveToTarget(start, 3.5f, "Walk", zq::Callback::Bound(this, [this] {
                                           m_Wolf->SetTriggerAnimator("Level_10_3");
                                           m_Zavo->SetTriggerAnimator("Level_10_3");
                                           Situation::ResetSituation();
                                       }));
}

}  // namespace game
