#pragma once
// The adapter between the ad manager and one advert mediation service. The ad manager hands its
// callbacks over once at start and then drives every format through these operations; a
// controller overrides the ones its service supports. The base stores the callbacks and otherwise
// does nothing, so an operation a service lacks is harmless.

#include "engine/core/Callback.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"

namespace game {

class AdsMediationController : public zq::Behaviour {
public:
    bool IsActive = false;  // set whenever the ad manager selects this controller for a format
    bool IsInited = false;

    virtual void Init();
    virtual void InitBannerAds() {}
    virtual void RequestBannerAds() {}
    virtual void ShowBannerAds() {}
    virtual void HideBannerAds() {}
    virtual void InitInterstitialAd(zq::Callback adClosedCallback, zq::Callback adLoadFailedCallback,
                                    zq::Callback adLoadSuccessCallback);
    virtual void ShowInterstitialAd(zq::Callback intersShowSuccessCallback);
    virtual void RequestInterstitialAd() {}
    virtual bool IsInterstitialLoaded() { return false; }
    virtual void InitRewardVideoAd(zq::Callback videoClosed, zq::Callback videoLoadFailed);
    virtual void RequestRewardVideoAd() {}
    virtual void ShowRewardVideoAd(zq::Callback successCallback, zq::Callback failedCallback);
    virtual bool IsRewardVideoLoaded() { return false; }

protected:
    zq::Callback m_InterstitialAdCloseCallback;
    zq::Callback m_InterstitialAdLoadFailCallback;
    // Set first to the ad manager's load-success callback, then replaced by every show.
    zq::Callback m_InterstitialAdShowSuccessCallback;
    zq::Callback m_WatchVideoSuccessCallback;  // run once, when the reward is earned
    zq::Callback m_WatchVideoFailCallback;     // kept, never run: a failed video goes to the load-failed callback
    zq::Callback m_CloseRewardVideoCallback;
    zq::Callback m_LoadRewardVideoFailedCallback;
};

}  // namespace game
