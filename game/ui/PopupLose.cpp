/*
 * Counts down in OnFrame, then hands over to coRestart, which swaps the lost level for a fresh one
 * and brings back the start prompt.
 */
#include "game/ui/PopupLose.h"

#include "engine/core/Engine.h"
#include "engine/scene/SceneObject.h"
#include "game/ads/RewardAdsManager.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/ui/PanelIngame.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(PopupLose);

void PopupLose::OnShown() {
    m_LoseTime = 2;
    ShowFigure();
}

void PopupLose::OnFrame() {
    // Once the count has reached zero this stops later frames from starting a second restart.
    if (!(m_LoseTime > 0)) return;
    m_LoseTime -= zq::Time::FrameDuration();
    if (m_LoseTime <= 0) StartRoutine(coRestart());
}

zq::Routine PopupLose::coRestart() {
    RewardAdsManager::Instance()->ShowInterstitial({}, {}, false);
    if (PanelIngame* panel = Panel()) panel->ShowBlackPanel(true);
    co_await Yielders::Get(1);
    // Looked up again because the panel may have gone during the wait.
    PanelIngame* panel = Panel();
    if (panel) panel->ShowBlackPanel(false);
    Hide();
    if (IngameManager* ingame = IngameManager::Instance()) ingame->ResetLevel(false);
    if (panel) panel->ActiveTapToStart(true);
}

}  // namespace game
