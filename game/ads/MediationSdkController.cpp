/*
 * Passes the ad manager's requests on to the advert SDK and turns the SDK's events back into the
 * callbacks the manager and its callers handed over. OnStart initialises the SDK, subscribes to
 * its events and asks for the first banner and interstitial; the Init operations store the
 * manager's long-lived callbacks, and each show stores its own. A reward is paid through
 * m_WatchVideoSuccessCallback, which is emptied once queued, so the rewarded and closed events
 * cannot both pay for one video. Interstitial events also trigger "TurnOffLoading" to lift the
 * loading cover.
 */
#include "game/ads/MediationSdkController.h"

#include "engine/application/Application.h"
#include "engine/log/Log.h"
#include "game/common/EventManager.h"
#include "sdk/ads/AdsSdk.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(MediationSdkController);

namespace {

sdk::AdsSdk& Sdk() { return sdk::AdsSdk::Get(); }

// Code 7 with the text "no advert" gives "<event> code: 7, description: no advert".
std::string WithError(const char* event, const sdk::AdError& error) {
    return std::string(event) + " code: " + std::to_string(error.code) + ", description: " + error.description;
}

}  // namespace

void MediationSdkController::OnCreate() {
    // Subscribed at creation, apart from the advert events, which wait for OnStart.
    Sdk().ApplicationPaused().Subscribe(this, [this](const bool& paused) { OnApplicationPause(paused); });
}

void MediationSdkController::OnStart() {
    // Kept in a member because RequestRewardVideoAd initialises the rewarded unit again with the
    // same key.
    m_ApplicationKey = Android_Key;
    zq::Log::Info("MediationSdkController Start called");
    Sdk().SetDeviceRewardCallbacks(true);
    // The advertising identifier names the player to whoever reads the log: it is read, as the
    // start-up asks, but only that it was read is logged.
    zq::Log::Info(Sdk().AdvertisingId().empty() ? "Advertising id: none"
                                                : "Advertising id: read (withheld from the log)");
    zq::Log::Info("Validate integration");
    Sdk().ValidateIntegration();
    zq::Log::Info("Engine version: " + Sdk().EngineVersion());
    zq::Log::Info("Set user id");
    // The device identifier serves as the user id and is set before Init. Like the advertising id,
    // its value stays out of the log.
    Sdk().SetUserId(sdk::DeviceIdentifier());
    Sdk().Init(m_ApplicationKey, {sdk::AdFormat::Rewarded, sdk::AdFormat::Interstitial, sdk::AdFormat::Banner});

    // The subscriptions stand before the load calls at the end of this method, so the outcome of
    // those first loads finds its handlers in place.
    auto& ev = Sdk().Events();
    ev.InterstitialReady.Subscribe(this, [this] { InterstitialAdReadyEvent(); });
    ev.InterstitialLoadFailed.Subscribe(this, [this](const sdk::AdError& e) { InterstitialAdLoadFailedEvent(e); });
    ev.InterstitialShowSucceeded.Subscribe(this, [this] { InterstitialAdShowSucceededEvent(); });
    ev.InterstitialShowFailed.Subscribe(this, [this](const sdk::AdError& e) { InterstitialAdShowFailedEvent(e); });
    ev.InterstitialClicked.Subscribe(this, [this] { InterstitialAdClickedEvent(); });
    ev.InterstitialOpened.Subscribe(this, [this] { InterstitialAdOpenedEvent(); });
    ev.InterstitialClosed.Subscribe(this, [this] { InterstitialAdClosedEvent(); });
    ev.RewardedOpened.Subscribe(this, [this] { RewardedVideoAdOpenedEvent(); });
    ev.RewardedClosed.Subscribe(this, [this] { RewardedVideoAdClosedEvent(); });
    ev.RewardedStarted.Subscribe(this, [this] { RewardedVideoAdStartedEvent(); });
    ev.RewardedEnded.Subscribe(this, [this] { RewardedVideoAdEndedEvent(); });
    ev.RewardedRewarded.Subscribe(this, [this](const sdk::AdPlacement& p) { RewardedVideoAdRewardedEvent(p); });
    ev.RewardedShowFailed.Subscribe(this, [this](const sdk::AdError& e) { RewardedVideoAdShowFailedEvent(e); });
    ev.RewardedClicked.Subscribe(this, [this](const sdk::AdPlacement& p) { RewardedVideoAdClickedEvent(p); });
    ev.BannerLoaded.Subscribe(this, [this] { BannerAdLoadedEvent(); });
    ev.BannerLoadFailed.Subscribe(this, [this](const sdk::AdError& e) { BannerAdLoadFailedEvent(e); });
    ev.BannerClicked.Subscribe(this, [this] { BannerAdClickedEvent(); });
    ev.BannerScreenPresented.Subscribe(this, [this] { BannerAdScreenPresentedEvent(); });
    ev.BannerScreenDismissed.Subscribe(this, [this] { BannerAdScreenDismissedEvent(); });
    ev.BannerLeftApplication.Subscribe(this, [this] { BannerAdLeftApplicationEvent(); });

    // Only the banner and the interstitial are asked for here; rewarded videos are loaded by the
    // SDK itself after Init.
    Sdk().LoadBanner(sdk::BannerSize::Standard, sdk::BannerPosition::Bottom);
    Sdk().LoadInterstitial();
    zq::Log::Info("MediationSdkController Start finished");
}

