/*
 * Plays a two-choice scene as timed coroutines: the opening shows the wolf, then hands over to the
 * options. The winning branch is a chain of three routines, where the wolf's arrival starts the
 * second and the hero's arrival starts the third, which moves the level on. The losing branch runs
 * through in one routine and ends in a failed result, after which ResetSituation restores the
 * actors and the grenade. The branches share the camera, so each one sets its target before
 * relying on it.
 */
#include "game/levels/level_11/Situation_11_3.h"

#include "engine/physics/RigidBody2D.h"
#include "engine/render/ParticleEffect.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_11_3);

void Situation_11_3::InitSituation() {
    Situation::InitSituation();
    m_Wolf->Init();
    m_Rat->Init();
    m_SpaceShip->Init();
    Ingame().SetCameraOffsetX(1);
    // Saved here because the throw in option 2 overwrites the spin with 180 and ResetSituation
    // writes this value back.
    m_GrenadeRestSpin = m_Grenade->m_RotateSpeed;
}

zq::Routine Situation_11_3::coStartingGame() {
    m_MainCharacter->SetTriggerAnimator("Fear");
    co_await Yielders::Get(0.5f);
    Ingame().SetCameraFollowTarget(&m_Wolf->Transform());
    Ingame().SetCameraOffsetX(-1);
    co_await Yielders::Get(2);
    Ingame().SetCameraFollowTarget(&m_MainCharacter->Transform());
    Ingame().SetCameraOffsetX(1);
    co_await Yielders::Get(1);
    ShowOptions();
}

// ---- throw the rat ----------------------------------------------------------------------------

zq::Routine Situation_11_3::coExecutingOption1() {
    co_await Yielders::Get(1);
    zq::RigidBody2D* rat = m_Rat->m_Rigidbody.Get();
    // The direction {1, -1} sends the rat forwards and down. The wait of 1.5 s below has to
    // outlast the release, since the body is made kinematic right after it.
    m_Zavo->SetupThrowObject(rat, {1, -1}, 100);
    m_Zavo->SetTriggerAnimator("Level_11_3_Opt1");
    co_await Yielders::Get(1.5f);
    // From here on the rat runs instead of tumbling.
    rat->SetKinematic(true);
    rat->SetGravityScale(0);
    zq::SceneObject& ratObject = m_Rat->Transform();
    Ingame().SetCameraFollowTarget(&ratObject);
    const zq::Vec3 local = ratObject.LocalPosition();
    // Just the depth is cleared; x and y stay where the throw left the rat, so its run starts
    // without a sideways jump.
    ratObject.SetLocalPosition({local.x, local.y, 0});
    const zq::Vec3 wolf = m_Wolf->Transform().Position();
    // The goal is fixed from where the wolf stands now: with the wolf at x = 20 the rat heads for
    // 32, past it. Nothing waits for this run to end.
    m_Rat->StartMoveToTarget({wolf.x + 12, wolf.y, 0}, 5, "Run");
    co_await Yielders::Get(0.75f);
    m_Wolf->SetTriggerAnimator("Fear");
    co_await Yielders::Get(1);
    const zq::Vec3 from = m_Wolf->Transform().Position();
    // The wolf's arrival is what carries the branch on; this routine itself ends half a second
    // later.
    m_Wolf->StartMoveToTarget({from.x + 12, from.y, 0}, 6, "RunFear",
                              zq::Callback::Bound(this, [this] { StartRoutine(coExecutingOption1a()); }));
    co_await Yielders::Get(0.5f);
    // The camera stays behind while the wolf runs on. coExecutingOption1a turns following on
    // again, so the wolf's run must last longer than the half second above, or this line would
    // undo that.
    Ingame().ActiveCameraFollow(false);
}

zq::Routine Situation_11_3::coExecutingOption1a() {
    Ingame().ActiveCameraFollow(true);
    Ingame().SetCameraFollowTarget(&m_Zavo->Transform());
    co_await Yielders::Get(1);
    Pass(1);
    co_await Yielders::Get(1);
    m_Zavo->StartMoveToTarget(m_ShipPos->Position(), 4, "WalkSmile",
                              zq::Callback::Bound(this, [this] { StartRoutine(coExecutingOption1b()); }));
}

