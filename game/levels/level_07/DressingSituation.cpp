#include "game/levels/level_07/DressingSituation.h"

#include "game/characters/Character.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"
#include "game/ui/PanelIngame.h"

namespace game {

// The pick is stored at the tap, so it holds even if the level is left before its end.
void DressingSituation::PutOn(const std::string& skinName) {
    StoreSkin(skinName);
    m_MainCharacter->SetSkin(IngameManager::Instance()->m_Skins);
}

void DressingSituation::SetUpAsPassed() {
    Situation::SetUpAsPassed();
    PutOn(m_Skin1);
}

void DressingSituation::DoOption1() {
    PutOn(m_Skin1);
    StartRoutine(coExecutingOption1());
}

void DressingSituation::DoOption2() {
    PutOn(m_Skin2);
    StartRoutine(coExecutingOption2());
}

zq::Routine DressingSituation::coExecutingOption1() {
    co_await Yielders::Get(1);
    co_await PassAndMoveOn(1, 1);
}

zq::Routine DressingSituation::coExecutingOption2() {
    co_await Yielders::Get(1);
    co_await PassAndMoveOn(2, 1);
}

void DressingSituation::DoOption3() {
    ShowResult(3, true);
    StartRoutine(coStartingOver());
}

// Started on the situation, so that leaving the level during the wait ends it; from the rebuild
// on, only what outlives the level is touched.
zq::Routine DressingSituation::coStartingOver() {
    co_await Yielders::Get(2);
    IngameManager::Instance()->ResetLevel(false);
    if (PanelIngame* panel = Panel()) panel->ActiveTapToStart(true);
}

}  // namespace game