// Both directions are forwarded: true when the application pauses, false when it resumes.
void MediationSdkController::OnApplicationPause(bool isPaused) { Sdk().SetApplicationPaused(isPaused); }

// ---- operations the ad manager calls ------------------------------------------------------------

void MediationSdkController::InitBannerAds() {
    AdsMediationController::InitBannerAds();
    // Repeats the load made in OnStart, with the same size and position; showing the banner is
    // left to ShowBannerAds.
    Sdk().LoadBanner(sdk::BannerSize::Standard, sdk::BannerPosition::Bottom);
    zq::Log::Info("MediationSdkController InitBannerAds");
}

void MediationSdkController::ShowBannerAds() {
    AdsMediationController::ShowBannerAds();
    // Displays without loading first, so a banner has to have been requested before, as OnStart
    // and InitBannerAds do.
    Sdk().DisplayBanner();
}

void MediationSdkController::InitInterstitialAd(zq::Callback adClosedCallback, zq::Callback adLoadFailedCallback,
                                                zq::Callback adLoadSuccessCallback) {
    // The base stores the callbacks, and does so before the load below, so a load that fails at
    // once already has a callback to run.
    AdsMediationController::InitInterstitialAd(std::move(adClosedCallback), std::move(adLoadFailedCallback),
                                               std::move(adLoadSuccessCallback));
    zq::Log::Info("MediationSdkController InitInterstitialAd");
    Sdk().LoadInterstitial();
}

void MediationSdkController::RequestInterstitialAd() {
    AdsMediationController::RequestInterstitialAd();
    zq::Log::Info("MediationSdkController RequestInterstitialAd");
    // The outcome arrives as an event: InterstitialAdReadyEvent, or InterstitialAdLoadFailedEvent,
    // which tells the ad manager.
    Sdk().LoadInterstitial();
}

void MediationSdkController::ShowInterstitialAd(zq::Callback intersShowSuccessCallback) {
    // The base gets a copy, not a move, because the argument is used again below.
    AdsMediationController::ShowInterstitialAd(intersShowSuccessCallback);
    zq::Log::Info("MediationSdkController ShowInterstitialAd");
    // Has to be in place before the SDK is told to show, or the success event could run the
    // callback of an earlier show.
    m_InterstitialAdShowSuccessCallback = std::move(intersShowSuccessCallback);
    Sdk().ShowInterstitial();
}

// Asked of the SDK each time; no flag is kept here that could fall out of step with it.
bool MediationSdkController::IsInterstitialLoaded() { return Sdk().IsInterstitialReady(); }

