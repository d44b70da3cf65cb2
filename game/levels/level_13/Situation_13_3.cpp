#include "game/levels/level_13/Situation_13_3.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/CameraFollower.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_13_3);

namespace {
constexpr float kRampSpeed = 12;
}  // namespace

// The car has not moved before this situation: it is readied here, before its first drive.
void Situation_13_3::InitSituation() {
    Situation::InitSituation();
    m_MafiaCar->Init();
    Ingame().SetCameraOffsetX(-3);
}

// The bike stops on its mark 2.5 s in: the look ahead at 2 s comes just before the choice.
zq::Routine Situation_13_3::coStartingGame() {
    const zq::Vec3 bike = m_SideCar->Object().Position();
    m_MafiaCar->StartMoveToTarget({1000, bike.y, 0}, 10, "Drive");
    m_SideCar->StartMoveToTarget(StartPosition(), 10, "Drive",
                                 zq::Callback::Member(this, &Situation_13_3::OnArrivedStart));
    co_await Yielders::Get(2);
    Ingame().SetCameraOffsetX(7);
}

void Situation_13_3::OnArrivedStart() {
    zq::Time::SetTimeScale(0);
    ShowOptions();
}

// ---- over the ramp ----------------------------------------------------------------------------

zq::Routine Situation_13_3::coExecutingOption1() {
    co_await Yielders::EndOfFrame();
    zq::Time::SetTimeScale(1);
    Ingame().m_CameraFollower->maxY = 100;  // the camera rises with the flight
    Ingame().SetCameraOffsetX(2);
    Ingame().SetCameraSize(15);
    IsReadyContinue = false;
    m_SideCar->StartMoveToTarget(m_Pos1->Position(), kRampSpeed, "Drive",
                                 zq::Callback::Member(this, &Situation_13_3::OnArrivedPos1));
    co_await WaitUntilReady();
    co_await Yielders::Get(3.5f);
    m_Level->MoveToNextSituation();
}

void Situation_13_3::OnArrivedPos1() {
    m_SideCar->Object().SetLocalEuler({0, 0, 30});
    m_SideCar->StartMoveToTarget(m_Pos2->Position(), kRampSpeed, "Drive",
                                 zq::Callback::Member(this, &Situation_13_3::OnArrivedPos2));
}

void Situation_13_3::OnArrivedPos2() {
    Pass(1);
    m_SideCar->Object().SetLocalEuler({0, 0, 0});
    m_SideCar->StartMoveToTarget(m_Pos3->Position(), kRampSpeed, "Drive",
                                 zq::Callback::Member(this, &Situation_13_3::OnArrivedPos3));
}

// The take-off: the bike drops into the river, the rabbit flies on with Rose hanging from his hand.
void Situation_13_3::OnArrivedPos3() {
    zq::SceneObject& bike = m_SideCar->Object();
    // Both riders leave the bike before it gets gravity and its push, or they would be carried
    // down with it.
    m_Rose->Object().SetParent(bike.Parent());
    m_Rabbit->Object().SetParent(bike.Parent());
    m_SideCar->m_Collider2D->SetEnabled(true);
    m_SideCar->m_Rigidbody2D->SetGravityScale(1);
    m_SideCar->m_Rigidbody2D->AddForce({800, 0});
    m_Rose->SetSortingOrder(10);
    m_Rose->SetAttached(m_Rabbit->m_LeftHandPosition.Get());
    m_Rose->SetTriggerAnimator("Fly");
    m_Rabbit->m_Rigidbody2D->SetGravityScale(1);
    m_Rabbit->m_Collider2D->SetEnabled(true);
    // Forward and up at 390 to 650, a slope of 0.6 or about 31 degrees, close to the 30 of the
    // ramp. The bike's push has no upward part, so it drops away from him.
    m_Rabbit->m_Rigidbody2D->AddForce({650, 390.00003f});
    m_Rabbit->SetTriggerAnimator("Fly");
    Ingame().SetCameraFollowTarget(&m_Rabbit->Object());
    IsReadyContinue = true;
}

// ---- straight on ------------------------------------------------------------------------------

zq::Routine Situation_13_3::coExecutingOption2() {
    co_await Yielders::EndOfFrame();
    zq::Time::SetTimeScale(1);
    m_SideCar->StartMoveToTarget(m_EndPos->Position(), kRampSpeed, "Drive",
                                 zq::Callback::Member(this, &Situation_13_3::OnArrivedEnd));
}

void Situation_13_3::OnArrivedEnd() {
    ShowResult(2, false);
    m_Rose->SetTriggerAnimator("Level_13_3_Opt2");
    m_Rabbit->SetTriggerAnimator("Level_13_3_Opt2");
    // Its order runs on to x 1000, so without this it would keep driving after the bike has
    // stopped.
    m_MafiaCar->StopMoveToTarget();
}

// ---- rescue -----------------------------------------------------------------------------------

// Back down the road, the bike 25 and the car 38 units before the mark: the opening plays again.
void Situation_13_3::ResetSituation() {
    Situation::ResetSituation();
    Ingame().SetCameraOffsetX(-3);
    Ingame().SetCameraSize(20);
    m_Rose->SetTriggerAnimator("MotorUp");
    m_Rabbit->SetTriggerAnimator("IdleDrive");
    // At speed 10 the 25 units take the 2.5 s the opening counts on. The car stays 13 behind: with
    // the mark at x 100 they start at 75 and 62.
    const zq::Vec3 start = StartPosition();
    m_SideCar->SetPosition(start - zq::Vec3{25, 0, 0});
    m_MafiaCar->SetPosition(start - zq::Vec3{38, 0, 0});
}

}  // namespace game
