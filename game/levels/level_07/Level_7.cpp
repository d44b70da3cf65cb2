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
void Level_7::StartGame() { OpenCurrentSituationInPlace(); }

// No attempt after the first situation, and the level never records whether the last one showed.
void Level_7::TryShowInterstitial() {
    if (m_CurrentSitID > 1) RewardAdsManager::Instance()->ShowInterstitial({}, {}, false);
}

void Level_7::MoveToCurrentSituation() { StartRoutine(coOpenSelectSituationAfter(2)); }

}  // namespace game
