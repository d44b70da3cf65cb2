/*
 * Routes the game's requests for interstitial, reward video and banner adverts to one mediation
 * controller. OnCreate sets up the single instance, its three configs and the controller; after
 * that each call picks the controller through Select and does nothing when there is none. The
 * controller reports closed and failed adverts back through the callbacks registered in
 * SetupInterstitial and SetupRewardVideo. OnFrame runs down a cooldown and requests whatever is
 * not loaded when it ends.
 */
#include "game/ads/AdsManager.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "game/ads/RewardAdsManager.h"
#include "game/common/EventManager.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(AdsManager);

void AdsManager::OnCreate() {
    // A second manager destroys its own object and returns before creating any config, so the
    // first one stays the instance.
    if (m_Instance) {
        Object().Destroy();
        return;
    }
    m_Instance = this;
    Object().SurviveSceneLoads();
    RewardAdsManager::Instance()->Init();
    zq::Log::Info(std::string("Use mediation platform =============== ") + ToString(AdsMediationType::MEDIATION_SDK));
    // The configs must exist before UpdateAdsMediation, because Select returns null for a missing
    // one and the set-up steps would be skipped.
    m_InterstitialAdsConfig = std::make_unique<AdsConfig>();
    m_RewardVideoAdsConfig = std::make_unique<AdsConfig>();
    m_BannerAdsConfig = std::make_unique<AdsConfig>();
    if (!m_MediationSdkController)
        zq::Log::Error("AdsManager: m_MediationSdkController is not set on " + Object().Path() +
                       "; no advert will load or show");
    UpdateAdsMediation();
}

// The order counts: the controller is marked active and its object activated, then it is
// initialised, and only then are the formats set up on it.
void AdsManager::UpdateAdsMediation() {
    for (AdsConfig* config : {m_RewardVideoAdsConfig.get(), m_InterstitialAdsConfig.get()}) {
        if (!config || config->adsMediationType != AdsMediationType::MEDIATION_SDK) continue;
        if (MediationSdkController* c = m_MediationSdkController.Get()) {
            c->IsActive = true;
            // An inactive controller object starts here; its own start runs the SDK's start-up.
            c->Object().SetActive(true);
        }
    }
    InitAdsMediation();
    SetupInterstitial();
    SetupRewardVideo();
    SetupBannerAds();
}

void AdsManager::InitAdsMediation() {
    // One controller serves both formats, so its Init runs once.
    if (auto* c = GetSelectedInterstitialMediation(); c && !c->IsInited) c->Init();
    // Both selections can return the same controller, so IsInited is checked again after the first
    // Init.
    if (auto* c = GetSelectedRewardVideosMediation(); c && !c->IsInited) c->Init();
}

void AdsManager::SetupInterstitial() {
    if (auto* c = GetSelectedInterstitialMediation())
        c->InitInterstitialAd(zq::Callback::Member(this, &AdsManager::OnInterstitialAdClosed),
                              zq::Callback::Member(this, &AdsManager::OnInterstitialAdFailedToLoad),
                              zq::Callback::Member(this, &AdsManager::OnInterstitialAdSuccessToLoad));
}

void AdsManager::SetupRewardVideo() {
    if (auto* c = GetSelectedRewardVideosMediation())
        c->InitRewardVideoAd(zq::Callback::Member(this, &AdsManager::HandleRewardBasedVideoClosed),
                             zq::Callback::Member(this, &AdsManager::HandleRewardBasedVideoFailedToLoad));
}

void AdsManager::SetupBannerAds() {
    if (auto* c = GetSelectedBannerAdsMediation()) c->InitBannerAds();
}

// Finding the controller also marks it active, so even a query such as IsRewardVideoLoaded sets
// that flag. Null for a missing config, another mediation type or an unset controller; callers
// must check for it.
AdsMediationController* AdsManager::Select(AdsConfig* config) {
    if (!config || config->adsMediationType != AdsMediationType::MEDIATION_SDK) return nullptr;
    MediationSdkController* c = m_MediationSdkController.Get();
    if (c) c->IsActive = true;
    return c;
}

AdsMediationController* AdsManager::GetSelectedInterstitialMediation() { return Select(m_InterstitialAdsConfig.get()); }
AdsMediationController* AdsManager::GetSelectedRewardVideosMediation() { return Select(m_RewardVideoAdsConfig.get()); }
AdsMediationController* AdsManager::GetSelectedBannerAdsMediation() { return Select(m_BannerAdsConfig.get()); }

