#include "game/levels/level_06/Level_6.h"

#include "engine/core/Callback.h"
#include "game/characters/Character.h"
#include "game/core/IngameManager.h"
#include "game/core/Situation.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Level_6);

void Level_6::InitGame() { InitGameWithFirstSituation(1.5f); }

// The base walk is replaced in the same step by a run: the hero never walks in this level.
void Level_6::StartGame() {
    Level::StartGame();
    MoveToCurrentSituation();
}

// The camera comes closer for the last situation, before it is set up.
void Level_6::ExecuteMoveSituation() {
    if (m_CurrentSitID == 2) Ingame().SetCameraOffsetX(1);
    Level::ExecuteMoveSituation();
}

void Level_6::MoveToCurrentSituation() { MoveHeroToCurrentSituation(6, "Run"); }

}  // namespace game
