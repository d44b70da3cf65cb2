#include "game/levels/level_09/Situation_9_2.h"

#include "engine/animation/Animator.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_9_2);

// A look at the wall before the choice.
zq::Routine Situation_9_2::coStartingGame() {
    co_await GlanceAt(m_Ice->Object(), 0, 2, m_Zavo->Object(), 2);
    co_await Yielders::Get(1);
    ShowOptions();
}

// ---- the grenade --------------------------------------------------------------------------------

// The grenade waits without weight in the water; it sinks once it has left his hand.
zq::Routine Situation_9_2::coExecutingOption1() {
    co_await Yielders::Get(1);
    zq::RigidBody2D* body = m_Grenade->Object().Get<zq::RigidBody2D>();
    m_Zavo->SetupThrowObject(body, {1, 1}, 300, zq::Callback::Bound(this, [this, body] {
                                 Ingame().SetCameraFollowTarget(&m_Grenade->Object());
                                 body->SetGravityScale(1);
                             }));
    m_Zavo->SetTriggerAnimator("Level_9_2_Opt1");
    co_await Yielders::Get(2);
    m_Grenade->ActiveSmoke(true);
    co_await Yielders::Get(2);
    Ingame().SetCameraFollowTarget(&m_Zavo->Object());
    m_Zavo->SetTriggerAnimator("Level_9_2_Opt1a");
    ShowResult(1, false);
}

// ---- striking the ice ---------------------------------------------------------------------------

// Two routines share the hand-shake: this one clears IsReadyContinue and waits for it, the strikes
// (started when he reaches the wall) set it once the seventh is done.
zq::Routine Situation_9_2::coExecutingOption2() {
    co_await Yielders::Get(1);
    IsReadyContinue = false;
    m_Zavo->StartMoveToTarget({m_Ice->Object().Position().x - 3, -2, 0}, 5, "Swim",
                              zq::Callback::Bound(this, [this] { StartRoutine(coExecutingOpt2a()); }));
    co_await WaitUntilReady();
    m_Ice->SetTrigger("Break");
    m_Zavo->SetTriggerAnimator("Idle");
    co_await Yielders::Get(1);
    Pass(2);
    co_await Yielders::Get(1);
    m_Zavo->StartMoveToTarget(m_EndPos->Position(), 5, "SmileSwim",
                              zq::Callback::Bound(this, [this] { m_Level->MoveToNextSituation(); }));
}

// The ice cracks only in the second half of each strike, when the blow lands.
zq::Routine Situation_9_2::coExecutingOpt2a() {
    m_Zavo->SetTriggerAnimator("Level_9_2_Opt2");
    co_await Yielders::Get(1);
    m_Ice->SetTrigger("Break1");
    for (int i = 0; i < kStrikes; ++i) {
        m_Zavo->SetTriggerAnimator("Level_9_2_Opt2a");
        m_Ice->SetFloat("Speed", 0);
        co_await Yielders::Get(0.5f);
        m_Ice->SetFloat("Speed", 0.65f);
        co_await Yielders::Get(0.5f);
    }
    IsReadyContinue = true;
}

// Passed: the ice wall lies broken and he has swum through it.
void Situation_9_2::SetUpAsPassed() {
    m_Ice->SetTrigger("Break");
    m_Zavo->SetPosition(m_EndPos->Position());
}

// ---- rescue -------------------------------------------------------------------------------------

// The grenade is put away with its smoke and left at rest without weight, as it waited at first.
void Situation_9_2::ResetSituation() {
    Situation::ResetSituation();
    m_Grenade->ActiveSmoke(false);
    zq::RigidBody2D& body = *m_Grenade->Object().Get<zq::RigidBody2D>();
    body.SetGravityScale(0);
    body.SetVelocity({0, 0});
    body.SetAngularVelocity(0);
    m_Ice->SetTrigger("Idle");
    m_Zavo->SetTriggerAnimator("Idle");
    m_Zavo->SetPosition(StartPosition());
}

}  // namespace game