// He climbs in and the ship takes off, level with the ground, out of sight.
zq::Routine Situation_11_3::coExecutingOption1b() {
    co_await Yielders::Get(0.5f);
    // The camera was last given the hero as its target and is not switched to the ship, so it is
    // not carried along at take-off.
    m_Zavo->Transform().SetActive(false);
    co_await Yielders::Get(1);
    const zq::Vec3 ship = m_SpaceShip->Transform().Position();
    m_SpaceShip->StartMoveToTarget({ship.x + 10, ship.y, 0}, 6, "");
    co_await Yielders::Get(2);
    // Reached a fixed 2 s after take-off, whether or not the ship has covered its 10 units.
    m_Level->MoveToNextSituation();
}

// ---- throw the smoke grenade ------------------------------------------------------------------

zq::Routine Situation_11_3::coExecutingOption2() {
    co_await Yielders::Get(1);
    zq::RigidBody2D* grenade = m_Grenade->Object().Get<zq::RigidBody2D>();
    // Arming is left to the callback, so the grenade is not live while the throw is merely being
    // set up. The smoke is switched off and the flag set, which leaves it to start on landing.
    m_Zavo->SetupThrowObject(grenade, {1, 1}, 300, zq::Callback::Bound(this, [this] {
                                 m_Grenade->m_RotateSpeed = 180;
                                 m_Grenade->ActiveSmoke(false);
                                 m_Grenade->IsActiveSmoke = true;
                             }));
    m_Zavo->SetTriggerAnimator("Level_11_3_Opt2");
    m_Wolf->SetTriggerAnimator("Smoke1");
    co_await Yielders::Get(1);
    Ingame().SetCameraFollowTarget(&m_Grenade->Object());
    co_await Yielders::Get(0.5f);
    Ingame().SetCameraFollowTarget(&m_Wolf->Transform());
    co_await Yielders::Get(2);
    Ingame().SetCameraFollowTarget(&m_Zavo->Transform());
    co_await Yielders::Get(0.5f);
    m_Zavo->SetTriggerAnimator("Idle");
    co_await Yielders::Get(0.5f);
    const zq::Vec3 wolf = m_Wolf->Transform().Position();
    // He stops three units short: with the wolf at x = 20 he runs to 17, and his fear starts on
    // arrival, not after a fixed time.
    m_Zavo->StartMoveToTarget({wolf.x - 3, wolf.y, 0}, 5, "Run",
                              zq::Callback::Bound(this, [this] { m_Zavo->SetTriggerAnimator("Fear"); }));
    co_await Yielders::Get(0.25f);
    if (zq::ParticleEffect* smoke = m_Grenade->m_SmokeFx.Get()) smoke->Stop();
    m_Wolf->SetTriggerAnimator("Smoke2");
    co_await Yielders::Get(2.5f);
    ShowResult(2, false);
}

// ---- rescue -----------------------------------------------------------------------------------

// Beyond putting it back, the grenade is disarmed and brought to rest: left armed and moving, it
// would land again by itself and smoke over the retry.
void Situation_11_3::ResetSituation() {
    Situation::ResetSituation();
    m_Grenade->ActiveSmoke(false);
    m_Grenade->IsActiveSmoke = false;
    m_Grenade->m_RotateSpeed = m_GrenadeRestSpin;
    if (zq::RigidBody2D* body = m_Grenade->Object().Get<zq::RigidBody2D>()) {
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
    }
    m_Zavo->SetPosition(StartPosition());
    m_Zavo->SetTriggerAnimator("Fear");
    m_Wolf->SetTriggerAnimator("Idle");
    // Zero is relative to the parent, so the grenade returns to the object that holds it, not to
    // the world's origin.
    m_Grenade->Object().SetLocalPosition({0, 0, 0});
}

}  // namespace game