void AdsManager::OnFrame() {
    const double dt = zq::Time::FrameDuration();
    if (m_AdsTime > 0) m_AdsTime -= dt;
    if (m_AdsLoadingCooldown > 0) {
        m_AdsLoadingCooldown -= dt;
        // Reached only while the cooldown was above zero, so the requests go out once, in the
        // frame that crosses it: 0.05 left and a frame of 0.1 gives -0.05, and the next frame
        // skips the block.
        if (m_AdsLoadingCooldown <= 0) {
            if (!IsRewardVideoLoaded()) RequestRewardBasedVideo();
            if (!IsInterstitialAdLoaded()) RequestInterstitial();
        }
    }
}

// Asks for an advert only when none is loaded, so repeated calls do not replace one that is ready.
void AdsManager::RequestInterstitial() {
    if (auto* c = GetSelectedInterstitialMediation(); c && !c->IsInterstitialLoaded()) c->RequestInterstitialAd();
}

void AdsManager::RequestRewardBasedVideo() {
    if (auto* c = GetSelectedRewardVideosMediation(); c && !c->IsRewardVideoLoaded()) c->RequestRewardVideoAd();
}

bool AdsManager::IsInterstitialAdLoaded() {
    auto* c = GetSelectedInterstitialMediation();
    return c && c->IsInterstitialLoaded();
}

bool AdsManager::IsRewardVideoLoaded() {
    auto* c = GetSelectedRewardVideosMediation();
    return c && c->IsRewardVideoLoaded();
}

void AdsManager::ShowInterstitial(zq::Callback callback, zq::Callback showSuccessCallback, bool /*isIngame*/) {
    // Stored before the advert is shown, because OnInterstitialAdClosed reads it. It replaces the
    // callback of the previous call, and an empty one means that nothing runs on closing.
    m_InterstitialAdsClosedCallback = std::move(callback);
    if (auto* c = GetSelectedInterstitialMediation()) c->ShowInterstitialAd(std::move(showSuccessCallback));
}

void AdsManager::ShowRewardVideo(zq::Callback successCallback, zq::Callback failedCallback) {
    // With no video loaded the call ends here and neither callback runs; ShowSelectedRewardVideo
    // leaves that case to the controller.
    if (!IsRewardVideoLoaded()) return;
    if (auto* c = GetSelectedRewardVideosMediation())
        c->ShowRewardVideoAd(std::move(successCallback), std::move(failedCallback));
}

void AdsManager::ShowSelectedRewardVideo(zq::Callback successCallback, zq::Callback failedCallback) {
    if (auto* c = GetSelectedRewardVideosMediation())
        c->ShowRewardVideoAd(std::move(successCallback), std::move(failedCallback));
}

void AdsManager::ShowBannerAds() {
    if (auto* c = GetSelectedBannerAdsMediation()) c->ShowBannerAds();
}

void AdsManager::HideBannerAds() {
    if (auto* c = GetSelectedBannerAdsMediation()) c->HideBannerAds();
}

// Counts refusals down to zero, then agrees: from 2 the answers are false, false, true, and true
// from then on while the count stays 0. A negative count is left as it is and refuses each time.
bool AdsManager::IsGoodToShowOffer() {
    if (m_NumberShowOffer == 0) return true;
    if (m_NumberShowOffer > 0) --m_NumberShowOffer;
    return false;
}

void AdsManager::OnInterstitialAdClosed() {
    // The next advert is requested first, without waiting for the caller's reaction.
    RequestInterstitial();
    // The caller's reaction runs in the game's next frame step, never inside the SDK's event.
    if (m_InterstitialAdsClosedCallback) EventManager::AddEventNextFrame(m_InterstitialAdsClosedCallback);
}

// A failed load does not request again from inside the SDK's event; new requests are left to
// OnFrame's cooldown check.
void AdsManager::OnInterstitialAdFailedToLoad() { ResetAdsLoadingCooldown(); }

// Only prepares the next video. The caller's success and failure callbacks went to the controller
// with ShowRewardVideoAd and are not handled here.
void AdsManager::HandleRewardBasedVideoClosed() {
    ResetAdsLoadingCooldown();
    RequestRewardBasedVideo();
}

void AdsManager::HandleRewardBasedVideoFailedToLoad() { ResetAdsLoadingCooldown(); }

}  // namespace game
