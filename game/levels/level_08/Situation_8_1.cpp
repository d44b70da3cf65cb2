#include "game/levels/level_08/Situation_8_1.h"

#include "engine/animation/Animator.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_8_1);

namespace {
constexpr zq::Vec3 kMirrored{-1, 1, 1};
constexpr zq::Vec3 kUnmirrored{1, 1, 1};
}  // namespace

// The base and the characters are initialised first, so the guards' idle pose for this level is
// the last one asked for.
void Situation_8_1::InitSituation() {
    Situation::InitSituation();
    Ingame().SetCameraOffsetX(0);
    m_Rose->Init();
    m_Rat->Init();
    m_Mafia1->Init();
    m_Mafia2->Init();
    m_Mafia1->SetTriggerAnimator("IdleLevel8");
    m_Mafia2->SetTriggerAnimator("IdleLevel8");
}

// A look at the guards before the choice.
zq::Routine Situation_8_1::coStartingGame() {
    co_await GlanceAt(m_Mafia2->Object(), 2, 3, m_Zavo->Object(), 1);
    co_await Yielders::Get(0.5f);
    ShowOptions();
}

// ---- the rat in the machine ---------------------------------------------------------------------

zq::Routine Situation_8_1::coExecutingOption1() {
    co_await Yielders::Get(1);
    m_Zavo->SetupThrowObject(m_Rat->m_Rigidbody.Get(), {1, -1}, 100);
    m_Zavo->SetTriggerAnimator("Level_8_1_Opt1");
    co_await Yielders::Get(1.5f);
    // From here the rat runs on its own legs: its body follows it without falling.
    zq::RigidBody2D& body = *m_Rat->m_Rigidbody;
    body.SetKinematic(true);
    body.SetGravityScale(0);
    Ingame().SetCameraFollowTarget(&m_Rat->Object());
    // x and y are written back as they were, so the rat does not jump; only its local depth is
    // brought to 0.
    const zq::Vec3 local = m_Rat->Object().LocalPosition();
    m_Rat->Object().SetLocalPosition({local.x, local.y, 0});
    // The next step hangs on the rat's arrival, not on a fixed wait, so the machine does not react
    // before the rat is there, whatever the distance.
    m_Rat->StartMoveToTarget(m_ScanMachinePosition->Position(), 6, "Run",
                             zq::Callback::Bound(this, [this] { StartRoutine(coExecutingOption1a()); }));
}

zq::Routine Situation_8_1::coExecutingOption1a() {
    m_AnimatorScanMachine->SetTrigger("Bug");
    co_await Yielders::Get(0.5f);
    m_Mafia1->SetTriggerAnimator("Level_8_1_Opt1");
    m_Mafia2->SetTriggerAnimator("Level_8_1_Opt1");
    m_Mafia1->Transform().SetLocalScale(kMirrored);
    co_await Yielders::Get(0.5f);
    m_Mafia1->SetTriggerAnimator("Level_8_1_Opt1a");
    m_Mafia2->SetTriggerAnimator("Level_8_1_Opt1a");
    co_await Yielders::Get(0.5f);
    Ingame().SetCameraOffsetX(0);
    Ingame().SetCameraFollowTarget(&m_Zavo->Object());
    m_Zavo->SetTriggerAnimator("Smile");
    co_await Yielders::Get(1);
    // Read once for both walkers: the hero goes to the point itself and Rose stops 1.5 units short
    // of it at the same speed. Only his arrival sets off the detection; hers just changes her own
    // pose.
    const zq::Vec3 detect = m_DetectPosition->Position();
    m_Zavo->StartMoveToTarget(detect, 3.5f, "WalkSmile", zq::Callback::Member(this, &Situation_8_1::OnZavoDetected));
    m_Rose->StartMoveToTarget(detect + zq::Vec3{-1.5f, 0, 0}, 3.5f, "Walk",
                              zq::Callback::Bound(this, [this] { m_Rose->SetTriggerAnimator("Level_8_1_Opt1"); }));
}

void Situation_8_1::OnZavoDetected() {
    m_Zavo->SetTriggerAnimator("Level_8_1_Opt1a");
    m_AnimatorScanMachine->SetTrigger("Detect");
    m_Mafia1->SetTriggerAnimator("Level_8_1_Opt1b");
    // The scale is set, not multiplied, so the first guard, mirrored since the rat reached the
    // machine, stays mirrored instead of flipping back.
    m_Mafia1->Transform().SetLocalScale(kMirrored);
    m_Mafia2->SetTriggerAnimator("Level_8_1_Opt1b");
    StartRoutine(coExecutingOption1b());
}

