#include "game/levels/level_01/Situation_1_2.h"

#include "engine/core/Callback.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_1_2);

// The dog has seen its owner.
void Situation_1_2::StartGame() {
    ShowOptions();
    m_Dog->SetTriggerAnimator("SeeBoss");
    StartRoutine(coStarting());
}

zq::Routine Situation_1_2::coStarting() {
    co_await Yielders::Get(0.5f);
    m_Dog->SetTriggerAnimator("SeeBoss2");
}

// Give her the dog (right): the pass counts at the tap, the ticket comes after.
void Situation_1_2::DoOption1() {
    m_MainCharacter->SetTriggerAnimator("GiveDog");
    m_Girl->ActiveTalkBubble(false);
    m_Girl->SetTriggerAnimator("GetDog", zq::Callback::Bound(this, [this] { StartRoutine(coWaitingGiveTicket()); }));
    PassSituation();
    StartRoutine(coMoveToNextSituation());
}

zq::Routine Situation_1_2::coWaitingGiveTicket() {
    co_await Yielders::Get(0.5f);
    m_Girl->SetTriggerAnimator("GiveTicket", {});
    StartRoutine(coWaitingGetTicket());
}

zq::Routine Situation_1_2::coWaitingGetTicket() {
    co_await Yielders::Get(0.3f);
    m_MainCharacter->SetTriggerAnimator("GetTicket", zq::Callback::Bound(this, [this] { ShowResult(1, true); }));
}

// He sets off in front of the girl and the dog.
zq::Routine Situation_1_2::coMoveToNextSituation() {
    co_await Yielders::Get(4);
    m_MainCharacter->SetSortingOrder(3);
    m_Level->MoveToNextSituation();
}

// Walk on with the dog (wrong).
void Situation_1_2::DoOption2() {
    m_Girl->ActiveTalkBubble(false);
    m_Girl->SetTriggerAnimator("Skip");
    const zq::Vec3 hero = m_MainCharacter->Transform().Position();
    const zq::Vec3 dog = m_Dog->Transform().Position();
    m_MainCharacter->StartMoveToTarget(hero + zq::Vec3{6.5f, 0, 0}, 4, "WalkDog",
                                       zq::Callback::Member(this, &Situation_1_2::OnFallBack));
    m_Dog->StartMoveToTarget(dog + zq::Vec3{6.5f, 0, 0}, 4, "WalkDog");
}

// The hero skips on out of the picture, unaware that the dog has turned back.
void Situation_1_2::OnFallBack() {
    IngameManager::Instance()->ActiveCameraFollow(false);
    const zq::Vec3 hero = m_MainCharacter->Transform().Position();
    m_MainCharacter->StartMoveToTarget(hero + zq::Vec3{6, 0, 0}, 4, "Skip");
    StartRoutine(coExecutingOption2());
}

zq::Routine Situation_1_2::coExecutingOption2() {
    // The run back replaces the walk in progress, whose exit clears only the new walk's boolean.
    m_Dog->SetBoolAnimator("WalkDog", false);
    m_Dog->StartMoveToTarget(m_Girl->Transform().Position() + zq::Vec3{1, 0, 0}, 4, "RunBack",
                             zq::Callback::Bound(this, [this] {
                                 m_Dog->Transform().SetLocalScale({-1, 1, 1});
                                 m_Girl->Transform().SetLocalScale({-1, 1, 1});
                                 m_Girl->SetTriggerAnimator("Idle2");
                                 StartRoutine(coExecutingOption2_1());
                             }));
    co_await Yielders::Get(1.5f);
    ShowResult(2, false);
}

zq::Routine Situation_1_2::coExecutingOption2_1() {
    co_await Yielders::Get(0.2f);
    m_Dog->SetTriggerAnimator("SeeBoss1");
}

// Passed: the girl holds her dog again, her bubble gone, and the hero walks on in front of them.
void Situation_1_2::SetUpAsPassed() {
    Situation::SetUpAsPassed();
    m_Girl->ActiveTalkBubble(false);
    m_Girl->SetTriggerAnimator("GetDog");
    m_Dog->SetPosition(StartPosition() + zq::Vec3{3.5f, 0, 0});
    m_Dog->SetTriggerAnimator("SeeBoss2");
    m_MainCharacter->SetSortingOrder(3);
}

// Everyone back as when the hero arrived; the dog stands a little nearer than its walk had put it.
void Situation_1_2::ResetSituation() {
    Situation::ResetSituation();
    IngameManager::Instance()->ActiveCameraFollow(true);
    m_Dog->Transform().SetLocalScale({1, 1, 1});
    m_Girl->Transform().SetLocalScale({1, 1, 1});
    m_Girl->SetTriggerAnimator("Idle");
    const zq::Vec3 start = StartPosition();
    m_MainCharacter->SetPosition(start);
    m_MainCharacter->SetTriggerAnimator("IdleWithDog");
    const zq::Vec3 dog = m_Dog->Transform().Position();
    m_Dog->SetPosition({start.x + 3, dog.y, dog.z});
    m_Dog->SetTriggerAnimator("SeeBoss");
    m_Girl->ActiveTalkBubble(true);
}

}  // namespace game
