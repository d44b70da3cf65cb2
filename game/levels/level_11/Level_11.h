#pragma once
// Level 11: out of a trapped room, past a grabbing machine and away on a spaceship. The hero walks
// in to the room's floor hatch, is put in the machine hall through the door, and runs out to the
// launch field, where a second wolf stands guard by the ship. The base win closes the level.

#include "game/core/Level.h"

namespace game {

class Level_11 : public Level {
public:
    void InitGame() override;
    void StartGame() override;
    void MoveToCurrentSituation() override;
};

}  // namespace game
