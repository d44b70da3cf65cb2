#include "game/levels/level_06/Situation_6_2.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_6_2);

void Situation_6_2::RunToTarget(float speed) {
    const zq::Vec3 target = m_TargetPos->Position();
    for (Character* c : {static_cast<Character*>(m_Zavo.Get()), static_cast<Character*>(m_Mafia1.Get()),
                         static_cast<Character*>(m_Mafia2.Get())})
        c->StartMoveToTarget(target, speed, "Run");
}

// The chasers are men of situation 1 and come with their state machines; a man who has none (a
// template that gives this chase men of its own) is given one, or his run would be refused.
void Situation_6_2::StartGame() {
    for (Mafia* man : {m_Mafia1.Get(), m_Mafia2.Get()})
        if (!man->GetStateMachine()) man->Init();
    m_Mafia1->m_BoxCollider->SetEnabled(true);
    StartRoutine(coStartGame());
}

zq::Routine Situation_6_2::coStartGame() {
    co_await Yielders::EndOfFrame();
    Ingame().SetCameraOffsetX(-1.5f);
    RunToTarget(5);
    co_await Yielders::Get(1);
    ShowOptions();
    zq::Time::SetTimeScale(0);
}

// ---- the bowling ball ---------------------------------------------------------------------------

void Situation_6_2::DoOption1() {
    zq::Time::SetTimeScale(1);
    StartRoutine(coExecutingOption1());
}

zq::Routine Situation_6_2::coExecutingOption1() {
    co_await Yielders::Get(1);
    m_Zavo->SetupThrowObject(m_Bowling.Get(), {-0.5f, -0.5f}, 600);
    m_Zavo->SetTriggerAnimator("ThrowBowling");
    co_await Yielders::Get(1);
    Ingame().SetCameraFollowTarget(&m_Mafia1->Object());
    Pass(1);
    m_Level->MoveToNextSituation();
    co_await Yielders::Get(1);
    Ingame().SetCameraFollowTarget(&m_Zavo->Object());
}

// Passed: the ball has felled the first man; the other stands just behind the hero at his mark.
void Situation_6_2::SetUpAsPassed() {
    const zq::Vec3 target = m_TargetPos->Position();
    m_Zavo->SetPosition(target);
    m_Mafia1->SetPosition(target - zq::Vec3{1.85f, 0, 0});
    LeaveIn(*m_Mafia1, "Fall");
    m_Mafia2->SetPosition(target - zq::Vec3{1.2f, 0, 0});
}

// ---- the roller skates --------------------------------------------------------------------------

void Situation_6_2::DoOption2() {
    zq::Time::SetTimeScale(1);
    StartRoutine(coExecutingOption2());
}

zq::Routine Situation_6_2::coExecutingOption2() {
    co_await Yielders::Get(1);
    m_Zavo->SetBoolAnimator("Patin", true);
    co_await Yielders::Get(2.5f);
    m_Zavo->SetBoolAnimator("Patin", false);
    m_Zavo->StopMoveToTarget();
    m_Mafia1->StopMoveToTarget();
    m_Mafia2->StopMoveToTarget();
    co_await Yielders::Get(1);
    ShowResult(2, false);
}

// ---- rescue -------------------------------------------------------------------------------------

// The chase is set up again from the revive point; the options come back (and the street freezes)
// one second later, when the base reset starts the situation again.
void Situation_6_2::ResetSituation() {
    m_Zavo->SetTriggerAnimator("Idle");
    m_Zavo->SetPosition(m_RevivePos->Position());
    const zq::Vec3 hero = m_Zavo->Object().Position();
    m_Mafia1->SetPosition(hero + zq::Vec3{-6, 0, 0});
    m_Mafia2->SetPosition(hero + zq::Vec3{-7, 0, 0});
    RunToTarget(5);
    Situation::ResetSituation();
}

}  // namespace game
