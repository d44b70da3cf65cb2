#include "game/levels/level_07/Level_7.h"

#include "game/ads/RewardAdsManager.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Situation.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Level_7);

void Level_7::InitGame() {
    Level::InitGame();
    IngameManager& ingame = *IngameManager::Instance();
    ingame.ActiveCameraFollow(true);
    ingame.SetCameraOffsetX(0);
}

// The pictures come at once: the hero is already where he is dressed.
void Level_7::StartGame() {
    if (Situation* first = GetCurrentSituation()) first->InitSituation();
    OpenSelectSituation();
}

// No interstitial attempt here (ExecuteMoveSituation makes its own after situations 2 and 3), so
// the level never records whether the last one showed.
void Level_7::MoveToNextSituation() { ExecuteMoveSituation(); }

void Level_7::ExecuteMoveSituation() {
    switch (m_CurrentSitID) {
        case 1:
            GetCurrentSituation()->InitSituation();
            StartRoutine(coMoveNextSituation());
            break;
        case 2:
            RewardAdsManager::Instance()->ShowInterstitial({}, {}, false);
            GetCurrentSituation()->InitSituation();
            StartRoutine(coMoveNextSituation());
            break;
        case 3:
            RewardAdsManager::Instance()->ShowInterstitial({}, {}, false);
            Win();
            break;
        default:
            break;
    }
}

zq::Routine Level_7::coMoveNextSituation() {
    co_await Yielders::Get(2);
    OpenSelectSituation();
}

}  // namespace game
