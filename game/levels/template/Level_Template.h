#pragma once
// The smallest complete level: a new level script starts as a copy of this pair under its own
// names, with the option routines filled with its story. Three situations, won after the third.

#include "engine/routine/Routine.h"
#include "game/core/Level.h"
#include "game/core/Situation.h"

namespace game {

class Level_Template : public Level {
public:
    void InitGame() override;
    void StartGame() override;
    void MoveToNextSituation() override;
    void ExecuteMoveSituation() override;
};

class Situation_Template : public Situation {
public:
    void InitSituation() override;
    void StartGame() override;
    void DoOption1() override;
    void DoOption2() override;

    zq::Routine coStartingGame();
    zq::Routine coExecutingOption1();
    zq::Routine coExecutingOption1a();
    zq::Routine coExecutingOption2();
    zq::Routine coExecutingOption2a();
};

}  // namespace game
