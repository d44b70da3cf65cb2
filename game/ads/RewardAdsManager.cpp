#include "game/ads/RewardAdsManager.h"

#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "game/ads/AdsManager.h"
#include "game/common/EventManager.h"
#include "game/core/IngameManager.h"
#include "game/core/Keys.h"
#include "game/services/AnalysticManager.h"
#include "game/services/CloudServicesManager.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(RewardAdsManager);

namespace {
// No interstitial in the application's first seconds, whatever the interval is set to.
constexpr double kStartCappingSeconds = 15;
}  // namespace

RewardAdsManager* RewardAdsManager::Instance() {
    if (!m_Instance) zq::SceneObject::Create("RewardAdsManager")->Add<RewardAdsManager>();
    return m_Instance.Get();
}

void RewardAdsManager::OnCreate() {
    if (m_Instance && m_Instance.Get() != this) {
        Object().Destroy();
        return;
    }
    m_Instance = this;
    Object().SurviveSceneLoads();
    EventManager::StartListening("UpdateRemoteConfigs",
                                 zq::Callback::Member(this, &RewardAdsManager::UpdateRemoteConfigs));
}

void RewardAdsManager::Init() {
    m_CurrentCooldownTime = 0;
    m_CurrentInterstitialCooldownTime = kStartCappingSeconds;
    m_IgnoreRewardTime = 0;
}

// The running timer keeps its value: the new interval counts from its next restart. A remote value
// that is no positive number of seconds (text, 0, a negative) would switch the capping off, and
// with it the pause between adverts: the interval in force stays.
void RewardAdsManager::UpdateRemoteConfigs() {
    CloudServicesManager* cloud = CloudServicesManager::Instance();
    if (!cloud) return;
    const std::optional<double> seconds = cloud->GetConfigValue(Keys::key_remote_interstitial_time).AsNumber();
    if (!seconds || !std::isfinite(*seconds) || *seconds <= 0) {
        zq::Log::Info(std::string("Remote ") + Keys::key_remote_interstitial_time +
                      " is not a positive number of seconds; the interstitial interval stays " +
                      fmt::format("{}", m_InterstitialCooldownTime));
        return;
    }
    m_InterstitialCooldownTime = *seconds;
}

void RewardAdsManager::OnFrame() {
    const double dt = zq::Time::FrameDuration();
    if (m_CurrentCooldownTime > 0) {
        m_CurrentCooldownTime -= dt;
        if (m_CurrentCooldownTime <= 0) EventManager::TriggerEvent("CheckBonus");
    }
    if (m_CurrentInterstitialCooldownTime > 0) m_CurrentInterstitialCooldownTime -= dt;
}

bool RewardAdsManager::ShowInterstitial(zq::Callback closeCallback, zq::Callback successCallback,
                                        bool IsSkipCappingTime) {
    if (IngameManager* ingame = IngameManager::Instance(); ingame && ingame->IsPassAdsLevel()) return false;
    if (m_CurrentInterstitialCooldownTime > 0 && !IsSkipCappingTime) return false;
    AnalysticManager::Instance()->LogAdsInterClickShow();
    if (!IsGoodToShowInterstitial()) {
        // The timer stays as it was, so the next chance tries again.
        AnalysticManager::Instance()->LogAdsInterShowFail();
        return false;
    }
    // Counted as shown before it opens: what is logged is the decision to show.
    AnalysticManager::Instance()->LogShowInterstital();
    EventManager::TriggerEvent("TurnOnLoading");
    AdsManager::Instance()->ShowInterstitial(
        std::move(closeCallback), [success = std::move(successCallback)] { success(); }, true);
    m_CurrentInterstitialCooldownTime = m_InterstitialCooldownTime;
    return true;
}

void RewardAdsManager::ShowRewardAds(WatchVideoRewardType watchType, zq::Callback successCallback,
                                     zq::Callback failCallback) {
    m_RewardedSuccessCallback = std::move(successCallback);
    m_WatchType = watchType;
    if (IsRewardAdsLoaded()) {
        zq::Log::Info("Start Show Reward");
        AdsManager::Instance()->ShowRewardVideo(
            zq::Callback::Member(this, &RewardAdsManager::OnRewardedSuccessCallback), std::move(failCallback));
    }
    // Also without a video: an interstitial never follows a rescue request within the interval.
    m_IgnoreRewardTime = 0;
    m_CurrentInterstitialCooldownTime = m_InterstitialCooldownTime;
}

void RewardAdsManager::OnRewardedSuccessCallback() {
    m_RewardedSuccessCallback();
    AnalysticManager::Instance()->LogWatchVideo(m_WatchType);
}

bool RewardAdsManager::IsGoodToShowInterstitial() {
    AdsManager* ads = AdsManager::Instance();
    return ads && ads->IsInterstitialAdLoaded();
}

bool RewardAdsManager::IsRewardAdsLoaded() {
    AdsManager* ads = AdsManager::Instance();
    return ads && ads->IsReadyToShowRewardVideo();
}

bool RewardAdsManager::IsInterstitialLoaded() {
    AdsManager* ads = AdsManager::Instance();
    return ads && ads->IsReadyToShowInterstitial();
}

void RewardAdsManager::Setup(double rewardCooldownTime) {
    m_IgnoreRewardTime = 0;
    m_MaxRewardCooldownTime = rewardCooldownTime;
    m_CurrentCooldownTime = rewardCooldownTime;
}

}  // namespace game
