#include "game/levels/template/Level_Template.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Level_Template);

void Level_Template::InitGame() { InitGameWithFirstSituation(0); }

// The base walk is replaced at once: the hero walks to the first situation at the pace of the
// others (MoveToCurrentSituation, 3.5 with "Walk"; override it for a level of swims or runs).
void Level_Template::StartGame() {
    Level::StartGame();
    MoveToCurrentSituation();
}

}  // namespace game
