#include "game/levels/level_12/Level_12.h"

#include "game/characters/Character.h"
#include "game/core/IngameManager.h"
#include "game/core/Situation.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Level_12);

void Level_12::InitGame() { InitGameWithFirstSituation(0); }

void Level_12::StartGame() { OpenCurrentSituationInPlace(); }

// Pleased with herself once the first gangster is behind her.
void Level_12::MoveToCurrentSituation() {
    MoveHeroToCurrentSituation(kWalkSpeed, m_CurrentSitID == 1 ? kWalkName : "WalkSmile");
}

}  // namespace game
