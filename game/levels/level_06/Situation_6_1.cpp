#include "game/levels/level_06/Situation_6_1.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_6_1);

// Runs twice at the level's start (from the level's InitGame and its StartGame); the men stay
// hidden until the options are near.
void Situation_6_1::InitSituation() {
    Situation::InitSituation();
    for (Mafia* man : {m_Mafia1.Get(), m_Mafia2.Get(), m_Mafia3.Get()}) {
        man->Init();
        man->Object().SetActive(false);
    }
    m_Mafia2->m_BoxCollider->SetEnabled(false);
    Ingame().SetCameraOffsetX(2);
}

// The men are placed from where the hero is now, not where he was at initialisation. Offsets and
// men pair up by index: a hero at x 10 gives 6, 5 and 4, at his own y and z.
void Situation_6_1::StartGame() {
    const zq::Vec3 hero = m_Zavo->Object().Position();
    const float behind[] = {-4, -5, -6};
    Mafia* men[] = {m_Mafia1.Get(), m_Mafia2.Get(), m_Mafia3.Get()};
    for (int i = 0; i < 3; ++i) {
        men[i]->Object().SetActive(true);
        men[i]->SetPosition(hero + zq::Vec3{behind[i], 0, 0});
    }
    StartRoutine(coStartGame());
}

zq::Routine Situation_6_1::coStartGame() {
    co_await Yielders::EndOfFrame();
    Ingame().SetCameraOffsetX(-1.5f);
    const zq::Vec3 target = m_TargetPos->Position();
    m_Zavo->StartMoveToTarget(target, 6, "Run");
    for (Mafia* man : {m_Mafia1.Get(), m_Mafia2.Get(), m_Mafia3.Get()}) man->StartMoveToTarget(target, 6, "Run");
    co_await Yielders::Get(1);
    ShowOptions();
    zq::Time::SetTimeScale(0);
}

// Passed: he has run on to his mark with the three men stopped in a row behind him, and the duck
// has felled the first and the last of them; the second, his collider off, stands between them.
void Situation_6_1::SetUpAsPassed() {
    const zq::Vec3 target = m_TargetPos->Position();
    m_Zavo->SetPosition(target);
    for (Mafia* man : {m_Mafia1.Get(), m_Mafia2.Get(), m_Mafia3.Get()}) man->Object().SetActive(true);
    m_Mafia1->SetPosition(target - zq::Vec3{1.2f, 0, 0});
    LeaveIn(*m_Mafia1, "Fall");
    m_Mafia2->SetPosition(target - zq::Vec3{2.3f, 0, 0});
    m_Mafia3->SetPosition(target - zq::Vec3{3.4f, 0, 0});
    LeaveIn(*m_Mafia3, "Fall");
}

// ---- the smoke grenade --------------------------------------------------------------------------

void Situation_6_1::DoOption1() {
    zq::Time::SetTimeScale(1);
    StartRoutine(coExecutingOption1());
}

zq::Routine Situation_6_1::coExecutingOption1() {
    co_await Yielders::Get(1);
    // The direction points up and towards negative x, the side where the men run.
    m_Zavo->SetupThrowObject(m_Grenade->Object().Get<zq::RigidBody2D>(), {-0.5f, 1}, 300);
    m_Zavo->SetTriggerAnimator("ThrowSmoke");
    co_await Yielders::Get(1);
    Ingame().SetCameraFollowTarget(&m_Grenade->Object());
    Ingame().SetCameraOffsetX(0);
    co_await Yielders::Get(0.25f);
    const zq::Vec3 at = m_Grenade->Object().Position();
    m_Grenade->Object().SetActive(false);
    zq::SceneObject& smoke = *m_SmokeExplodeEffect;
    // The smoke takes the grenade's x and y but keeps its own z, so its depth in the scene stays
    // as it was set.
    smoke.SetPosition({at.x, at.y, smoke.Position().z});
    smoke.SetActive(true);
    co_await Yielders::Get(0.25f);
    for (Mafia* man : {m_Mafia1.Get(), m_Mafia2.Get(), m_Mafia3.Get()}) man->SetBoolAnimator("RunMask", true);
    co_await Yielders::Get(1);
    Ingame().SetCameraOffsetX(-1.5f);
    Ingame().SetCameraFollowTarget(&m_Zavo->Object());
    ShowResult(1, false);
}

// ---- the duck -----------------------------------------------------------------------------------

void Situation_6_1::DoOption2() {
    zq::Time::SetTimeScale(1);
    StartRoutine(coExecutingOption2());
}

// The level moves on with the pass while the camera still watches the first man for a second.
zq::Routine Situation_6_1::coExecutingOption2() {
    co_await Yielders::Get(1);
    m_Zavo->SetupThrowObject(m_Duck->Object().Get<zq::RigidBody2D>(), {-0.5f, 1}, 300);
    m_Zavo->SetTriggerAnimator("ThrowDuck");
    co_await Yielders::Get(1);
    m_Duck->ScaleUp({4, 4, 4});
    Ingame().SetCameraFollowTarget(&m_Mafia1->Object());
    Pass(2);
    m_Level->MoveToNextSituation();
    co_await Yielders::Get(1);
    Ingame().SetCameraFollowTarget(&m_Zavo->Object());
}

}  // namespace game
