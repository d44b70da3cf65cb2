/*
 * Each option plays as a chain in which a walk's arrival callback starts a routine, and the
 * routine does the waiting and sets off the next walk or the result. Both chains switch the camera
 * follow off at the tap, then move the hero and the camera together under a black cut. Going in
 * ends at the result with the follow still off, while going straight on switches it back on before
 * the level moves to the next situation.
 */
#include "game/levels/level_02/Situation_2_1.h"

#include "engine/animation/Animator.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/BlackCover.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_2_1);

namespace {}  // namespace

void Situation_2_1::InitSituation() {
    Situation::InitSituation();
    StartRoutine(coOnInit());
}

zq::Routine Situation_2_1::coOnInit() {
    co_await Yielders::Get(0.2f);
    m_Door->SetTrigger("AjarStart");
}

void Situation_2_1::StartGame() {
    ShowOptions();
    Ingame().SetCameraOffsetX(3.5f);
}

// ---- going in ---------------------------------------------------------------------------------

void Situation_2_1::DoOption1() {
    Ingame().ActiveCameraFollow(false);
    m_MainCharacter->StartMoveToTarget(m_MafiaRoomDoor->Position(), 4, "Walk",
                                       zq::Callback::Member(this, &Situation_2_1::OnMovingInDoor));
}

void Situation_2_1::OnMovingInDoor() { StartRoutine(coWaitingMovingInMafiaRoom()); }

// The camera is put inside the room and stays there: the level is rebuilt after the loss.
zq::Routine Situation_2_1::coWaitingMovingInMafiaRoom() {
    m_Door->SetTrigger("AjarOpen");
    co_await Yielders::Get(1);
    const zq::Vec3 room = m_MafiaRoomStartPos->Position();
    // The lambda borrows room from this routine's frame, which lives on because the cut is
    // awaited. Hero and camera jump in one step, so neither is seen without the other.
    co_await coBlackCut(0.5f, [&] {
        Ingame().SetCameraOffsetX(0);
        m_MainCharacter->SetPosition(room);
        Ingame().SetCameraPosition(m_MafiaRoomCameraPos->Position());
    });
    m_MainCharacter->StartMoveToTarget(room + zq::Vec3{4, 0, 0}, 4, "Walk",
                                       zq::Callback::Member(this, &Situation_2_1::MafiaNotice));
}

void Situation_2_1::MafiaNotice() { StartRoutine(coWaitingMafiaNotice()); }

// Counted from his arrival, the light goes out at 0.5 s, the three stand at 1 s and the result
// shows at 3 s.
zq::Routine Situation_2_1::coWaitingMafiaNotice() {
    co_await Yielders::Get(0.5f);
    m_MafiaRoomPointLight->SetActive(false);
    m_MainCharacter->SetTriggerAnimator("Fear");
    co_await Yielders::Get(0.5f);
    m_Mafia1->SetTriggerAnimator("Stand");
    m_Mafia2->SetTriggerAnimator("Stand");
    m_Mafia3->SetTriggerAnimator("Stand");
    co_await Yielders::Get(2);
    ShowResult(1, false);
}

// ---- going straight on ------------------------------------------------------------------------

void Situation_2_1::DoOption2() {
    // The pass counts at the tap; ShowResult comes only once he stands on the deck.
    PassSituation();
    Ingame().ActiveCameraFollow(false);
    m_MainCharacter->StartMoveToTarget(m_GoStraightPos->Position(), 4, "WalkScare",
                                       zq::Callback::Member(this, &Situation_2_1::GoToDeck));
}

void Situation_2_1::GoToDeck() { StartRoutine(coWaitingMovingToDeck()); }

zq::Routine Situation_2_1::coWaitingMovingToDeck() {
    m_Door->SetTrigger("AjarCheck");
    co_await Yielders::Get(3.5f);
    co_await coBlackCut(0.5f, [&] {
        Ingame().SetCameraOffsetX(0);
        const zq::Vec3 deck = m_DeckStartPos->Position();
        m_MainCharacter->SetPosition(deck);
        // The camera goes 2 above the deck's start at z 0: a start of (100, -2, 5) puts it at
        // (100, 0, 0).
        Ingame().SetCameraPosition({deck.x, deck.y + 2, 0});
    });
    m_MainCharacter->SetTriggerAnimator("IdleSmile");
    co_await Yielders::Get(1);
    ShowResult(2, true);
    StartRoutine(coMoveToNextSituation());
}

zq::Routine Situation_2_1::coMoveToNextSituation() {
    co_await Yielders::Get(1);
    // Without this the camera would stay at the deck while he walks on. Its offset is still the 0
    // set in the cut, until Level_2::OnStartingSituation2 makes it 3.
    Ingame().ActiveCameraFollow(true);
    m_Level->MoveToNextSituation();
}

}  // namespace game
