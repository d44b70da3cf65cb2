#include "game/levels/level_04/Situation_4_1.h"

#include "engine/animation/Animator.h"
#include "engine/core/Callback.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/BlackCover.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_4_1);

namespace {
// Off the map: where the hero waits, unseen, while the hand-over plays before his door.
constexpr zq::Vec3 kBehindTheDoor{1000, 1000, 0};
}  // namespace

// The two mafia men stay out of the picture until the hand-over.
void Situation_4_1::InitSituation() {
    Situation::InitSituation();
    m_Mafia1->Init();
    m_Mafia2->Init();
    m_Mafia1->Object().SetActive(false);
    m_Mafia2->Object().SetActive(false);
}

// The base start is held back until the end of the routine, so the choice appears a second after
// the camera offset changes.
void Situation_4_1::StartGame() {
    IngameManager::Instance()->SetCameraOffsetX(3.5f);
    StartRoutine(coOnShowingOption());
}

// The camera settles on both doors before it stops following and the choice comes.
zq::Routine Situation_4_1::coOnShowingOption() {
    co_await Yielders::Get(1);
    IngameManager::Instance()->ActiveCameraFollow(false);
    ShowOptions();
}

// ---- the first door: the bathroom -------------------------------------------------------------

void Situation_4_1::DoOption1() {
    m_MainCharacter->StartMoveToTarget(m_DoorPos1->Position(), 3.5f, "WalkThink",
                                       zq::Callback::Bound(this, [this] { StartRoutine(coExecutingOption1()); }));
}

zq::Routine Situation_4_1::coExecutingOption1() {
    IngameManager& ingame = *IngameManager::Instance();
    m_Door1->SetTrigger("Open");
    co_await Yielders::Get(1);
    ingame.ActiveCameraFollow(false);
    // The callback may borrow ingame and this object's fields because the routine stays suspended
    // until the cut is over. Camera and hero move in the same callback, so they change place
    // together.
    co_await coBlackCut(1, [this, &ingame] {
        ingame.SetCameraPosition(m_BathRoomCameraPos->Position());
        m_MainCharacter->SetPosition(m_BathRoomStartPos->Position());
    });
    co_await Yielders::Get(1);
    // Nothing waits for this walk to end. The man's fright and the hero's come one second after it
    // starts, wherever the hero has got to.
    m_MainCharacter->StartMoveToTarget(m_BathRoomStartPos->Position() + zq::Vec3{2, 0, 0}, 3, "Walk");
    co_await Yielders::Get(1);
    m_BathRoomMan->SetTrigger("Suprise");
    m_MainCharacter->SetTriggerAnimator("Fear");
    ShowResult(1, false);
}

// ---- the second door: the hand-over ------------------------------------------------------------

void Situation_4_1::DoOption2() {
    m_MainCharacter->StartMoveToTarget(m_DoorPos2->Position(), 3.5f, "Walk",
                                       zq::Callback::Bound(this, [this] { StartRoutine(coExecutingOption2()); }));
}

zq::Routine Situation_4_1::coExecutingOption2() {
    m_Door2->SetTrigger("Open");
    co_await Yielders::Get(1);
    // Following has been off since the choice was offered and has to stay off while he stands at
    // (1000, 1000), or the camera would be drawn away from the doors.
    m_MainCharacter->SetPosition(kBehindTheDoor);
    m_Door2->SetTrigger("Close");
    co_await Yielders::Get(0.5f);
    m_Mafia1->Object().SetActive(true);
    m_Mafia2->Object().SetActive(true);
    co_await Yielders::Get(0.15f);
    m_Mafia1->SetTriggerAnimator("IdleTalk");
    m_Mafia2->SetTriggerAnimator("IdleTalk");
    co_await Yielders::Get(0.15f);
    // The first man gets no arrival callback. The hand-over begins when the second man reaches his
    // door, so a change to either speed or target shifts where the first one stands at that
    // moment.
    m_Mafia1->StartMoveToTarget(m_DoorPos1->Position() + zq::Vec3{0.75f, 0, 0}, 4, "WalkNoWP");
    m_Mafia2->StartMoveToTarget(m_DoorPos2->Position(), 4, "WalkNoWP",
                                zq::Callback::Bound(this, [this] { StartRoutine(coMafiaMoveDone()); }));
}

// The second man stops before the hero's door, turns to the first, and the diamond changes hands.
zq::Routine Situation_4_1::coMafiaMoveDone() {
    m_Mafia2->Transform().SetLocalScale({-1, 1, 1});
    co_await Yielders::Get(0.1f);
    m_Mafia2->SetTriggerAnimator("Talk");
    co_await Yielders::Get(2);
    m_Mafia1->SetTriggerAnimator("GiveDiamond");
    co_await Yielders::Get(1.5f);
    m_Mafia2->Transform().SetLocalScale({1, 1, 1});
    const zq::Vec3 away = m_DoorPos2->Position() + zq::Vec3{5, 0, 0};
    m_Mafia1->StartMoveToTarget(away, 4, "WalkDiamond");
    m_Mafia2->StartMoveToTarget(away, 4, "WalkNoWP");
    co_await Yielders::Get(3);
    m_Mafia1->Object().SetActive(false);
    m_Mafia2->Object().SetActive(false);
    m_Door2->SetTrigger("Open");
    co_await Yielders::Get(1.5f);
    IngameManager& ingame = *IngameManager::Instance();
    ingame.ActiveCameraFollow(true);
    ingame.SetCameraOffsetX(1);
    m_MainCharacter->SetPosition(m_DoorPos2->Position());
    co_await Yielders::Get(0.5f);
    co_await PassAndMoveOn(2, 1.5f);
}

// Passed: the men have gone with the diamond, the door they used stands open and the hero is at it,
// the camera following him again.
void Situation_4_1::SetUpAsPassed() {
    m_Door2->SetTrigger("Open");
    m_Mafia1->Object().SetActive(false);
    m_Mafia2->Object().SetActive(false);
    IngameManager& ingame = *IngameManager::Instance();
    ingame.ActiveCameraFollow(true);
    ingame.SetCameraOffsetX(1);
    m_MainCharacter->SetPosition(m_DoorPos2->Position());
}

}  // namespace game
