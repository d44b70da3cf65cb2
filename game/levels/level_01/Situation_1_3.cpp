#include "game/levels/level_01/Situation_1_3.h"

#include "engine/core/Callback.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_1_3);

void Situation_1_3::InitSituation() {
    Situation::InitSituation();
    m_Police1->Object().SetActive(false);
    m_Police2->Object().SetActive(false);
}

// The police only come into the picture once the hero has a choice to make.
void Situation_1_3::StartGame() {
    ShowOptions();
    m_Police1->Object().SetActive(true);
    m_Police1->Init();
    m_Police2->Object().SetActive(true);
    m_Police2->Init();
}

// Punch the collector (wrong).
void Situation_1_3::DoOption1() {
    m_MainCharacter->SetTriggerAnimator("Punch");
    StartRoutine(coWaitingPunch());
}

// The fist lands 0.4 s into the punch.
zq::Routine Situation_1_3::coWaitingPunch() {
    co_await Yielders::Get(0.4f);
    OnPunchDone();
}

void Situation_1_3::OnPunchDone() {
    m_TicketCollector->SetTriggerAnimator("Fall");
    StartRoutine(coWaitingLose());
}

// The camera looks back the way he came, where the police will take him.
zq::Routine Situation_1_3::coWaitingLose() {
    co_await Yielders::Get(1.5f);
    IngameManager::Instance()->SetCameraOffsetX(-3);
    const zq::Vec3 hero = m_MainCharacter->Transform().Position();
    m_Police1->StartMoveToTarget(hero + zq::Vec3{0.5f, 0, 0}, 6, "Run");
    m_Police2->StartMoveToTarget(hero + zq::Vec3{1, 0, 0}, 6, "Run");

    co_await Yielders::Get(0.75f);
    IngameManager::Instance()->ActiveCameraFollow(false);
    m_MainCharacter->SetTriggerAnimator("Fear");
    m_MainCharacter->Transform().SetLocalScale({-1, 1, 1});

    co_await Yielders::Get(1);
    const zq::Vec3 now = m_MainCharacter->Transform().Position();
    const zq::Vec3 away{now.x - 12, now.y, now.z};
    m_Police1->StartMoveToTarget(away, 3.5f, "TakeAway");
    m_Police2->StartMoveToTarget(away, 3.5f, "TakeAway");
    m_MainCharacter->StartMoveToTarget(away, 3.5f, "TakeAway");
    m_MainCharacter->Transform().SetLocalScale({1, 1, 1});

    co_await Yielders::Get(0.5f);
    ShowResult(1, false);
}

// Hand over the ticket (right): the pass counts at the tap.
void Situation_1_3::DoOption2() {
    PassSituation();
    m_MainCharacter->SetTriggerAnimator("GiveTicket");
    StartRoutine(coOnWaitingGetTicket());
}

zq::Routine Situation_1_3::coOnWaitingGetTicket() {
    co_await Yielders::Get(0.7f);
    OnTicketCollectorGetTicket();
}

void Situation_1_3::OnTicketCollectorGetTicket() {
    m_TicketCollector->SetTriggerAnimator("GetTicket", zq::Callback::Bound(this, [this] { ShowResult(2, true); }));
    StartRoutine(coOnWaitingWin());
}

zq::Routine Situation_1_3::coOnWaitingWin() {
    co_await Yielders::Get(3);
    m_Level->MoveToNextSituation();
}

// The police go back out of the picture; they reappear with the options a second later. A rescue
// can come while they are still taking him away: their walks end here, or they would come back
// hidden mid-walk and still playing it.
void Situation_1_3::ResetSituation() {
    Situation::ResetSituation();
    m_Police1->StopMoveToTarget();
    m_Police2->StopMoveToTarget();
    m_MainCharacter->Transform().SetLocalScale({1, 1, 1});
    m_MainCharacter->SetPosition(StartPosition());
    IngameManager::Instance()->SetCameraOffsetX(1.5f);
    IngameManager::Instance()->ActiveCameraFollow(true);
    m_Police1->Object().SetActive(false);
    m_Police2->Object().SetActive(false);
}

}  // namespace game
