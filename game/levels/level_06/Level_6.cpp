#include "game/levels/level_06/Level_6.h"

#include "engine/core/Callback.h"
#include "game/characters/Character.h"
#include "game/core/IngameManager.h"
#include "game/core/Situation.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Level_6);

void Level_6::InitGame() {
    Level::InitGame();
    IngameManager::Instance()->SetCameraOffsetX(1.5f);
    if (Situation* first = GetCurrentSituation()) first->InitSituation();
}

// The base walk is replaced in the same step by a run: the hero never walks in this level.
void Level_6::StartGame() {
    Level::StartGame();
    MoveHeroToCurrentSituation(6, "Run");
}

void Level_6::ExecuteMoveSituation() {
    switch (m_CurrentSitID) {
        case 1:
            GetCurrentSituation()->InitSituation();
            MoveHeroToCurrentSituation(6, "Run");
            break;
        case 2:
            IngameManager::Instance()->SetCameraOffsetX(1);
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