zq::Routine Situation_8_1::coExecutingOption1b() {
    // Leaves the detection on screen for two seconds before the failure is shown.
    co_await Yielders::Get(2);
    ShowResult(1, false);
}

// ---- Rose distracts the guards ------------------------------------------------------------------

zq::Routine Situation_8_1::coExecutingOption2() {
    co_await Yielders::Get(1);
    m_Zavo->SetTriggerAnimator("Level_8_1_Opt2");
    // Rose was sent to a spot 1.5 units to the left of his start, so the mirror turns him towards
    // her; he is turned back 1.5 seconds later, just as she sets off.
    m_Zavo->Transform().SetLocalScale(kMirrored);
    co_await Yielders::Get(1.5f);
    m_Zavo->Transform().SetLocalScale(kUnmirrored);
    Ingame().SetCameraFollowTarget(&m_Rose->Object());
    // Rose stops 2 units to the left of the second guard, and the first guard is later sent 1.5
    // units to the right of him. With the second guard at x 20, they end at 18 and 21.5, leaving
    // him between them.
    m_Rose->StartMoveToTarget(m_Mafia2->Object().Position() + zq::Vec3{-2, 0, 0}, 3.5f, "Walk",
                              zq::Callback::Member(this, &Situation_8_1::OnRoseAtGuards));
}

void Situation_8_1::OnRoseAtGuards() {
    m_Rose->SetTriggerAnimator("Level_8_1_Opt2");
    m_Mafia2->SetTriggerAnimator("Level_8_1_Opt2");
    m_Mafia1->Transform().SetLocalScale(kMirrored);
    m_Mafia2->Transform().SetLocalScale(kMirrored);
    m_Mafia1->StartMoveToTarget(m_Mafia2->Object().Position() + zq::Vec3{1.5f, 0, 0}, 5, "Run",
                                zq::Callback::Bound(this, [this] { m_Mafia1->SetTriggerAnimator("Level_8_1_Opt2"); }));
    // Started at once, without waiting for the first guard to finish his run; the hero sets off
    // two seconds after Rose's arrival.
    StartRoutine(coExecutingOption2a());
}

zq::Routine Situation_8_1::coExecutingOption2a() {
    co_await Yielders::Get(2);
    Ingame().SetCameraFollowTarget(&m_Zavo->Object());
    m_Zavo->StartMoveToTarget(m_EndPos->Position(), 7, "Run", zq::Callback::Bound(this, [this] {
                                  m_Zavo->Transform().SetLocalScale(kMirrored);
                                  StartRoutine(coExecutingOption2b());
                              }));
}

// Rose rejoins him while the guards turn back one after the other. The camera goes to her only
// while she is still on her way: once she is back the level has moved on and the next situation
// has the camera follow the hero, which a late turn to her would undo for the whole situation.
zq::Routine Situation_8_1::coExecutingOption2b() {
    co_await Yielders::Get(0.5f);
    Pass(2);
    co_await Yielders::Get(1);
    m_Rose->StartMoveToTarget(m_Zavo->Object().Position() + zq::Vec3{-1.5f, 0, 0}, 4, "Walk",
                              zq::Callback::Bound(this, [this] {
                                  IsRoseBack = true;
                                  m_Zavo->Transform().SetLocalScale(kUnmirrored);
                                  m_Level->MoveToNextSituation();
                              }));
    co_await Yielders::Get(0.5f);
    m_Mafia2->Transform().SetLocalScale(kUnmirrored);
    co_await Yielders::Get(1);
    m_Mafia1->Transform().SetLocalScale(kUnmirrored);
    if (!IsRoseBack) Ingame().SetCameraFollowTarget(&m_Rose->Object());
}

// Passed: the guards are chatting with each other where Rose drew them, and she has rejoined the
// hero past the machine, the camera on him.
void Situation_8_1::SetUpAsPassed() {
    m_Mafia1->SetPosition(m_Mafia2->Object().Position() + zq::Vec3{1.5f, 0, 0});
    for (Mafia* guard : {m_Mafia1.Get(), m_Mafia2.Get()}) {
        guard->SetTriggerAnimator("Level_8_1_Opt2");
        guard->Transform().SetLocalScale(kUnmirrored);
    }
    const zq::Vec3 end = m_EndPos->Position();
    m_Zavo->SetPosition(end);
    m_Zavo->Transform().SetLocalScale(kUnmirrored);
    m_Rose->SetPosition(end + zq::Vec3{-1.5f, 0, 0});
    IsRoseBack = true;
    Ingame().SetCameraFollowTarget(&m_Zavo->Object());
}

}  // namespace game
