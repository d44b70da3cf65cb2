#include "game/levels/level_10/Level_10.h"

#include "game/core/IngameManager.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Level_10);

void Level_10::InitGame() {
    Level::InitGame();
    IngameManager::Instance()->SetCameraOffsetX(0);
    if (Situation* first = GetCurrentSituation()) first->InitSituation();
}

// The hero is already in the tub: the first situation is set up again and opens where he sits.
void Level_10::StartGame() {
    if (Situation* current = GetCurrentSituation()) current->InitSituation();
    OpenSelectSituation();
}

void Level_10::ExecuteMoveSituation() {
    switch (m_CurrentSitID) {
        case 1:
        case 2:
            GetCurrentSituation()->InitSituation();
            MoveHeroToCurrentSituation(3.5f, "Walk");
            break;
        case 3:
            Win();
            break;
        default:
            break;
    }
}

}  // namespace game
