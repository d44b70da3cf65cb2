/*
 * Drives the chase by handing over from one situation to the next. A situation that ends well
 * calls MoveToNextSituation, which readies the one now current and opens it after a short wait;
 * after the third the level is won. FallOffBike builds the callback for a man knocked off his
 * bike.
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
    IngameManager::Instance()->SetCameraOffsetX(0);
    IngameManager::Instance()->SetCameraSize(9.6f);
    if (Situation* s = GetCurrentSituation()) s->InitSituation();
}

void Level_13::StartGame() {
    if (Situation* s = GetCurrentSituation()) s->InitSituation();
    OpenSelectSituation();
}

void Level_13::MoveToNextSituation() {
    TryShowInterstitial();
    ExecuteMoveSituation();
}

void Level_13::ExecuteMoveSituation() {
    // The id stands for the situation just passed, while GetCurrentSituation gives the one ahead:
    // 1 readies and opens situation 2, and 3 wins.
    switch (m_CurrentSitID) {
        case 1:
            if (Situation* s = GetCurrentSituation()) s->InitSituation();
            StartRoutine(coMovingToSituation2());
            break;
        case 2:
            if (Situation* s = GetCurrentSituation()) s->InitSituation();
            StartRoutine(coMovingToSituation3());
            break;
        case 3:
            Win();
            break;
        default:
            break;
    }
}

zq::Routine Level_13::coMovingToSituation2() {
    co_await Yielders::Get(3);
    OpenSelectSituation();
}

zq::Routine Level_13::coMovingToSituation3() {
    co_await Yielders::Get(2);
    OpenSelectSituation();
}

zq::Callback Level_13::FallOffBike(Mafia& rider, SideCar& bike) {
    // He becomes a sibling of the bike, so its movement no longer carries him. The Ref is looked
    // up at the fall: with the bike gone he still drops, but keeps his parent.
    return zq::Callback::Bound(&rider, [&rider, bikeRef = zq::Ref<SideCar>(&bike)] {
        rider.m_Rigidbody2D->SetGravityScale(1);
        rider.m_BoxCollider->SetTrigger(false);
        if (SideCar* b = bikeRef.Get()) rider.Object().SetParent(b->Object().Parent());
    });
}

}  // namespace game
