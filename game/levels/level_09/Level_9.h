#pragma once
// Level 9, under the sea: the hero swims from the dolphin to the ice wall and on to Rose. He never
// walks: every move of his is a swim.

#include "game/core/Level.h"

namespace game {

class Level_9 : public Level {
public:
    void InitGame() override;
    void StartGame() override;
    void MoveToCurrentSituation() override;
    void SetUpPassedSituations(int situation) override;
};

}  // namespace game
