#include "game/levels/level_06/Situation_6_3.h"

#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_6_3);

// As in situation 2: a man without a state machine is given one before he is sent running.
void Situation_6_3::StartGame() {
    if (!m_Mafia1->GetStateMachine()) m_Mafia1->Init();
    StartRoutine(coStartGame());
}

// The time scale is left alone here: nothing is thrown while the options wait.
zq::Routine Situation_6_3::coStartGame() {
    co_await Yielders::EndOfFrame();
    m_Mafia1->StartMoveToTarget(MafiaPosition(), 6, "Run",
                                zq::Callback::Bound(this, [this] { m_Mafia1->SetTriggerAnimator("Tired"); }));
    m_Zavo->StartMoveToTarget(StartPosition(), 6, "Run", zq::Callback::Bound(this, [this] {
                                  m_Zavo->SetTriggerAnimator("Tired");
                                  Ingame().SetCameraOffsetX(-2.5f);
                              }));
    co_await Yielders::Get(2);
    ShowOptions();
}

// ---- the stick ----------------------------------------------------------------------------------

zq::Routine Situation_6_3::coExecutingOption1() {
    co_await Yielders::Get(1);
    m_Zavo->SetTriggerAnimator("PullStick");
    co_await Yielders::Get(1);
    m_Mafia1->SetTriggerAnimator("PullGun");
    co_await Yielders::Get(1);
    ShowResult(1, false);
}

// ---- the boomerang ------------------------------------------------------------------------------

// The man's collider stays off while the boomerang flies out past him; once he has sat down it
// is switched on and the boomerang is sent back at him from behind.
zq::Routine Situation_6_3::coExecutingOption2() {
    co_await Yielders::Get(1);
    m_Zavo->SetTriggerAnimator("ThrowBoomerang");
    m_Zavo->SetupThrowObject(m_Boomerang.Get(), {-1, 0}, 500);
    co_await Yielders::Get(1);
    m_Mafia1->SetTriggerAnimator("SitDown");
    co_await Yielders::Get(2);
    m_Mafia1->m_BoxCollider->SetEnabled(true);
    zq::RigidBody2D& boomerang = *m_Boomerang;
    boomerang.SetVelocity({0, 0});
    boomerang.SetAngularVelocity(0);
    const zq::Vec3 at = boomerang.Object().Position();
    boomerang.Object().SetPosition({m_Mafia1->Object().Position().x - 5, at.y, at.z});
    boomerang.AddForce({500, 0});
    co_await Yielders::Get(1.5f);
    Pass(2);
    co_await Yielders::Get(2);
    Ingame().ActiveCameraFollow(false);
    m_Zavo->StartMoveToTarget(m_Zavo->Object().Position() + zq::Vec3{5, 0, 0}, 3.5f, "Walk");
    co_await Yielders::Get(1.5f);
    m_Level->MoveToNextSituation();
}

// ---- rescue -------------------------------------------------------------------------------------

void Situation_6_3::ResetSituation() {
    Situation::ResetSituation();
    m_Zavo->SetPosition(StartPosition());
    m_Zavo->SetTriggerAnimator("Tired");
    m_Mafia1->SetPosition(MafiaPosition());
    m_Mafia1->SetTriggerAnimator("Tired");
}

}  // namespace game
