#pragma once
// The application-wide front of the advertising layer. It keeps one configuration per advert
// format, picks the mediation controller that serves each, wires the controller's callbacks to
// itself once at start, re-requests missing adverts on a 5-second reload timer after a failed load
// or a closed rewarded video, and offers the show operations and loaded-queries. When an advert
// may appear is decided by RewardAdsManager, the only caller game scripts use.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Callback.h"
#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"
#include "game/ads/AdsConfig.h"
#include "game/ads/MediationSdkController.h"

namespace game {

class AdsManager : public zq::Behaviour {
public:
    // No creation on first use: empty until the manager's object exists.
    static AdsManager* Instance() { return m_Instance.Get(); }

    // The reload timer: counts down in game time while above 0; reaching 0 re-requests whatever
    // is missing, once, and then it rests until the next failure or rewarded close sets it.
    double m_AdsLoadingCooldown = 0;
    double m_MaxLoadingCooldown = 5;
    double m_AdsTime = 0;
    int32_t m_CountingShownAds = 0;
    int32_t m_MaxShowOffer = 6;
    int32_t m_NumberShowOffer = 6;  // the offer gate's counter
    int32_t m_RemainingSkipInterstital = 1;
    int32_t m_SkipTime = 0;
    // Kept as the scene sets them; nothing reads them.
    std::string m_AdsConfigString = "iviviio";
    std::string m_DefaultAdsString = "iviviio";

    std::unique_ptr<AdsConfig> m_RewardVideoAdsConfig;
    std::unique_ptr<AdsConfig> m_InterstitialAdsConfig;
    std::unique_ptr<AdsConfig> m_BannerAdsConfig;

    zq::Ref<MediationSdkController> m_MediationSdkController;  // on its own object, activated here

    void UpdateAdsMediation();
    void InitAdsMediation();
    AdsMediationController* GetSelectedInterstitialMediation();
    AdsMediationController* GetSelectedRewardVideosMediation();
    AdsMediationController* GetSelectedBannerAdsMediation();

    void RequestInterstitial();
    void RequestRewardBasedVideo();
    bool IsInterstitialAdLoaded();
    bool IsRewardVideoLoaded();
    bool IsReadyToShowInterstitial() { return IsInterstitialAdLoaded(); }
    bool IsReadyToShowRewardVideo() { return IsRewardVideoLoaded(); }

    // Does not check that one is loaded: the caller does.
    void ShowInterstitial(zq::Callback callback, zq::Callback showSuccessCallback, bool isIngame = true);
    // Nothing at all (neither callback) when no video is loaded.
    void ShowRewardVideo(zq::Callback successCallback, zq::Callback failedCallback = {});
    void ShowSelectedRewardVideo(zq::Callback successCallback, zq::Callback failedCallback = {});
    void ShowBannerAds();
    void HideBannerAds();

    void ResetAdsLoadingCooldown() { m_AdsLoadingCooldown = m_MaxLoadingCooldown; }
    bool IsGoodToShowOffer();
    void ConsumeNumberShowOffer(int amount = 1) { m_NumberShowOffer -= amount; }
    void ConsumeNumberShowInterstitial(int amount = 1) { m_RemainingSkipInterstital -= amount; }
    void SetSkipTime(int amount) { m_SkipTime = amount; }

    // Handed to the controller at set-up.
    void OnInterstitialAdClosed();
    void OnInterstitialAdFailedToLoad();
    void OnInterstitialAdSuccessToLoad() {}
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoFailedToLoad();

    void OnCreate() override;
    void OnFrame() override;

    template <class B>
    static void Describe(B& b) {
        b.Field("m_MediationSdkController", &AdsManager::m_MediationSdkController);
        b.Field("m_MaxLoadingCooldown", &AdsManager::m_MaxLoadingCooldown);
        b.Field("m_MaxShowOffer", &AdsManager::m_MaxShowOffer);
        b.Field("m_NumberShowOffer", &AdsManager::m_NumberShowOffer);
        b.Field("m_RemainingSkipInterstital", &AdsManager::m_RemainingSkipInterstital);
        b.Field("m_AdsConfigString", &AdsManager::m_AdsConfigString);
        b.Field("m_DefaultAdsString", &AdsManager::m_DefaultAdsString);
    }

private:
    AdsMediationController* Select(AdsConfig* config);
    void SetupInterstitial();
    void SetupRewardVideo();
    void SetupBannerAds();

    static inline zq::Ref<AdsManager> m_Instance;
    // The close callback of the latest ShowInterstitial; kept until the next one replaces it.
    zq::Callback m_InterstitialAdsClosedCallback;
};

}  // namespace game
