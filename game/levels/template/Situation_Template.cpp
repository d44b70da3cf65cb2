/*
 * A skeleton of a situation that sets the camera offset, shows the options at the end of a frame
 * and holds option routines made only of waits.
 */
#include "game/levels/template/Situation_Template.h"

#include "game/characters/Character.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_Template);

void Situation_Template::InitSituation() {
    // The base set-up goes first, so the offset set after it is the one that stands.
    Situation::InitSituation();
    Ingame().SetCameraOffsetX(1);
}

zq::Routine Situation_Template::coStartingGame() {
    co_await Yielders::EndOfFrame();
    ShowOptions();
}

zq::Routine Situation_Template::coExecutingOption1() { co_await Yielders::Get(1); }

zq::Routine Situation_Template::coExecutingOption1a() { co_await Yielders::Get(0.5f); }

zq::Routine Situation_Template::coExecutingOption2() { co_await Yielders::Get(1); }

zq::Routine Situation_Template::coExecutingOption2a() { co_await Yielders::Get(2); }

}  // namespace game
