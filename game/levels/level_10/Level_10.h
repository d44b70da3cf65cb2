#pragma once
// Level 10: the tub and the wolf. The hero starts stuck in a tub, where the level is built, so
// the first situation opens without a walk; then a wolf stands by, and later blocks the path.
// The base win closes the level.

#include "game/core/Level.h"

namespace game {

class Level_10 : public Level {
public:
    void InitGame() override;
    void StartGame() override;
};

}  // namespace game
