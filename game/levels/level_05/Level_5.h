#pragma once
// Level 5, the museum at night. The hero freezes the laser barrier, opens the necklace's box
// with the button hidden behind a picture, and slips out past the guard with the lights off.
// The scene's light belongs to the main scene and outlives the level: the level takes it as it
// finds it and leaves it lit, with its animator working, whenever it goes.

#include "game/core/Level.h"

namespace game {

class Level_5 : public Level {
public:
    void InitGame() override;

    // The space key puts the hero on the "OverPlayer" layer at any moment of the level.
    void OnFrame() override;
    void OnDestroy() override;

    // The scene's light steady and lit, its animator working.
    static void RestoreLight();
};

}  // namespace game
