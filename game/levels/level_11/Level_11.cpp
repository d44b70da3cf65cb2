#include "game/levels/level_11/Level_11.h"

#include "game/core/IngameManager.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Level_11);

void Level_11::InitGame() {
    Level::InitGame();
    IngameManager::Instance()->SetCameraOffsetX(0);
    if (Situation* first = GetCurrentSituation()) first->InitSituation();
}

// The base start sets the first situation up and sends the hero off at 3; he goes in at 3.5.
void Level_11::StartGame() {
    Level::StartGame();
    MoveHeroToCurrentSituation(3.5f, "Walk");
}

void Level_11::ExecuteMoveSituation() {
    switch (m_CurrentSitID) {
        case 1:
            GetCurrentSituation()->InitSituation();
            MoveHeroToCurrentSituation(3.5f, "Walk");
            break;
        case 2:
            GetCurrentSituation()->InitSituation();
            MoveHeroToCurrentSituation(6, "Run");
            break;
        case 3:
            Win();
            break;
        default:
            break;
    }
}

}  // namespace game