// Stores the callbacks and requests nothing, unlike InitInterstitialAd: the Init call in OnStart
// already covers the rewarded format.
void MediationSdkController::InitRewardVideoAd(zq::Callback videoClosed, zq::Callback videoLoadFailed) {
    AdsMediationController::InitRewardVideoAd(std::move(videoClosed), std::move(videoLoadFailed));
    zq::Log::Info("MediationSdkController InitRewardVideoAd");
}

// The SDK loads rewarded videos by itself once the unit is initialised; initialising the unit
// again is how a missing one is asked for.
void MediationSdkController::RequestRewardVideoAd() {
    AdsMediationController::RequestRewardVideoAd();
    zq::Log::Info("MediationSdkController RequestRewardVideoAd");
    // Relies on the key that OnStart stores, so it belongs after OnStart. Only the rewarded format
    // is named; the other two have load calls of their own.
    Sdk().Init(m_ApplicationKey, {sdk::AdFormat::Rewarded});
    Sdk().TrackNetworkState(true);
}

void MediationSdkController::ShowRewardVideoAd(zq::Callback successCallback, zq::Callback failedCallback) {
    AdsMediationController::ShowRewardVideoAd(std::move(successCallback), std::move(failedCallback));
    zq::Log::Info("Add Reward Ads Callback");
    zq::Log::Info("Show Video 1");
    // Cleared before the show so that one video cannot pay for the next. If the first was watched
    // to the end and the second is closed early, a flag left true would make the close event hand
    // out the second reward.
    m_IsWatchSuccess = false;
    Sdk().ShowRewardedVideo();
    zq::Log::Info("Show Video 2");
}

bool MediationSdkController::IsRewardVideoLoaded() { return Sdk().IsRewardedVideoAvailable(); }

// ---- the SDK's events ---------------------------------------------------------------------------

void MediationSdkController::InterstitialAdReadyEvent() { zq::Log::Info("InterstitialAdReadyEvent"); }

void MediationSdkController::InterstitialAdLoadFailedEvent(const sdk::AdError& error) {
    zq::Log::Info(WithError("InterstitialAdLoadFailedEvent", error));
    // This is the callback given to InitInterstitialAd. It is not used up by the call, so it
    // serves every later failure too.
    m_InterstitialAdLoadFailCallback();
}

void MediationSdkController::InterstitialAdShowSucceededEvent() {
    zq::Log::Info("InterstitialAdShowSucceededEvent");
    // Runs before the cover is lifted. The callback stays stored until the next show replaces it.
    m_InterstitialAdShowSuccessCallback();
    EventManager::TriggerEvent("TurnOffLoading");
}

// Only the cover goes: no close callback runs and no reload is asked for.
void MediationSdkController::InterstitialAdShowFailedEvent(const sdk::AdError& error) {
    zq::Log::Info(WithError("InterstitialAdShowFailedEvent", error));
    EventManager::TriggerEvent("TurnOffLoading");
}

void MediationSdkController::InterstitialAdClickedEvent() { zq::Log::Info("InterstitialAdClickedEvent"); }

void MediationSdkController::InterstitialAdOpenedEvent() {
    zq::Log::Info("InterstitialAdOpenedEvent");
    // The shown, show-failed, opened and closed events all trigger this, so the cover goes
    // whichever comes first. One advert can therefore trigger it several times, and listeners must
    // bear the repeats.
    EventManager::TriggerEvent("TurnOffLoading");
}

void MediationSdkController::InterstitialAdClosedEvent() {
    zq::Log::Info("InterstitialAdClosedEvent");
    // The close callback runs while the cover may still be up; the trigger comes after it.
    m_InterstitialAdCloseCallback();
    EventManager::TriggerEvent("TurnOffLoading");
}

void MediationSdkController::RewardedVideoAdOpenedEvent() { zq::Log::Info("RewardedVideoAdOpenedEvent"); }

