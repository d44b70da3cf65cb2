/*
 * Readies the riders and the camera, then keeps the chase going between situations. In play the
 * bikes are already driving, so a move on only waits for the next choice to open. After a part-way
 * set-up, the situations' SetUpAsPassed fill m_RidingOnAtStart, and the first move on starts those
 * bikes.
 */
#include "game/levels/level_13/Level_13.h"

#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Situation.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Level_13);

void Level_13::InitGame() {
    Level::InitGame();
    for (Mafia* rider : {m_Mafia1.Get(), m_Mafia2.Get(), m_Mafia3.Get()}) {
        rider->Init();
        rider->SetTriggerAnimator("IdleDrive");
    }
    Ingame().SetCameraOffsetX(0);
    Ingame().SetCameraSize(9.6f);
    if (Situation* s = GetCurrentSituation()) s->InitSituation();
}

void Level_13::StartGame() { OpenCurrentSituationInPlace(); }

void Level_13::RideOnAtStart(SideCar& bike, bool riding) {
    // Taking the bike out first keeps it listed at most once, however many passed situations name
    // it.
    std::erase_if(m_RidingOnAtStart, [&](const zq::Ref<SideCar>& b) { return b.Get() == &bike; });
    if (riding) m_RidingOnAtStart.emplace_back(&bike);
}

void Level_13::MoveToCurrentSituation() {
    for (auto& ref : m_RidingOnAtStart)
        if (SideCar* bike = ref.Get()) {
            const zq::Vec3 at = bike->Object().Position();
            // x = 1000 lies far down the road, so the bike keeps riding instead of arriving.
            bike->StartMoveToTarget({1000, at.y, at.z}, 10, "Drive");
        }
    m_RidingOnAtStart.clear();
    StartRoutine(coOpenSelectSituationAfter(m_CurrentSitID == 1 ? 3 : 2));
}

zq::Callback Level_13::FallOffBike(Mafia& rider, SideCar& bike) {
    return zq::Callback::Bound(&rider, [&rider, bikeRef = zq::Ref<SideCar>(&bike)] {
        rider.m_Rigidbody2D->SetGravityScale(1);
        rider.m_BoxCollider->SetTrigger(false);
        // Still a child of the bike, he would be carried along with it.
        if (SideCar* b = bikeRef.Get()) rider.Object().SetParent(b->Object().Parent());
    });
}

}  // namespace game
