#pragma once
// The one entry point through which the game shows adverts.
//
// Interstitials are paced: refused in level 1 between its first and second pass, refused while
// the capping timer runs (15 seconds from start, then the interval after every shown interstitial
// or rescue request; the remote "key_inters" replaces the interval from its next restart), and
// refused when none is loaded, which is the only refusal that reaches analytics. A rewarded video
// remembers what it pays for and runs the caller's success callback in the frame after the
// reward, through the event bus's next-frame queue.

#include <cstdint>

#include "engine/core/Callback.h"
#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"
#include "game/ads/WatchVideoRewardType.h"

namespace game {

class RewardAdsManager : public zq::Behaviour {
public:
    // Created on first use, on an object of its own named "RewardAdsManager".
    static RewardAdsManager* Instance();

    double m_MaxRewardCooldownTime = 0;
    double m_MaxSkipRewardCooldownTime = 0;
    double m_InterstitialCooldownTime = 15;  // the capping interval
    int32_t m_StartRewardLevel = 5;
    int32_t m_StartInterstitalLevel = 3;
    double m_CurrentInterstitialCooldownTime = 15;  // the capping timer

    void Init();
    // True when an interstitial was asked to show.
    bool ShowInterstitial(zq::Callback closeCallback, zq::Callback successCallback, bool IsSkipCappingTime = false);
    void ShowRewardAds(WatchVideoRewardType watchType, zq::Callback successCallback, zq::Callback failCallback = {});

    bool IsGoodToShowInterstitial();
    bool IsGoodToShowReward() const { return !(m_CurrentCooldownTime > 0); }
    bool IsOnCappingTime() const { return m_CurrentInterstitialCooldownTime > 0; }
    bool IsRewardAdsLoaded();
    bool IsInterstitialLoaded();

    void Setup(double rewardCooldownTime);
    void RefreshCooldown() { m_CurrentCooldownTime = m_MaxRewardCooldownTime; }
    void RefreshSkipCooldown() { m_CurrentCooldownTime = m_MaxSkipRewardCooldownTime; }
    void RefreshCooldownInterstital() { m_CurrentInterstitialCooldownTime = m_InterstitialCooldownTime; }
    void IgnoreReward() { ++m_IgnoreRewardTime; }
    void ResetIgnoreRewardTime() { m_IgnoreRewardTime = 0; }
    int GetIgnoreRewardTime() const { return m_IgnoreRewardTime; }

    double CurrentCooldownTime() const { return m_CurrentCooldownTime; }
    WatchVideoRewardType WatchType() const { return m_WatchType; }

    // Listener of "UpdateRemoteConfigs".
    void UpdateRemoteConfigs();
    // Handed to the ad manager as the rewarded video's success callback.
    void OnRewardedSuccessCallback();

    void OnCreate() override;
    void OnFrame() override;

    template <class B>
    static void Describe(B& b) {
        b.Field("m_MaxRewardCooldownTime", &RewardAdsManager::m_MaxRewardCooldownTime);
        b.Field("m_MaxSkipRewardCooldownTime", &RewardAdsManager::m_MaxSkipRewardCooldownTime);
        b.Field("m_InterstitialCooldownTime", &RewardAdsManager::m_InterstitialCooldownTime);
        b.Field("m_StartRewardLevel", &RewardAdsManager::m_StartRewardLevel);
        b.Field("m_StartInterstitalLevel", &RewardAdsManager::m_StartInterstitalLevel);
        b.Field("m_CurrentInterstitialCooldownTime", &RewardAdsManager::m_CurrentInterstitialCooldownTime);
    }

private:
    static inline zq::Ref<RewardAdsManager> m_Instance;
    double m_CurrentCooldownTime = 0;  // the rewarded cooldown
    int32_t m_IgnoreRewardTime = 0;
    zq::Callback m_RewardedSuccessCallback;
    WatchVideoRewardType m_WatchType = WatchVideoRewardType::NONE;
};

}  // namespace game
