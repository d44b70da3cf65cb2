/*
 * Stages the chase by three men and the two answers to it. The opening places the men behind the
 * hero, runs them closer and then shows the options. The grenade branch halts on a flag that only
 * the "SmokeOut" event sets, while the boomerang branch runs purely on fixed waits. Throws are
 * prepared with a callback that carries the follow-up. A rescue restores the camera and the
 * positions that the failing branch changed.
 */
#include "game/levels/level_08/Situation_8_3.h"

#include "engine/log/Log.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/scene/SceneObject.h"
#include "game/common/EventManager.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_8_3);

namespace {
constexpr zq::Vec3 kMirrored{-1, 1, 1};
constexpr zq::Vec3 kUnmirrored{1, 1, 1};
}  // namespace

void Situation_8_3::OnCreate() {
    EventManager::StartListening("SmokeOut", zq::Callback::Member(this, &Situation_8_3::OnSmokingOutCallback));
}

void Situation_8_3::OnSmokingOutCallback() {
    zq::Log::Info("ActiveContinue");
    IsContinueAction = true;
}

void Situation_8_3::InitSituation() {
    Situation::InitSituation();
    for (Mafia* man : {m_Mafia1.Get(), m_Mafia2.Get(), m_Mafia3.Get()}) man->Init();
    m_Mafia1->SetTriggerAnimator("Idle");
    m_Mafia2->SetTriggerAnimator("Idle");
    // A provisional spot: coStartingGame places all three men relative to the hero.
    m_Mafia3->SetPosition({0, 0, 0});
    Ingame().SetCameraOffsetX(2);
}

// The third man ends up nearest to a base on their right. With base.x 10 and x1 -10 the targets
// are 0, 2 and 4. Depth is set to 0 whatever base.z holds.
void Situation_8_3::RunMenTo(zq::Vec3 base, float x1) {
    float x = x1;
    for (Mafia* man : {m_Mafia1.Get(), m_Mafia2.Get(), m_Mafia3.Get()}) {
        man->StartMoveToTarget({base.x + x, base.y, 0}, 5, "Run");
        x += 2;
    }
}

// The men come running from far behind, then the choice faces the hero the way they come.
zq::Routine Situation_8_3::coStartingGame() {
    m_Zavo->SetTriggerAnimator("Fear");
    m_Mafia1->SetTriggerAnimator("Idle");
    m_Mafia2->SetTriggerAnimator("Idle");
    co_await Yielders::Get(0.25f);
    const zq::Vec3 hero = m_Zavo->Object().Position();
    // The men start at -35, -33 and -31 from the hero and run to -22, -20 and -18, so each covers
    // 13 and the spacing of 2 is kept.
    float x = -35;
    for (Mafia* man : {m_Mafia1.Get(), m_Mafia2.Get(), m_Mafia3.Get()}) {
        man->Object().SetPosition({hero.x + x, hero.y, hero.z});
        x += 2;
    }
    RunMenTo(hero, -22);
    Ingame().SetCameraFollowTarget(&m_Mafia2->Object());
    co_await Yielders::Get(2.5f);
    m_Zavo->Transform().SetLocalScale(kMirrored);
    m_Rose->Transform().SetLocalScale(kUnmirrored);
    m_Rose->SetTriggerAnimator("Level_8_3");
    Ingame().SetCameraOffsetX(-1);
    Ingame().SetCameraFollowTarget(&m_Zavo->Object());
    co_await Yielders::Get(2);
    ShowOptions();
}

// ---- the smoke grenade --------------------------------------------------------------------------

