/*
 * Drives the scene of the dozing gangster and the two animals Rose can throw. Either throw starts
 * as physics, then the animal's body is made kinematic and scripted walks take over. The small
 * rabbit's branch swaps it for the big one and moves the level on; the parrot's branch ends in a
 * failed result with flight and walk possibly still under way. The reset therefore stops those
 * moves before placing anyone, and leaves the base reset until Rose is back on her mark.
 */
#include "game/levels/level_12/Situation_12_3.h"

#include "engine/physics/RigidBody2D.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_12_3);

// Taken at creation, before a branch can move him. The position is not among the described fields,
// so it has to be read from the object, and m_Mafia must already be set.
void Situation_12_3::OnCreate() { m_MafiaPos = m_Mafia->Object().Position(); }

void Situation_12_3::InitSituation() {
    Situation::InitSituation();
    m_Mafia->Init();
    m_SmallRabbit->Init();
    m_Rabbit->Init();
    m_Parrot->Init();
    // Hidden after its Init; option 1 shows it again at the swap.
    m_Rabbit->Object().SetActive(false);
    Ingame().SetCameraOffsetX(1);
}

zq::Routine Situation_12_3::coStartingGame() {
    m_Rose->SetTriggerAnimator("Fear");
    co_await Yielders::Get(1);
    co_await GlanceAt(m_Mafia->Object(), -1, 2, m_Rose->Object(), 1);
    co_await Yielders::Get(1);
    ShowOptions();
}

// ---- the small rabbit -------------------------------------------------------------------------

zq::Routine Situation_12_3::coExecutingOption1() {
    co_await Yielders::Get(1);
    // Thrown at her throw's release, down and forwards onto the ground before him.
    m_Rose->SetupThrowObject(m_SmallRabbit->m_Rigidbody.Get(), {1, -1}, 100);
    m_Rose->SetTriggerAnimator("Level_12_3_Opt1");
    co_await Yielders::Get(1.5f);
    m_SmallRabbit->m_Rigidbody->SetKinematic(true);
    m_SmallRabbit->m_Rigidbody->SetGravityScale(0);
    zq::SceneObject& small = m_SmallRabbit->Object();
    Ingame().SetCameraFollowTarget(&small);
    const zq::Vec3 at = small.LocalPosition();
    small.SetLocalPosition({at.x, at.y, 0});
    IsReadyContinue = false;
    // The run ends on the very spot where the big rabbit will appear, so the change happens in
    // place.
    m_SmallRabbit->StartMoveToTarget(m_BigRabbitPos->Position(), 5, "Run", ReadyCallback());
    co_await WaitUntilReady();
    Ingame().SetCameraOffsetX(3);
    co_await Yielders::Get(1.5f);
    m_Mafia->SetTriggerAnimator("Level_12_3_Opt1");
    co_await Yielders::Get(0.5f);
    m_SmallRabbit->SetTriggerAnimator("Angry");
    co_await Yielders::Get(2);
    // The swap has no wait inside it, so neither rabbit is missing for a moment. The camera keeps
    // the small one as its target, and as that no longer moves, the view holds still during the
    // chase.
    small.SetActive(false);
    m_Rabbit->Object().SetActive(true);
    m_Rabbit->SetPosition(m_BigRabbitPos->Position());
    co_await Yielders::Get(1);
    m_Mafia->SetTriggerAnimator("Level_12_3_Opt1a");
    co_await Yielders::Get(1);
    m_Rabbit->StartMoveToTarget(m_Mafia->Object().Position() + zq::Vec3{8, 0, 0}, 6, "Run");
    co_await Yielders::Get(0.25f);
    // He has not moved since the rabbit set off, so both head for the same point: with him at x =
    // 20, that is 28. Equal speeds and the rabbit's quarter-second lead set the spacing.
    m_Mafia->StartMoveToTarget(m_Mafia->Object().Position() + zq::Vec3{8, 0, 0}, 6, "RunFear");
    co_await Yielders::Get(2.5f);
    Ingame().SetCameraFollowTarget(&m_Rose->Object());
    Ingame().SetCameraOffsetX(1);
    co_await Yielders::Get(0.5f);
    Pass(1);
    co_await Yielders::Get(1);
    // Switched off before she leaves, so that she walks away from a still camera.
    Ingame().ActiveCameraFollow(false);
    m_Rose->StartMoveToTarget(m_Rose->Object().Position() + zq::Vec3{10, 0, 0}, 4, "WalkSmile");
    co_await Yielders::Get(2);
    m_Level->MoveToNextSituation();
}

