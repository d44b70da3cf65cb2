#pragma once
// The smallest complete level: a new level script starts as a copy of this pair under its own
// names, with the option routines filled with its story. Three situations, won after the third.
//
// A filled option routine ends a right choice with PassSituation(), ShowResult(opt, true) and,
// after the story's wait, m_Level->MoveToNextSituation(); a wrong one with ShowResult(opt, false)
// alone (the base lose wait takes over). What the framework already has for a story: a third
// option (set m_OptionSprite3 in the template, override DoOption3), MarkResult for a mark without
// the hero's pass or the lose routine, Panel() for the in-game panel, coBlackCut (BlackCover.h)
// for a cut behind the black cover, game::Random for chance. Actors are driven only through
// Character (SetTriggerAnimator with the trigger names of their animator set-up, walks, throws).

#include "engine/routine/Routine.h"
#include "game/core/Level.h"
#include "game/core/Situation.h"

namespace game {

class Level_Template : public Level {
public:
    void InitGame() override;
    void StartGame() override;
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
