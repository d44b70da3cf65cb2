#include "game/levels/level_13/Situation_13_2.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/scene/SceneObject.h"
#include "game/characters/Props.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"
#include "game/levels/level_13/Level_13.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_13_2);

// The driver could only be hit from here on: the carrot of the first pursuer flies past him.
zq::Routine Situation_13_2::coStartingGame() {
    co_await Yielders::Get(1.5f);
    m_Mafia->m_BoxCollider->SetEnabled(true);
    zq::Time::SetTimeScale(0);
    ShowOptions();
}

// ---- the candy --------------------------------------------------------------------------------

zq::Routine Situation_13_2::coExecutingOption1() {
    zq::Time::SetTimeScale(1);
    co_await Yielders::Get(1);
    Ingame().SetCameraSize(12);
    Ingame().SetCameraOffsetX(1);
    if (Grenade* spinner = m_Candy->Object().Get<Grenade>()) spinner->m_RotateSpeed = 180;
    m_Rabbit->SetupThrowObject(m_Candy.Get(), {-1, 1}, 450);
    m_Rabbit->SetTriggerAnimator("Level_13_2_Opt1");
    // He was driving: without him his bike stops where he fell, instead of riding on after Rose.
    m_Mafia->m_FallCallback = [fall = Level_13::FallOffBike(*m_Mafia, *m_MafiaSideCar), bike = m_MafiaSideCar] {
        fall();
        if (SideCar* b = bike.Get()) b->StopMoveToTarget();
    };
    co_await Yielders::Get(1.5f);
    Ingame().SetCameraFollowTarget(&m_MafiaSideCar->Object());
    Ingame().SetCameraOffsetX(3);
    co_await Yielders::Get(3);
    Pass(1);
    Ingame().SetCameraOffsetX(1);
    Ingame().SetCameraFollowTarget(&m_SideCar->Object());
    Ingame().SetCameraSize(12);
    co_await Yielders::Get(2);
    Ingame().SetCameraOffsetX(-2);
    Ingame().SetCameraSize(20);
    m_Level->MoveToNextSituation();
}

// ---- the oil ----------------------------------------------------------------------------------

zq::Routine Situation_13_2::coExecutingOption2() {
    zq::Time::SetTimeScale(1);
    co_await Yielders::Get(1);
    m_Rabbit->SetTriggerAnimator("Level_13_2_Opt2");
    Ingame().SetCameraOffsetX(1);
    Ingame().SetCameraSize(12);
    co_await Yielders::Get(2);
    // The engine fails 2 s after the pouring starts, and the result waits another 0.5 s so that
    // her pose is seen first.
    m_Rose->SetTriggerAnimator("MotorFail");
    co_await Yielders::Get(0.5f);
    ShowResult(2, false);
}

// Passed: the candy has thrown the driver off and his bike stands where he fell, 11 units past where
// Rose's bike was at the options (25 past the situation's start); hers rides on, 7.5 s of riding
// further.
void Situation_13_2::SetUpAsPassed() {
    Level_13& level = static_cast<Level_13&>(*m_Level);
    const zq::Vec3 options = StartPosition() + zq::Vec3{25, 0, 0};
    m_SideCar->SetPosition(options + zq::Vec3{75, 0, 0});
    m_MafiaSideCar->SetPosition(options + zq::Vec3{11.17f, 0, 0});
    level.RideOnAtStart(*m_SideCar, true);
    level.RideOnAtStart(*m_MafiaSideCar, false);
    Level_13::FallOffBike(*m_Mafia, *m_MafiaSideCar)();
    LeaveIn(*m_Mafia, "Fall");
    Ingame().SetCameraFollowTarget(&m_SideCar->Object());
    Ingame().SetCameraOffsetX(-2);
    Ingame().SetCameraSize(20);
}

// ---- rescue -----------------------------------------------------------------------------------

// Both bikes ride on where they were when the opening began, 13 units apart.
void Situation_13_2::ResetSituation() {
    Situation::ResetSituation();
    Ingame().SetCameraOffsetX(-3);
    Ingame().SetCameraSize(20);
    // Takes the place of the "MotorFail" pose the lost try left her in.
    m_Rose->SetTriggerAnimator("MotorUp");
    m_Rabbit->SetTriggerAnimator("IdleDrive");
    // Both places are taken from the one mark, so the gap is exact however far the bikes had got:
    // a mark at x 100 puts hers at 100 and the gang's at 87.
    const zq::Vec3 start = StartPosition();
    m_SideCar->SetPosition(start);
    m_MafiaSideCar->SetPosition(start - zq::Vec3{13, 0, 0});
}

}  // namespace game
