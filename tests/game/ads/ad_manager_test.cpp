/*
 * Runs the adverts manager in an AdsWorld and checks log lines, "ad" trace events and the
 * manager's own counters. Boot sets up the scene, and Run then lets the given seconds pass.
 * Nothing is loaded right after Boot, so tests that need an advert run 1.2 seconds first. Setting
 * the service's "fill" to 0 makes loads fail, which is what starts the manager's reload timer.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "game/common/EventManager.h"
#include "tests/support/AdsWorld.h"

using adstest::AdsWorld;
using game::AdsManager;

TEST(AdManager, StartsTheControllerWithTheKeyFromItsSceneObject) {
    AdsWorld w;
    w.Boot();
    ASSERT_NE(w.Ads(), nullptr);
    EXPECT_TRUE(w.Logged("Use mediation platform =============== MEDIATION_SDK"));
    auto* controller = w.Controller();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->Object().ActiveSelf()) << "the manager switches the controller's object on";
    EXPECT_TRUE(controller->IsActive);
    // The controller's flag is set already at boot, so it does not tell that the SDK has started;
    // the count of 0 below shows that.
    EXPECT_TRUE(controller->IsInited);
    // The SDK starts with the controller's own start, not at its creation.
    EXPECT_EQ(w.trace.Count("ad.init"), 0u);
    EXPECT_EQ(w.Rewards()->m_CurrentInterstitialCooldownTime, 15);

    w.Run(1.2);
    EXPECT_EQ(controller->ApplicationKey(), "zq-test-app-key");
    EXPECT_EQ(w.Sdk().AppKey(), "zq-test-app-key");
    EXPECT_EQ(w.trace.Count("ad.init", {{"ok", true}, {"units", {"rewarded", "interstitial", "banner"}}}), 1u);
    EXPECT_TRUE(w.Ads()->IsInterstitialAdLoaded());
    EXPECT_TRUE(w.Ads()->IsRewardVideoLoaded());
    EXPECT_TRUE(w.Sdk().IsBannerLoaded());
}

TEST(AdManager, TheReloadTimerIsIdleUntilAFailure) {
    AdsWorld w;
    w.Boot();
    w.Run(30);
    EXPECT_EQ(w.Ads()->m_AdsLoadingCooldown, 0);
    // The first loads do not write these lines, so a count of 0 means that the reload timer asked
    // for nothing.
    EXPECT_EQ(w.CountLog("MediationSdkController RequestInterstitialAd"), 0u);
    EXPECT_EQ(w.CountLog("MediationSdkController RequestRewardVideoAd"), 0u);
}

TEST(AdManager, AFailedLoadRequestsWhatIsMissingOnceAboutFiveSecondsLater) {
    // With no fill the first loads fail. The fill returns to 1 once the timer runs, so that the
    // retry can succeed.
    AdsWorld w(zq::Json{{"ads", {{"fill", 0}}}});
    w.Boot();
    ASSERT_TRUE(w.RunUntil([&] { return w.Ads()->m_AdsLoadingCooldown > 0; }, 3));
    w.Service("ads.fill", "1");
    // 4.9 seconds and then 0.2 more put the request between 4.9 and 5.1 seconds after the failure
    // was seen.
    w.Run(4.9);
    EXPECT_EQ(w.CountLog("MediationSdkController RequestInterstitialAd"), 0u);
    EXPECT_EQ(w.CountLog("MediationSdkController RequestRewardVideoAd"), 0u);
    w.Run(0.2);
    EXPECT_EQ(w.CountLog("MediationSdkController RequestInterstitialAd"), 1u);
    EXPECT_EQ(w.CountLog("MediationSdkController RequestRewardVideoAd"), 1u);
    // Long enough for two more rounds of five seconds, so a repeating timer would raise the counts
    // above 1.
    w.Run(12);
    EXPECT_TRUE(w.Ads()->IsInterstitialAdLoaded());
    EXPECT_TRUE(w.Ads()->IsRewardVideoLoaded());
    EXPECT_EQ(w.CountLog("MediationSdkController RequestInterstitialAd"), 1u) << "the timer rests after it ran out";
    EXPECT_EQ(w.CountLog("MediationSdkController RequestRewardVideoAd"), 1u);
}

TEST(AdManager, AnEmptyCloseCallbackClearsTheStoredOne) {
    AdsWorld w;
    w.Boot();
    w.Run(1.2);
    int closes = 0;
    zq::SceneObject* caller = zq::SceneObject::Create("Caller");
    w.Ads()->ShowInterstitial(zq::Callback::Bound(caller, [&] { ++closes; }), {});
    ASSERT_TRUE(w.RunUntil([&] { return closes == 1; }, 10));
    ASSERT_TRUE(w.RunUntil([&] { return w.Ads()->IsInterstitialAdLoaded(); }, 3)) << "reloaded at the close";
    // If the empty callback left the old one stored, this close would bring the count to 2.
    w.Ads()->ShowInterstitial({}, {});
    w.Run(8);
    // Shows that the second advert was closed and the next one loaded, without which an unchanged
    // count would prove nothing.
    EXPECT_EQ(w.AdOps("interstitial").back(), "loaded");
    EXPECT_EQ(closes, 1);
}

TEST(AdManager, ARewardedShowWithoutAVideoDoesNothing) {
    AdsWorld w(zq::Json{{"ads", {{"fill", 0}}}});
    w.Boot();
    w.Run(2);
    // The failed load has already started the timer. The show must neither restart nor stop it, so
    // it has only fallen by the half second run since; 0.02 allows for frame steps.
    const double timer = w.Ads()->m_AdsLoadingCooldown;
    bool ran = false;
    w.Ads()->ShowRewardVideo([&] { ran = true; }, [&] { ran = true; });
    w.Run(0.5);
    EXPECT_FALSE(ran);
    EXPECT_EQ(w.AdOps("rewarded"), (std::vector<std::string>{"load", "load_failed"}));
    EXPECT_NEAR(w.Ads()->m_AdsLoadingCooldown, timer - 0.5, 0.02);
}

TEST(AdManager, TheOfferGateOpensOnTheSeventhCall) {
    AdsWorld w;
    w.Boot();
    std::string answers;
    // Six refusals, then open. The calls after the seventh do not push the counter below 0.
    for (int i = 0; i < 9; ++i) answers += w.Ads()->IsGoodToShowOffer() ? 'T' : 'f';
    EXPECT_EQ(answers, "ffffffTTT");
    EXPECT_EQ(w.Ads()->m_NumberShowOffer, 0);
    // Takes 2 from 0, which closes the gate again.
    w.Ads()->ConsumeNumberShowOffer(2);
    EXPECT_FALSE(w.Ads()->IsGoodToShowOffer());
    EXPECT_EQ(w.Ads()->m_NumberShowOffer, -2) << "a negative counter stays as it is";
}

TEST(AdManager, ASecondManagerRemovesItself) {
    AdsWorld w;
    w.Boot();
    AdsManager* first = w.Ads();
    // The Ref turns false once its object is destroyed, where a plain pointer would dangle.
    zq::Ref<AdsManager> second = zq::SceneObject::Create("AdsManager 2")->Add<AdsManager>();
    EXPECT_FALSE(second);
    EXPECT_EQ(w.Ads(), first);
    // The second manager's removal must not take the first one's set-up with it.
    EXPECT_NE(first->m_InterstitialAdsConfig, nullptr);
    EXPECT_EQ(w.CountLog("Use mediation platform =============== MEDIATION_SDK"), 1u);
    w.Run(1.2);
    EXPECT_TRUE(first->IsInterstitialAdLoaded());
}

TEST(AdManager, TheBannerShowsAndATapDisplaysItAgain) {
    AdsWorld w;
    w.Boot();
    w.Run(1.2);
    w.Ads()->ShowBannerAds();
    w.Ads()->HideBannerAds();
    EXPECT_TRUE(w.Sdk().IsBannerDisplayed()) << "hiding the banner changes nothing";
    w.Sdk().TapBanner();
    w.Run(0.1);
    auto ops = w.AdOps("banner");
    // One from ShowBannerAds and one from the tap; HideBannerAds adds none.
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "show"), 2);
    EXPECT_TRUE(w.Logged("BannerAdClickedEvent"));
}

TEST(AdManager, WithoutAControllerNothingLoadsAndNothingBreaks) {
    AdsWorld w;
    // Boot is not called here, as it would bring a controller; the scene gets only what the
    // manager is tested with.
    zq::SceneObject::Create("EventManager")->Add<game::EventManager>();
    AdsManager* ads = zq::SceneObject::Create("AdsManager")->Add<AdsManager>();
    EXPECT_EQ(w.trace.Count("log", {{"text",
                                     "AdsManager: m_MediationSdkController is not set on AdsManager; no advert "
                                     "will load or show"}}),
              1u);
    ads->ShowInterstitial({}, {});
    ads->ShowRewardVideo({});
    ads->ResetAdsLoadingCooldown();
    // Longer than the reload delay of about five seconds, so a timer running out without a
    // controller falls within it.
    w.Run(6);
    EXPECT_FALSE(ads->IsInterstitialAdLoaded());
    EXPECT_FALSE(game::RewardAdsManager::Instance()->ShowInterstitial({}, {}, true));
}
