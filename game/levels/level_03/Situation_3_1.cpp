/*
 * Stages the choice of whom to phone. Both options share one room picture: each gives it the
 * chosen person's sprite, switches the two room objects to match, then starts a routine that
 * slides the picture in between timed waits. The grandmother's routine ends in ShowResult with
 * false, Rose's in PassAndMoveOn. SetUpAsPassed builds the end of Rose's branch at once, without
 * the waits, so the two have to be kept in step.
 */
#include "game/levels/level_03/Situation_3_1.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/Level.h"
#include "game/levels/level_03/PhoneCall.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_3_1);

// The number stays in his head for as long as he hesitates, up to 100 seconds.
void Situation_3_1::StartGame() {
    ShowOptions();
    m_MainCharacter->ActiveThinking(m_PhoneNumberPapper, 100);
}

void Situation_3_1::DoOption1() {
    m_ImageOtherRoom->SetSprite(m_GrannyRoomTexture);
    m_GrannyRoom->SetActive(true);
    m_RoseRoom->SetActive(false);
    // StartGame asked for 100 seconds of thinking; a choice made after 10 would come with 90 still
    // to run.
    m_MainCharacter->StopThinking();
    m_MainCharacter->SetTriggerAnimator("Call");
    StartRoutine(coCallingGranny());
}

zq::Routine Situation_3_1::coCallingGranny() {
    co_await Yielders::Get(2);
    co_await SlideRoomPicture(m_ImageOtherRoom, kOtherRoomInView);
    m_Granny->SetTriggerAnimator("Call");
    co_await Yielders::Get(1.5f);
    m_MainCharacter->SetTriggerAnimator("Call-Granny");
    co_await Yielders::Get(1);
    ShowResult(1, false);
}

void Situation_3_1::DoOption2() {
    m_ImageOtherRoom->SetSprite(m_RoseRoomTexture);
    m_GrannyRoom->SetActive(false);
    m_RoseRoom->SetActive(true);
    m_MainCharacter->StopThinking();
    m_MainCharacter->SetTriggerAnimator("Call");
    StartRoutine(coCallingRose());
}

zq::Routine Situation_3_1::coCallingRose() {
    co_await Yielders::Get(2);
    // Not awaited, so its one-second wait runs alongside the slide: she takes the call about 3
    // seconds after the choice, 2 here and 1 there.
    StartRoutine(coRoseTakingCall());  // she picks up while her room is still sliding in
    co_await SlideRoomPicture(m_ImageOtherRoom, kOtherRoomInView);
    co_await Yielders::Get(1);
    m_MainCharacter->SetTriggerAnimator("Call-Rose");
    co_await PassAndMoveOn(2, 1.5f);
}

zq::Routine Situation_3_1::coRoseTakingCall() {
    co_await Yielders::Get(1);
    m_Rose->SetTriggerAnimator("TakeCall");
}

void Situation_3_1::ShowResult(int opt, bool isCorrect) { ShowCallResult(*this, opt, isCorrect); }

// Passed: he is on the phone with Rose, her room in view beside his.
void Situation_3_1::SetUpAsPassed() {
    Situation::SetUpAsPassed();
    m_ImageOtherRoom->SetSprite(m_RoseRoomTexture);
    m_GrannyRoom->SetActive(false);
    m_RoseRoom->SetActive(true);
    zq::SceneObject& picture = m_ImageOtherRoom->Object();
    // The same x the slide ends on; z is read back so the picture keeps its depth.
    picture.SetLocalPosition({kOtherRoomInView, 0, picture.LocalPosition().z});
    m_Rose->SetTriggerAnimator("TakeCall");
    LeaveIn(*m_MainCharacter, "PhoneTalk");
}

}  // namespace game
