#include "game/levels/level_03/Situation_3_2.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/Level.h"
#include "game/levels/level_03/PhoneCall.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_3_2);

namespace {
constexpr float kOtherRoomGone = 30;     // out of view to the right
constexpr float kOtherRoomLeaving = 14;  // how far her room moves off after goodbye
}  // namespace

void Situation_3_2::StartGame() {
    ShowOptions();
    m_Rose->SetTriggerAnimator("TalkLoop");
}

// Option 1: he talks on.
zq::Routine Situation_3_2::coExecutingOption1() {
    co_await Yielders::Get(4);
    m_MainCharacter->ActiveTalkBubble(m_LowBatteryTalk.Get());
    m_MainCharacter->SetTriggerAnimator("Shutdown");
    co_await SlideRoomPicture(m_ImageOtherRoom, kOtherRoomGone);
    co_await Yielders::Get(2);
    ShowResult(1, false);
}

// The clock stops mattering the moment he decides to hang up.
void Situation_3_2::DoOption2() {
    m_Clock->Object().SetActive(false);
    StartRoutine(coContinueTalkingAndBye());
}

zq::Routine Situation_3_2::coContinueTalkingAndBye() {
    co_await Yielders::Get(1);
    m_MainCharacter->SetTriggerAnimator("PhoneBye");
    co_await Yielders::Get(2);
    m_MainCharacter->SetTriggerAnimator("RoseDate");
    co_await Yielders::Get(0.25f);
    m_Rose->SetTriggerAnimator("TalkDate");
    m_Rose->ActiveTalkBubble(m_DateImage);
    co_await Yielders::Get(1);
    m_MainCharacter->SetTriggerAnimator("PhoneListen");
    co_await Yielders::Get(1);
    m_MainCharacter->SetTriggerAnimator("PhoneTalk");
    co_await Yielders::Get(1.5f);
    Pass(2);
    co_await SlideRoomPicture(m_ImageOtherRoom, m_ImageOtherRoom->Object().LocalPosition().x + kOtherRoomLeaving);
    co_await Yielders::Get(1.5f);
    m_Level->MoveToNextSituation();
    m_RoomLight->SetActive(false);
}

void Situation_3_2::ShowResult(int opt, bool isCorrect) { ShowCallResult(*this, opt, isCorrect); }

// The base reset is not called here but at the end of the routine. After a lost call the picture
// stands near x 30, and the options would otherwise return while Rose is still out of view.
void Situation_3_2::ResetSituation() {
    m_ClockObject->SetActive(true);
    m_Clock->PlayClock();
    m_Rose->SetTriggerAnimator("TalkLoop");
    m_MainCharacter->SetTriggerAnimator("PhoneTalk");
    m_MainCharacter->ActiveTalkBubble(false);
    StartRoutine(coResetingSituation());
}

// Her room comes back into view before the situation's objects are put back and the options return.
zq::Routine Situation_3_2::coResetingSituation() {
    co_await SlideRoomPicture(m_ImageOtherRoom, kOtherRoomInView);
    co_await Yielders::Get(1);
    Situation::ResetSituation();
}

// Passed: the date is made, her room has moved off, the clock is gone and his light is out.
void Situation_3_2::SetUpAsPassed() {
    Situation::SetUpAsPassed();
    m_Clock->Object().SetActive(false);
    zq::SceneObject& picture = m_ImageOtherRoom->Object();
    picture.SetLocalPosition({kOtherRoomInView + kOtherRoomLeaving, 0, picture.LocalPosition().z});
    m_Rose->SetTriggerAnimator("TalkDate");
    m_Rose->ActiveTalkBubble(m_DateImage);
    LeaveIn(*m_MainCharacter, "PhoneTalk");
    m_RoomLight->SetActive(false);
}

}  // namespace game