void MediationSdkController::RewardedVideoAdRewardedEvent(const sdk::AdPlacement& placement) {
    zq::Log::Info("RewardedVideoAdRewardedEvent amount: " + std::to_string(placement.rewardAmount) +
                  ", name: " + placement.rewardName);
    // Set on every platform: where the reward waits for the close, this is what lets
    // RewardedVideoAdClosedEvent pay it.
    m_IsWatchSuccess = true;
    // Only the phone platforms hand the reward over at the rewarded event itself; elsewhere it
    // waits for the close.
    if (zq::Application::IsMobilePlatform() && m_WatchVideoSuccessCallback) {
        zq::Log::Info("Watch video Success Callback!");
        // Handed to EventManager, not run inside the SDK's event.
        EventManager::AddEventNextFrame(std::move(m_WatchVideoSuccessCallback));
        // A moved-from callback is not sure to be empty, and the close event tests this member to
        // see whether a reward is still owed.
        m_WatchVideoSuccessCallback = {};
    }
}

void MediationSdkController::RewardedVideoAdClosedEvent() {
    zq::Log::Info("RewardedVideoAdClosedEvent");
    // On a phone the rewarded event has usually emptied the callback by now, so the else branch is
    // the normal path there and its log line is no sign of trouble. Elsewhere the reward is queued
    // here. A video closed early leaves the flag false: nothing is paid, and the callback stays
    // until the next show replaces it. If a phone reports the reward only after the close, the
    // callback is still there for it.
    if (m_WatchVideoSuccessCallback && m_IsWatchSuccess) {
        zq::Log::Info("Do Callback Success");
        EventManager::AddEventNextFrame(std::move(m_WatchVideoSuccessCallback));
        m_WatchVideoSuccessCallback = {};
    } else {
        zq::Log::Info("Don't have any callback");
    }
    // Runs whether or not a reward was earned, and after the reward was queued. The ad manager
    // uses the close to start its reload timer.
    m_CloseRewardVideoCallback();
}

void MediationSdkController::RewardedVideoAdStartedEvent() { zq::Log::Info("RewardedVideoAdStartedEvent"); }

void MediationSdkController::RewardedVideoAdEndedEvent() {
    zq::Log::Info("RewardedVideoAdEndedEvent");
    // Playing to the end counts as watched even without a rewarded event; the close then pays the
    // reward if it is still owed, on phones as well.
    m_IsWatchSuccess = true;
}

void MediationSdkController::RewardedVideoAdShowFailedEvent(const sdk::AdError& error) {
    zq::Log::Info(WithError("RewardedVideoAdShowFailedEvent", error));
    // A failed show is reported the same way as a failed load. The caller's own failure callback
    // is not run.
    m_LoadRewardVideoFailedCallback();
}

void MediationSdkController::RewardedVideoAdClickedEvent(const sdk::AdPlacement& placement) {
    zq::Log::Info("RewardedVideoAdClickedEvent name: " + placement.rewardName);
}

void MediationSdkController::BannerAdLoadedEvent() { zq::Log::Info("BannerAdLoadedEvent"); }

void MediationSdkController::BannerAdLoadFailedEvent(const sdk::AdError& error) {
    // A failed banner is only logged; neither a callback nor a new load follows from here.
    zq::Log::Info(WithError("BannerAdLoadFailedEvent", error));
}

void MediationSdkController::BannerAdClickedEvent() {
    zq::Log::Info("BannerAdClickedEvent");
    // Asks for the banner to be displayed again after a click, with the same call as
    // ShowBannerAds.
    Sdk().DisplayBanner();
}

// This event and the two after it only leave a line in the log; they change no state and call
// nobody back.
void MediationSdkController::BannerAdScreenPresentedEvent() { zq::Log::Info("BannerAdScreenPresentedEvent"); }

void MediationSdkController::BannerAdScreenDismissedEvent() { zq::Log::Info("BannerAdScreenDismissedEvent"); }

void MediationSdkController::BannerAdLeftApplicationEvent() { zq::Log::Info("BannerAdLeftApplicationEvent"); }

}  // namespace game
