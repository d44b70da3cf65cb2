#include "game/levels/level_03/Situation_3_3.h"

#include "engine/animation/Animator.h"
#include "engine/core/Callback.h"
#include "engine/scene/SceneObject.h"
#include "game/characters/Character.h"
#include "game/common/Yielders.h"
#include "game/core/BlackCover.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_3_3);

namespace {
constexpr float kDoorRunSpeed = 6;
const zq::Vec3 kOutsideCameraLift{0, 2.5f, 0};  // the camera looks at him from above the landing
constexpr float kRoomCameraOffsetX = 1.5f;
}  // namespace

// The camera holds on the room while the hero runs about in it.
void Situation_3_3::StartGame() {
    IngameManager::Instance()->ActiveCameraFollow(false);
    StartRoutine(coWaitingStart());
}

zq::Routine Situation_3_3::coWaitingStart() {
    m_MafiaShadow->SetActive(true);
    co_await Yielders::Get(1);
    m_MainCharacter->SetTriggerAnimator("SleepDetect");
    co_await Yielders::Get(2);
    ShowOptions();
}

void Situation_3_3::DoOption1() {
    m_MainCharacter->StartMoveToTarget(m_DoorPos->Position(), kDoorRunSpeed, "HurryRun",
                                       zq::Callback::Bound(this, [this] { StartRoutine(GoOutside()); }));
}

// Behind the black cover the hero and the camera jump to the landing outside his door.
zq::Routine Situation_3_3::GoOutside() {
    IngameManager* manager = IngameManager::Instance();
    manager->ActiveCameraFollow(false);
    co_await coBlackCut(1, [&] {
        manager->SetCameraOffsetX(0);
        m_MainCharacter->SetPosition(m_OutsidePos->Position());
        manager->SetCameraPosition(m_OutsidePos->Position() + kOutsideCameraLift);
    });
    co_await Yielders::Get(1);
    m_MainCharacter->SetTriggerAnimator("Fear");
    SetMafiaTrigger("Level_3_s3_o1");
    ShowResult(1, false);
}

void Situation_3_3::DoOption2() {
    m_MainCharacter->StartMoveToTarget(m_DoorPos->Position(), kDoorRunSpeed, "HurryRun",
                                       zq::Callback::Bound(this, [this] { StartRoutine(coListeningDoor()); }));
}

zq::Routine Situation_3_3::coListeningDoor() {
    m_MainCharacter->SetTriggerAnimator("Hear");
    co_await Yielders::Get(1);
    m_MainCharacter->SetTriggerAnimator("Suprise");
    co_await Yielders::Get(2);
    m_MainCharacter->SetTriggerAnimator("Suprise");
    co_await Yielders::Get(1);
    co_await PassAndMoveOn(2, 1);
}

// Back in bed, asleep, the shadow gone; the opening plays again when the base reset restarts it.
void Situation_3_3::ResetSituation() {
    Situation::ResetSituation();
    m_MafiaShadow->SetActive(false);
    SetMafiaTrigger("Idle");
    m_MainCharacter->SetPosition(m_BedPos->Position());
    m_MainCharacter->SetTriggerAnimator("Sleep");
    IngameManager* manager = IngameManager::Instance();
    manager->SetCameraOffsetX(kRoomCameraOffsetX);
    manager->SetCameraPosition({0, 0, 0});
    manager->ActiveCameraFollow(true);
}

void Situation_3_3::SetMafiaTrigger(const char* trigger) {
    m_MafiaAnimator1->SetTrigger(trigger);
    m_MafiaAnimator2->SetTrigger(trigger);
}

}  // namespace game