// ---- the parrot -------------------------------------------------------------------------------

zq::Routine Situation_12_3::coExecutingOption2() {
    co_await Yielders::Get(1);
    m_Rose->SetupThrowObject(m_Parrot->m_Rigidbody.Get(), {1, 1}, 100);
    m_Rose->SetTriggerAnimator("Level_12_3_Opt2");
    co_await Yielders::Get(1.5f);
    // The parrot takes to the air by walks: its body stops falling first, as the small rabbit's
    // does, or gravity would drag it down under its own flight.
    m_Parrot->m_Rigidbody->SetKinematic(true);
    zq::SceneObject& parrot = m_Parrot->Object();
    Ingame().SetCameraFollowTarget(&parrot);
    const zq::Vec3 from = parrot.Position();
    // The height is absolute while x is relative: from (2, 1) the parrot climbs to (6, 4).
    m_Parrot->StartMoveToTarget({from.x + 4, 4, from.z}, 6, "Fly");
    co_await Yielders::Get(1);
    // Measured from wherever the parrot has got to after one second, and level from there. This
    // flight is not awaited and may still be running when the result shows.
    m_Parrot->StartMoveToTarget(parrot.Position() + zq::Vec3{30, 0, 0}, 6, "Fly");
    co_await Yielders::Get(1.5f);
    Ingame().SetCameraFollowTarget(&m_Mafia->Object());
    Ingame().SetCameraOffsetX(-1);
    m_Mafia->SetTriggerAnimator("Level_12_3_Opt2");
    co_await Yielders::Get(3.5f);
    Ingame().ActiveCameraFollow(false);
    // Minus eight takes him towards Rose, the opposite way to the rabbit's chase. The result
    // follows after 2 s, arrived or not.
    m_Mafia->StartMoveToTarget(m_Mafia->Object().Position() - zq::Vec3{8, 0, 0}, 4, "Walk");
    co_await Yielders::Get(2);
    ShowResult(2, false);
}

// ---- rescue -----------------------------------------------------------------------------------

void Situation_12_3::ResetSituation() { StartRoutine(coResetingSituation()); }

zq::Routine Situation_12_3::coResetingSituation() {
    // Stopped before he is placed, or an unfinished walk could carry him off his mark again.
    m_Mafia->StopMoveToTarget();
    m_Mafia->SetTriggerAnimator("Idle");
    m_Mafia->SetPosition(m_MafiaPos);
    m_Parrot->StopMoveToTarget();
    m_Rose->SetTriggerAnimator("Idle");
    m_Rose->SetPosition(StartPosition() - zq::Vec3{5, 0, 0});
    // Option 2 switched following off, and a new target alone would not bring it back.
    Ingame().ActiveCameraFollow(true);
    Ingame().SetCameraFollowTarget(&m_Rose->Object());
    Ingame().SetCameraOffsetX(1);
    co_await Yielders::Get(1);
    m_Mafia->SetTriggerAnimator("Sleep");
    m_Rose->StartMoveToTarget(StartPosition(), 3.5f, "Walk", zq::Callback::Bound(this, [this] {
                                  // The base reset comes first, so the parrot is back in place
                                  // before its body can fall again; the other way round, gravity
                                  // could act on it where its flight had ended.
                                  Situation::ResetSituation();
                                  // Perched again where it sat (its store object), on a body that can be thrown again.
                                  m_Parrot->m_Rigidbody->SetKinematic(false);
                              }));
}

}  // namespace game
