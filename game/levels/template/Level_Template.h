#pragma once
// Level_Template: a level of three situations, won after the third. Say here what the level is
// about: its place, its people, what the hero is after.
//
// The framework does the plumbing: the level walks the hero from situation to situation at 3.5
// with "Walk" and wins after the last (override Level::MoveToCurrentSituation for another walk,
// a pause or company). InitGame picks the situation that play starts at.

#include "game/core/Level.h"

namespace game {

class Level_Template : public Level {
public:
    void InitGame() override;
    void StartGame() override;
};

}  // namespace game
