/*
 * Plays the opening ride and the two choices of the first pursuit. coStartingGame seats Rose,
 * sends both bikes off and freezes time with the options up; the chosen routine starts time again
 * and ends in a failed result or in the move to the next situation. The drives begun in the
 * opening are never stopped here, so they run on through the choice. SetUpAsPassed builds the
 * state a passed carrot choice leaves, without playing it.
 */
#include "game/levels/level_13/Situation_13_1.h"

#include "engine/core/Engine.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"
#include "game/levels/level_13/Level_13.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_13_1);

void Situation_13_1::InitSituation() {
    Situation::InitSituation();
    Ingame().SetCameraOffsetX(1);
    m_SideCar->Init();
    m_MafiaSideCar->Init();
    m_Mafia->Init();
    m_Rabbit->Init();
}

zq::Routine Situation_13_1::coStartingGame() {
    // Cleared before the run starts, because OnReachedSeat sets it on arrival and the wait below
    // depends on it.
    IsReadyContinue = false;
    m_Rose->StartMoveToTarget(m_RosePlace->Position(), 5, "Run",
                              zq::Callback::Member(this, &Situation_13_1::OnReachedSeat));
    co_await WaitUntilReady();
    co_await Yielders::Get(0.5f);
    Ingame().SetCameraSize(20);
    co_await Yielders::Get(1);
    const zq::Vec3 bike = m_SideCar->Object().Position();
    m_SideCar->StartMoveToTarget({1000, bike.y, bike.z}, 10, "Drive");
    co_await Yielders::Get(3);
    Ingame().SetCameraFollowTarget(&m_MafiaSideCar->Object());
    Ingame().SetCameraOffsetX(3);
    const zq::Vec3 ahead = m_SideCar->Object().Position();
    // Rose's bike has had 3 s at speed 10, about 30 units, so the gang's is placed from where she
    // is now. Both ride at 10, which holds the gap at 13.
    m_MafiaSideCar->SetPosition({ahead.x - 13, ahead.y, 0});
    m_MafiaSideCar->StartMoveToTarget({1000, ahead.y, 0}, 10, "Drive");
    co_await Yielders::Get(1.5f);
    Ingame().SetCameraFollowTarget(&m_SideCar->Object());
    Ingame().SetCameraOffsetX(-5);
    co_await Yielders::Get(0.5f);
    ShowOptions();
    // Stops the bikes where they are; both option routines must set the scale back to 1 first.
    zq::Time::SetTimeScale(0);
}

// She rides from here on, her seat carrying her, until the ramp of the last situation.
void Situation_13_1::OnReachedSeat() {
    zq::SceneObject& rose = m_Rose->Object();
    rose.SetParent(m_RosePlace.Get());
    // Zero is relative to the parent, so this has to follow SetParent to put her on the seat.
    rose.SetLocalPosition({0, 0, 0});
    m_Rose->SetTriggerAnimator("MotorUp");
    m_Rose->ActiveShadow(false);
    m_Rabbit->ActiveShadow(false);
    IsReadyContinue = true;
}

// No "Pass" pose on a right result: she is riding.
// ---- the red button ---------------------------------------------------------------------------

zq::Routine Situation_13_1::coExecutingOption1() {
    zq::Time::SetTimeScale(1);
    co_await Yielders::Get(1);
    Ingame().SetCameraOffsetX(1);
    Ingame().SetCameraSize(12);
    m_Rabbit->SetTriggerAnimator("Level_13_1_Opt1");
    co_await Yielders::Get(3);
    m_Rose->SetTriggerAnimator("MotorFail");
    co_await Yielders::Get(1);
    ShowResult(1, false);
}

// ---- the carrot -------------------------------------------------------------------------------

zq::Routine Situation_13_1::coExecutingOption2() {
    zq::Time::SetTimeScale(1);
    co_await Yielders::Get(1);
    Ingame().SetCameraOffsetX(1);
    Ingame().SetCameraSize(12);
    m_Rabbit->SetupThrowObject(m_Carrot.Get(), {-1, 1}, 300,
                               zq::Callback::Member(this, &Situation_13_1::OnThrowCarrot));
    m_Rabbit->SetTriggerAnimator("Level_13_1_Opt2");
    // Set with no wait after the throw is triggered, so it is in place before the carrot can reach
    // him.
    m_Mafia->m_FallCallback = Level_13::FallOffBike(*m_Mafia, *m_MafiaSideCar);
    co_await Yielders::Get(1.5f);
    Ingame().SetCameraFollowTarget(&m_MafiaSideCar->Object());
    Ingame().SetCameraOffsetX(3);
    co_await Yielders::Get(3);
    Pass(2);
    Ingame().SetCameraOffsetX(0);
    Ingame().SetCameraFollowTarget(&m_SideCar->Object());
    Ingame().SetCameraSize(12);
    co_await Yielders::Get(2);
    Ingame().SetCameraOffsetX(-5);
    Ingame().SetCameraSize(20);
    m_Level->MoveToNextSituation();
}

// Passed: Rose rides with the rabbit, the carrot has thrown the first pursuer off, and both bikes
// ride on, 4.5 s of riding short of where the next options stop them.
void Situation_13_1::SetUpAsPassed() {
    OnReachedSeat();
    Level_13& level = static_cast<Level_13&>(*m_Level);
    const zq::Vec3 next = level.m_Situations[1]->StartPosition();
    // At speed 10, the 3 s wait before the next situation opens and the 1.5 s of its own opening
    // cover 45 units: from 20 short of its start to 25 past it.
    m_SideCar->SetPosition(next - zq::Vec3{20, 0, 0});
    // 33 - 20 keeps the 13 units between the bikes.
    m_MafiaSideCar->SetPosition(next - zq::Vec3{33, 0, 0});
    level.RideOnAtStart(*m_SideCar, true);
    level.RideOnAtStart(*m_MafiaSideCar, true);
    // The trailing call runs the fall at once instead of leaving it for a hit.
    Level_13::FallOffBike(*m_Mafia, *m_MafiaSideCar)();
    LeaveIn(*m_Mafia, "Fall");
    LeaveIn(*m_Rabbit, "IdleDrive");
    Ingame().SetCameraFollowTarget(&m_SideCar->Object());
    Ingame().SetCameraOffsetX(-5);
    Ingame().SetCameraSize(20);
}

// The camera draws back to watch the carrot fly.
void Situation_13_1::OnThrowCarrot() {
    Ingame().SetCameraOffsetX(-2);
    Ingame().SetCameraSize(20);
}

}  // namespace game
