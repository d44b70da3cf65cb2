#include "game/levels/level_10/Level_10.h"

#include "game/core/IngameManager.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Level_10);

void Level_10::InitGame() { InitGameWithFirstSituation(0); }

// The hero is already in the tub: the first situation is set up again and opens where he sits.
void Level_10::StartGame() { OpenCurrentSituationInPlace(); }

}  // namespace game
