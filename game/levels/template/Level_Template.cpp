/*
 * Gives a bare level and a bare situation to build on. The level walks the hero from one situation
 * to the next at 3.5 and wins when m_CurrentSitID reaches 3. The situation starts at the end of a
 * frame, and its option routines only wait a set time.
 */
#include "game/levels/template/Level_Template.h"

#include "game/characters/Character.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Level_Template);
ZQ_REGISTER_BEHAVIOUR(Situation_Template);

// ---- the level --------------------------------------------------------------------------------

void Level_Template::InitGame() {
    Level::InitGame();
    IngameManager::Instance()->SetCameraOffsetX(0);
    // There may be no current situation yet, so the pointer is tested before use.
    if (Situation* s = GetCurrentSituation()) s->InitSituation();
}

void Level_Template::StartGame() {
    Level::StartGame();
    // The base walk is replaced at once: the hero walks to the first situation at 3.5.
    MoveHeroToCurrentSituation(3.5f, "Walk");
}

void Level_Template::MoveToNextSituation() {
    // Runs before the id is looked at, so it is tried ahead of the final win as well as ahead of
    // each move.
    TryShowInterstitial();
    ExecuteMoveSituation();
}

void Level_Template::ExecuteMoveSituation() {
    if (m_CurrentSitID == 3) {
        Win();
        return;
    }
    // Any other id, such as 0, does nothing.
    if (m_CurrentSitID == 1 || m_CurrentSitID == 2) {
        GetCurrentSituation()->InitSituation();
        MoveHeroToCurrentSituation(3.5f, "Walk");
    }
}

// ---- a situation ------------------------------------------------------------------------------

void Situation_Template::InitSituation() {
    Situation::InitSituation();
    IngameManager::Instance()->SetCameraOffsetX(1);
}

void Situation_Template::StartGame() { StartRoutine(coStartingGame()); }

zq::Routine Situation_Template::coStartingGame() {
    co_await Yielders::EndOfFrame();
    // Names the base version, since the override would start this routine again.
    Situation::StartGame();
}

void Situation_Template::DoOption1() {
    // The base handler goes first, then the routine with this situation's own steps is started.
    Situation::DoOption1();
    StartRoutine(coExecutingOption1());
}

void Situation_Template::DoOption2() {
    Situation::DoOption2();
    StartRoutine(coExecutingOption2());
}

zq::Routine Situation_Template::coExecutingOption1() { co_await Yielders::Get(1); }

zq::Routine Situation_Template::coExecutingOption1a() { co_await Yielders::Get(0.5f); }

zq::Routine Situation_Template::coExecutingOption2() { co_await Yielders::Get(1); }

zq::Routine Situation_Template::coExecutingOption2a() { co_await Yielders::Get(2); }

}  // namespace game
