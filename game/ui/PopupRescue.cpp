#include "game/ui/PopupRescue.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/RewardAdsManager.h"
#include "game/common/EventManager.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/services/AnalysticManager.h"
#include "game/ui/PanelIngame.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(PopupRescue);

void PopupRescue::OnShown() {
    m_RescueTime = 6;
    m_IsRewarded = false;
}

void PopupRescue::OnFrame() {
    if (m_IsRewarded || !(m_RescueTime > 0)) return;
    m_RescueTime -= kCountdownSpeed * zq::Time::FrameDuration();
    SetRescueTimeText(m_RescueTime);
    if (m_RescueTime <= 0) Decline();  // after this frame's next-frame actions already
}

void PopupRescue::SetRescueTimeText(float time) {
    const int n = static_cast<int>(time);  // towards zero: the last 1.25 s read "0"
    if (zq::Text* label = m_TextRescueTime.Get()) label->SetText(std::to_string(n));
    if (zq::Image* progress = m_ImageTimeProgress.Get()) progress->SetFillAmount(static_cast<float>(n));
}

void PopupRescue::OnRescue() {
    if (m_IsRewarded) return;
    RewardAdsManager* ads = RewardAdsManager::Instance();
    if (ads->CurrentCooldownTime() > 0) return;
    ads->ShowRewardAds(WatchVideoRewardType::REVIVE, zq::Callback::Member(this, &PopupRescue::OnWatchSuccess));
}

void PopupRescue::OnWatchSuccess() {
    // A reward for a rescue already declined (or already paid) has nothing left to rescue.
    if (m_IsRewarded || !IsShown()) {
        zq::Log::Info("Rescue reward arrived after the rescue was over");
        return;
    }
    m_IsRewarded = true;
    StartRoutine(coRescue());
    AnalysticManager::Instance()->LogWatchVideo(WatchVideoRewardType::REVIVE);
}

zq::Routine PopupRescue::coRescue() {
    if (PanelIngame* panel = Panel()) panel->ShowBlackPanel(true);
    co_await Yielders::Get(1);
    if (IngameManager* ingame = IngameManager::Instance()) ingame->ResetSituation();
    co_await Yielders::Get(1);
    if (PanelIngame* panel = Panel()) panel->ShowBlackPanel(false);
    Hide();
}

void PopupRescue::OnNoThanks() {
    if (m_IsRewarded) return;
    // A tap is read before the frame's next-frame actions, where the reward of a video that has
    // just closed is waiting: the decline queues behind it, so a rescue paid for is never declined.
    EventManager::AddEventNextFrame(zq::Callback::Member(this, &PopupRescue::Decline));
}

void PopupRescue::Decline() {
    if (m_IsRewarded || !IsShown()) return;
    if (IngameManager* ingame = IngameManager::Instance()) ingame->Lose();
    Hide();
}

}  // namespace game
