/*
 * Runs the machine hall, where the tongs carry off whoever moves. Both options share one grab:
 * RideOver brings the tongs above the target and returns that point, and DropAndLift lowers them,
 * hooks the target on and lifts it back to the same point. Option 1 grabs the hero and fails;
 * option 2 grabs the wolf, passes, and sends the hero running to the diamond, where the machine
 * breaks and the level moves on. A grab changes the target's parent and the camera's target, and
 * ResetSituation undoes both for the hero.
 */
#include "game/levels/level_11/Situation_11_2.h"

#include "engine/animation/Animator.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_11_2);

void Situation_11_2::InitSituation() {
    Situation::InitSituation();
    Ingame().SetCameraOffsetX(1);
    m_Wolf->Init();
    m_Tongs->Init();
    // Remembered before any grab can hook him to the tongs; read later, it could be the catch
    // point.
    m_HeroParent = m_Zavo->Transform().Parent();
}

// A look at the wolf, then back to the hero.
zq::Routine Situation_11_2::coStartingGame() {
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

// ---- the grab ---------------------------------------------------------------------------------

zq::Vec3 Situation_11_2::RideOver(Character& target) {
    Ingame().SetCameraFollowTarget(&m_Tongs->Transform());
    Ingame().SetCameraOffsetX(0);
    // Only x comes from the target; the tongs keep their own height and depth. With the tongs at
    // (2, 5, 0) and a target at x 9, the point is (9, 5, 0).
    zq::Vec3 over = m_Tongs->Transform().Position();
    over.x = target.Transform().Position().x;
    m_Tongs->StartMoveToTarget(over, 4, "Move");
    return over;
}

// The target keeps its place under the closed tongs as they lift it.
void Situation_11_2::DropAndLift(Character& target, zq::Vec3 over) {
    m_Tongs->SetTriggerAnimator("Open");
    // The callback runs later, on arrival, so it holds a handle and checks it instead of keeping
    // the bare reference.
    zq::Ref<Character> grabbed(&target);
    // The drop is 3.5 below the riding height: from 5 the tongs go down to 1.5, and the inner move
    // takes them back to 5.
    m_Tongs->StartMoveToTarget({over.x, over.y - 3.5f, over.z}, 4, "", zq::Callback::Bound(this, [this, grabbed, over] {
                                   m_Tongs->SetTriggerAnimator("Catch");
                                   if (Character* t = grabbed.Get()) {
                                       // Hooked on before the lift starts, or the tongs would rise
                                       // without it.
                                       t->Transform().SetParent(m_CatchPoint.Get());
                                       t->SetTriggerAnimator("Catch");
                                   }
                                   m_Tongs->StartMoveToTarget(over, 4, "");
                               }));
}

// ---- throw the ball ---------------------------------------------------------------------------

zq::Routine Situation_11_2::coExecutingOption1() {
    co_await Yielders::Get(1);
    // The callback stills the ball, so no motion from an earlier try is left at that moment, and
    // turns the camera to the wolf.
    m_Zavo->SetupThrowObject(m_Ball.Get(), {1, 1}, 600, zq::Callback::Bound(this, [this] {
                                 m_Ball->SetVelocity({0, 0});
                                 m_Ball->SetAngularVelocity(0);
                                 Ingame().SetCameraFollowTarget(&m_Wolf->Transform());
                             }));
    m_Zavo->SetTriggerAnimator("Level_11_2_Opt1");
    co_await Yielders::Get(1);
    m_Wolf->SetTriggerAnimator("Notice");
    co_await Yielders::Get(3);
    // The point is kept across the wait because the lift must end where the ride did. The 2
    // seconds have to cover the ride, as nothing here checks that the tongs have arrived.
    const zq::Vec3 over = RideOver(*m_Zavo);
    co_await Yielders::Get(2);
    DropAndLift(*m_Zavo, over);
    co_await Yielders::Get(3);
    ShowResult(1, false);
}

// ---- stand stock-still ------------------------------------------------------------------------

zq::Routine Situation_11_2::coExecutingOption2() {
    co_await Yielders::Get(1);
    m_MainCharacter->SetTriggerAnimator("Level_11_2_Opt2");
    co_await Yielders::Get(2);
    const zq::Vec3 over = RideOver(*m_Wolf);
    m_Wolf->SetTriggerAnimator("Notice");
    co_await Yielders::Get(2);
    DropAndLift(*m_Wolf, over);
    co_await Yielders::Get(4);
    // RideOver left the camera on the tongs with no offset; it goes back to the hero before the
    // pass is shown.
    Ingame().SetCameraFollowTarget(&m_MainCharacter->Transform());
    Ingame().SetCameraOffsetX(1);
    co_await Yielders::Get(0.5f);
    Pass(2);
    co_await Yielders::Get(1);
    // The level moves on only by way of this arrival: the callback starts the breaking routine,
    // and that one makes the call.
    m_Zavo->StartMoveToTarget(m_DiamondPos->Position(), 6, "Run",
                              zq::Callback::Bound(this, [this] { StartRoutine(coExecutingOption2a()); }));
}

zq::Routine Situation_11_2::coExecutingOption2a() {
    m_Zavo->SetTriggerAnimator("Level_11_2_Opt2a");
    m_Machine->SetTrigger("Break");
    // The breaking animation gets a quarter of a second before the static machine takes the
    // animated one's place.
    co_await Yielders::Get(0.25f);
    m_Machine->Object().SetActive(false);
    m_StaticMachine->SetActive(true);
    co_await Yielders::Get(1.5f);
    m_Level->MoveToNextSituation();
}

// Passed: the tongs hold the wolf up over where it stood, the machine is broken and the hero is at
// the diamond.
void Situation_11_2::SetUpAsPassed() {
    zq::SceneObject& tongs = m_Tongs->Transform();
    // The lift is replayed at once and in order: tongs down, wolf hooked on, tongs up. With the
    // tongs at height 5 and the wolf at 0, they drop to 1.5, take it, and return to 5, which
    // leaves the wolf at 3.5. Hooking it on at full height would leave it on the ground.
    const zq::Vec3 over{m_Wolf->Transform().Position().x, tongs.Position().y, tongs.Position().z};
    tongs.SetPosition({over.x, over.y - 3.5f, over.z});
    m_Wolf->Transform().SetParent(m_CatchPoint.Get());
    tongs.SetPosition(over);
    m_Tongs->SetTriggerAnimator("Catch");
    m_Wolf->SetTriggerAnimator("Catch");
    m_Machine->Object().SetActive(false);
    m_StaticMachine->SetActive(true);
    m_MainCharacter->SetPosition(m_DiamondPos->Position());
}

// ---- rescue -----------------------------------------------------------------------------------

// The tongs let the hero go to the parent he had before they lifted him (the parent of the tongs
// need not be his), and go back to their place on the rail.
void Situation_11_2::ResetSituation() {
    Situation::ResetSituation();
    zq::SceneObject& hero = m_Zavo->Transform();
    // He is unhooked before the tongs are sent home below; still their child, he would be dragged
    // along with them.
    hero.SetParent(m_HeroParent.Get());
    m_Zavo->SetPosition(StartPosition());
    m_Zavo->SetTriggerAnimator("Fear");
    m_Wolf->SetTriggerAnimator("Idle");
    // A local position, so home is measured from the tongs' own parent and not from the world.
    m_Tongs->Transform().SetLocalPosition(kTongsHome);
    Ingame().SetCameraFollowTarget(&hero);
}

}  // namespace game
