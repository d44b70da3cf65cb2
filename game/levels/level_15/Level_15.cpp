#include "game/levels/level_15/Level_15.h"

#include "engine/scene/SceneObject.h"
#include "game/core/IngameManager.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Level_15);

void Level_15::InitGame() {
    Level::InitGame();
    IngameManager& ingame = *IngameManager::Instance();
    ingame.SetCameraOffsetX(-1);
    // Comes after the offset of -1, so the situation's own offset wins: Situation_15_1 leaves it
    // at 2.
    if (Situation* current = GetCurrentSituation()) current->InitSituation();
    ingame.SetCameraSize(9.6f);
    ingame.SetCameraPosition(m_MainCharacter->Transform().Position());
    m_Zavo->Init();
}

// The base start sends the ship off at 3; it flies in at 12, the camera pulled out wide.
void Level_15::StartGame() {
    Level::StartGame();
    MoveHeroToCurrentSituation(12, "Walk");
    IngameManager& ingame = *IngameManager::Instance();
    ingame.SetCameraOffsetX(1);
    ingame.SetCameraSize(20);
}

// Started past the first situation, the ship has flown in with the camera pulled out wide.
void Level_15::SetUpPassedSituations(int situation) {
    IngameManager& ingame = *IngameManager::Instance();
    ingame.SetCameraOffsetX(1);
    ingame.SetCameraSize(20);
    Level::SetUpPassedSituations(situation);
}

void Level_15::MoveToCurrentSituation() { MoveHeroToCurrentSituation(8, kWalkName); }

}  // namespace game