// Nothing moves on before the grenade has landed and let its smoke out.
zq::Routine Situation_8_3::coExecutingOption1() {
    Grenade* grenade = m_Grenade.Get();
    // The callback holds the grenade by plain pointer, so the grenade has to stay alive until the
    // throw has called back.
    m_Zavo->SetupThrowObject(grenade->Object().Get<zq::RigidBody2D>(), {-1, 1}, 250,
                             zq::Callback::Bound(this, [grenade] {
                                 grenade->ActiveSmoke(false);
                                 grenade->IsActiveSmoke = true;
                             }));
    m_Zavo->SetTriggerAnimator("Level_8_3_Opt1");
    co_await Yielders::Get(1);
    Ingame().SetCameraFollowTarget(&grenade->Object());
    while (!IsContinueAction) co_await Yielders::EndOfFrame();
    // The men now close in to -10, -8 and -6 from the hero, so even the nearest stops 6 short of
    // him.
    RunMenTo(m_Zavo->Object().Position(), -10);
    co_await Yielders::Get(2);
    Ingame().SetCameraFollowTarget(&m_Zavo->Object());
    co_await PassAndMoveOn(1, 1);
}

// ---- the boomerang ------------------------------------------------------------------------------

zq::Routine Situation_8_3::coExecutingOption2() {
    co_await Yielders::Get(1);
    m_Zavo->SetTriggerAnimator("Level_8_3_Opt2");
    co_await Yielders::Get(0.5f);
    m_Zavo->Transform().SetLocalScale(kUnmirrored);
    m_Zavo->SetTriggerAnimator("Level_8_3_Opt2a");
    zq::RigidBody2D& boomerang = *m_Boomerang;
    // A failed attempt ends with the boomerang flying off, and the rescue does not touch its body.
    // Leftover speed or spin would add to the new throw.
    boomerang.SetAngularVelocity(0);
    boomerang.SetVelocity({0, 0});
    const zq::Vec3 p = m_Zavo->Object().Position();
    // The hero's position is captured by value, since the callback can run after this point. All
    // three men get that same target, without the spacing of RunMenTo, so they come right up to
    // him.
    m_Zavo->SetupThrowObject(&boomerang, {-1, 0}, 500, zq::Callback::Bound(this, [this, p] {
        Ingame().SetCameraFollowTarget(&m_Boomerang->Object());
        for (Mafia* man : {m_Mafia1.Get(), m_Mafia2.Get(), m_Mafia3.Get()}) man->StartMoveToTarget(p, 5, "Run");
    }));
    co_await Yielders::Get(1);
    // The hit is timed, not detected: the swing starts 1 s after the throw is set up and the
    // boomerang is knocked away 0.5 s later. Changing the throw force or the men's distance means
    // retiming these waits.
    m_Mafia3->SetTriggerAnimator("Smash");
    co_await Yielders::Get(0.5f);
    // The leftward flight is stopped first, so that the push alone decides where the boomerang
    // goes: up and back to the right, over the hero's side.
    boomerang.SetVelocity({0, 0});
    boomerang.SetAngularVelocity(0);
    boomerang.AddForce({500, 500});
    // The camera was following the boomerang; it stays behind here instead of chasing it away.
    // ResetSituation turns following on again.
    Ingame().ActiveCameraFollow(false);
    co_await Yielders::Get(1);
    ShowResult(2, false);
}

// ---- rescue -------------------------------------------------------------------------------------

// The men are put far back from the start; the opening that follows places them again from
// wherever the hero stands.
void Situation_8_3::ResetSituation() {
    Situation::ResetSituation();
    Ingame().ActiveCameraFollow(true);
    Ingame().SetCameraFollowTarget(&m_Zavo->Object());
    const zq::Vec3 start = StartPosition();
    m_Rose->SetPosition(start + zq::Vec3{-2, 0, 0});
    m_Zavo->SetPosition(start);
    m_Rose->Transform().SetLocalScale(kUnmirrored);
    m_Zavo->Transform().SetLocalScale(kMirrored);
    m_Zavo->SetTriggerAnimator("Fear");
    // The offsets -22, -20 and -18 are the ones at which the opening run ends.
    float x = -22;
    for (Mafia* man : {m_Mafia1.Get(), m_Mafia2.Get(), m_Mafia3.Get()}) {
        man->SetPosition(start + zq::Vec3{x, 0, 0});
        x += 2;
    }
}

}  // namespace game
