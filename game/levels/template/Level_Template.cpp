#include "game/levels/template/Level_Template.h"

#include "game/characters/Character.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Level_Template);
ZQ_REGISTER_BEHAVIOUR(Situation_Template);

// ---- the level --------------------------------------------------------------------------------

void Level_Template::InitGame() { InitGameWithFirstSituation(0); }

// The base walk is replaced at once: the hero walks to the first situation at the pace of the
// others (MoveToCurrentSituation, 3.5 with "Walk"; override it for a level of swims or runs).
void Level_Template::StartGame() {
    Level::StartGame();
    MoveToCurrentSituation();
}

// ---- a situation ------------------------------------------------------------------------------

void Situation_Template::InitSituation() {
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
