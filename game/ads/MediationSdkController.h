#pragma once
// The controller of the ad mediation SDK: starts the SDK with the app's key, subscribes to all of
// its events and turns them into the ad manager's callbacks, the "TurnOffLoading" event and the
// deferred rewarded-video success that pays for a rescue.
//
// The rewarded success runs exactly once per shown video, in the game's frame after whichever
// comes first with the reward earned: the rewarded event (Android and iOS), or the close after the
// rewarded or ended event set m_IsWatchSuccess. Clearing the callback once it is queued is what
// stops the second event from paying again; a video closed before its end pays nothing.

#include <string>

#include "game/ads/AdsMediationController.h"

namespace sdk {
struct AdError;
struct AdPlacement;
}  // namespace sdk

namespace game {

class MediationSdkController : public AdsMediationController {
public:
    // Set on the controller's scene object; the key of the app with the mediation service.
    std::string Android_Key;
    std::string IOS_Key;  // not used: the Android key serves every platform

    void InitBannerAds() override;
    void ShowBannerAds() override;
    void InitInterstitialAd(zq::Callback adClosedCallback, zq::Callback adLoadFailedCallback,
                            zq::Callback adLoadSuccessCallback) override;
    void ShowInterstitialAd(zq::Callback intersShowSuccessCallback) override;
    void RequestInterstitialAd() override;
    bool IsInterstitialLoaded() override;
    void InitRewardVideoAd(zq::Callback videoClosed, zq::Callback videoLoadFailed) override;
    void RequestRewardVideoAd() override;
    void ShowRewardVideoAd(zq::Callback successCallback, zq::Callback failedCallback) override;
    bool IsRewardVideoLoaded() override;

    // The SDK's events.
    void InterstitialAdReadyEvent();
    void InterstitialAdLoadFailedEvent(const sdk::AdError& error);
    void InterstitialAdShowSucceededEvent();
    void InterstitialAdShowFailedEvent(const sdk::AdError& error);
    void InterstitialAdClickedEvent();
    void InterstitialAdOpenedEvent();
    void InterstitialAdClosedEvent();
    void RewardedVideoAdOpenedEvent();
    void RewardedVideoAdRewardedEvent(const sdk::AdPlacement& placement);
    void RewardedVideoAdClosedEvent();
    void RewardedVideoAdStartedEvent();
    void RewardedVideoAdEndedEvent();
    void RewardedVideoAdShowFailedEvent(const sdk::AdError& error);
    void RewardedVideoAdClickedEvent(const sdk::AdPlacement& placement);
    void BannerAdLoadedEvent();
    void BannerAdLoadFailedEvent(const sdk::AdError& error);
    void BannerAdClickedEvent();
    void BannerAdScreenPresentedEvent();
    void BannerAdScreenDismissedEvent();
    void BannerAdLeftApplicationEvent();

    // The app went behind a full-screen advert or came back: the SDK is told.
    void OnApplicationPause(bool isPaused);

    const std::string& ApplicationKey() const { return m_ApplicationKey; }
    bool IsWatchSuccess() const { return m_IsWatchSuccess; }

    void OnCreate() override;
    void OnStart() override;

    template <class B>
    static void Describe(B& b) {
        b.Field("Android_Key", &MediationSdkController::Android_Key);
        b.Field("IOS_Key", &MediationSdkController::IOS_Key);
    }

private:
    std::string m_ApplicationKey;
    bool m_IsWatchSuccess = false;
};

}  // namespace game
