#pragma once
// Level 12, played by Rose: a locked door she freezes open, a gangster asleep in the passage she
// tiptoes past, and another dozing in her way whom a rabbit chases off. The first situation opens
// where she stands, without a walk.

#include "game/core/Level.h"

namespace game {

class Level_12 : public Level {
public:
    void InitGame() override;
    void StartGame() override;
    void MoveToCurrentSituation() override;
};

}  // namespace game
