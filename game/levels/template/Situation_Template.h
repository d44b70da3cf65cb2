#pragma once
// Situation_Template: one situation of the level. Say here what its options are, which one is
// right and what a wrong one leads to.
//
// A situation's StartGame and DoOptionN run coStartingGame and coExecutingOptionN, so a situation
// writes only those routines. A filled option routine ends a right choice with
// `co_await PassAndMoveOn(opt, seconds);` (the pass, its mark, the story's wait, the move on) and a
// wrong one with ShowResult(opt, false) alone (the base lose wait takes over). A situation whose
// right outcome leaves something for the ones after it (the hero elsewhere than its start
// position, an object handed over, a skin) sets that up in SetUpAsPassed, so that play started
// past it (--situation) finds the level as its right path leaves it.
//
// What else the framework has for a story: Ingame() for the in-game manager, GlanceAt for a look
// with the camera, m_PassPoser and m_PassPose for who strikes which pose on a pass (none when the
// pose is empty), a third option (set m_OptionSprite3 in the template, write coExecutingOption3),
// MarkResult for a mark without the pose or the lose routine, Panel() for the in-game panel,
// coBlackCut (BlackCover.h) for a cut behind the black cover, game::Random for chance. Actors are
// driven only through Character (SetTriggerAnimator with the trigger names of their animator
// set-up, walks, throws).

#include "engine/routine/Routine.h"
#include "game/core/Situation.h"

namespace game {

class Situation_Template : public Situation {
public:
    void InitSituation() override;

    zq::Routine coStartingGame() override;
    zq::Routine coExecutingOption1() override;
    zq::Routine coExecutingOption1a();
    zq::Routine coExecutingOption2() override;
    zq::Routine coExecutingOption2a();
};

}  // namespace game
