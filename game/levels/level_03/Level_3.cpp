#include "game/levels/level_03/Level_3.h"

#include "engine/scene/SceneObject.h"
#include "game/characters/Character.h"
#include "game/common/Yielders.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Level_3);

void Level_3::InitGame() {
    Level::InitGame();
    StartRoutine(coWaitingInitGame());
}

zq::Routine Level_3::coWaitingInitGame() {
    co_await Yielders::Get(0.1f);
    if (m_CurrentSitID > 0) co_return;  // set up past his waking: he is on the phone
    m_MainCharacter->SetTriggerAnimator("Sleep");
}

// No walk to the first situation: the hero wakes where he lies and dials.
void Level_3::StartGame() { StartRoutine(coWaitingStartGame()); }

zq::Routine Level_3::coWaitingStartGame() {
    m_MainCharacter->SetTriggerAnimator("Dial");
    co_await Yielders::Get(2);
    OpenSelectSituation();
}

void Level_3::MoveToCurrentSituation() {
    if (m_CurrentSitID == 1) {
        StartRoutine(coWaitingStartSit2());
    } else {
        m_MainCharacter->SetTriggerAnimator("Sleep");
        StartRoutine(coOpenSelectSituationAfter(4));
    }
}

zq::Routine Level_3::coWaitingStartSit2() {
    co_await Yielders::Get(1);
    m_ClockObject->SetActive(true);
    m_Clock->PlayClock();
    // The clock runs for 3 seconds before the choice, which therefore opens 4 seconds after the
    // move.
    co_await Yielders::Get(3);
    OpenSelectSituation();
}

}  // namespace game
