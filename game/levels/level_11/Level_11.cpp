#include "game/levels/level_11/Level_11.h"

#include "game/core/IngameManager.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Level_11);

void Level_11::InitGame() { InitGameWithFirstSituation(0); }

// The base start sets the first situation up and sends the hero off at 3; he goes in at 3.5.
void Level_11::StartGame() {
    Level::StartGame();
    MoveToCurrentSituation();
}

// Out to the launch field he runs.
void Level_11::MoveToCurrentSituation() {
    if (m_CurrentSitID == 2) MoveHeroToCurrentSituation(6, "Run");
    else Level::MoveToCurrentSituation();
}

}  // namespace game
