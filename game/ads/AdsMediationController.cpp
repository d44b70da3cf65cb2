/*
 * Keeps the callbacks for interstitials and rewarded videos in members that a derived controller
 * runs from its own service's events; nothing here runs one.
 */
#include "game/ads/AdsMediationController.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(AdsMediationController);

void AdsMediationController::Init() { IsInited = true; }

void AdsMediationController::InitInterstitialAd(zq::Callback adClosedCallback, zq::Callback adLoadFailedCallback,
                                                zq::Callback adLoadSuccessCallback) {
    m_InterstitialAdCloseCallback = std::move(adClosedCallback);
    m_InterstitialAdLoadFailCallback = std::move(adLoadFailedCallback);
    m_InterstitialAdShowSuccessCallback = std::move(adLoadSuccessCallback);
}

// The callback is dropped here, so a derived controller has to store it itself, as
// MediationSdkController does.
void AdsMediationController::ShowInterstitialAd(zq::Callback) {}

void AdsMediationController::InitRewardVideoAd(zq::Callback videoClosed, zq::Callback videoLoadFailed) {
    m_CloseRewardVideoCallback = std::move(videoClosed);
    m_LoadRewardVideoFailedCallback = std::move(videoLoadFailed);
}

// Both are replaced on every show, so an unpaid callback of an earlier video is gone.
void AdsMediationController::ShowRewardVideoAd(zq::Callback successCallback, zq::Callback failedCallback) {
    m_WatchVideoSuccessCallback = std::move(successCallback);
    m_WatchVideoFailCallback = std::move(failedCallback);
}

}  // namespace game
