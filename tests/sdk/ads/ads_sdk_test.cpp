/*
 * Drives the advert SDK through loading, showing, failing and closing adverts and checks the order
 * in which it reports them. The outcome of a load or show call reaches subscribers during a later
 * TickDevice, so the tests advance time with Device or a single tick before they look for it. Two
 * records are compared: heard, filled by the callbacks that Listen subscribes, and the engine
 * trace, read through AdOps. AdsSdk and ServiceConfig are shared by all the tests, so the fixture
 * resets the one and reloads the other each time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "sdk/ads/AdsSdk.h"
#include "sdk/core/ServiceConfig.h"
#include "tests/support/TestSupport.h"

using sdk::AdFormat;
using sdk::AdsSdk;
using sdk::ServiceConfig;

namespace {

constexpr double kTick = 1.0 / 60.0;

// The SDK object outlives a test, so it is reset on both sides of one. The destructor body runs
// before fx is destroyed, which means the reset still finds the engine fixture alive.
struct AdsSdkTest : ::testing::Test {
    zqtest::EngineFixture fx;
    AdsSdk& ads = AdsSdk::Get();
    std::vector<std::string> heard;

    AdsSdkTest() {
        ads.Reset();
        Configure({});
    }
    ~AdsSdkTest() override { ads.Reset(); }

    // The stand-in's values as a test wants them; everything else at its default.
    void Configure(const zq::Json& adsSection, uint64_t seed = 1) {
        ServiceConfig::Get().LoadJson({{"ads", adsSection}});
        ServiceConfig::Get().Seed(seed);
    }

    // Appends one entry per event to heard, with the error code or the reward after a colon where
    // there is one. Events from before the call are not recorded.
    void Listen() {
        auto& ev = ads.Events();
        // The name is captured as a pointer, which holds because string literals are passed; the
        // captured fixture must still exist whenever an event fires.
        auto note = [this](const char* name) { return [this, name] { heard.push_back(name); }; };
        auto noteError = [this](const char* name) {
            return [this, name](const sdk::AdError& e) {
                heard.push_back(std::string(name) + ":" + std::to_string(e.code));
            };
        };
        ev.InterstitialReady.Subscribe(note("inter.ready"));
        ev.InterstitialLoadFailed.Subscribe(noteError("inter.load_failed"));
        ev.InterstitialOpened.Subscribe(note("inter.opened"));
        ev.InterstitialShowSucceeded.Subscribe(note("inter.show_succeeded"));
        ev.InterstitialShowFailed.Subscribe(noteError("inter.show_failed"));
        ev.InterstitialClosed.Subscribe(note("inter.closed"));
        ev.RewardedOpened.Subscribe(note("video.opened"));
        ev.RewardedStarted.Subscribe(note("video.started"));
        ev.RewardedEnded.Subscribe(note("video.ended"));
        ev.RewardedRewarded.Subscribe([this](const sdk::AdPlacement& p) {
            heard.push_back("video.rewarded:" + p.rewardName + "x" + std::to_string(p.rewardAmount));
        });
        ev.RewardedClosed.Subscribe(note("video.closed"));
        ev.RewardedShowFailed.Subscribe(noteError("video.show_failed"));
        ev.BannerLoaded.Subscribe(note("banner.loaded"));
        ev.BannerLoadFailed.Subscribe(noteError("banner.load_failed"));
        ev.BannerClicked.Subscribe(note("banner.clicked"));
        ads.ApplicationPaused().Subscribe(
            [this](const bool& paused) { heard.push_back(paused ? "app.paused" : "app.resumed"); });
    }

    void InitAll() { ads.Init("app-key", {AdFormat::Rewarded, AdFormat::Interstitial, AdFormat::Banner}); }

    // Device time passes in frames, as the app's device loop runs it.
    void Device(double seconds) {
        // Adding 0.5 rounds to the nearest tick: 1.1 seconds make 66 ticks, even if the division
        // lands just below 66.
        const int n = static_cast<int>(seconds / kTick + 0.5);
        for (int i = 0; i < n; ++i) ads.TickDevice(kTick);
    }

    std::vector<std::string> AdOps(const char* format) const {
        std::vector<std::string> ops;
        for (auto& e : fx.trace.Find("ad", {{"format", format}})) ops.push_back(e["op"]);
        return ops;
    }
};

}  // namespace

TEST_F(AdsSdkTest, RewardedVideosLoadByThemselvesOtherFormatsOnlyWhenAsked) {
    Listen();
    InitAll();
    Device(1.1);
    EXPECT_TRUE(ads.IsRewardedVideoAvailable());
    EXPECT_FALSE(ads.IsInterstitialReady());
    EXPECT_FALSE(ads.IsBannerLoaded());

    ads.LoadInterstitial();
    ads.LoadBanner(sdk::BannerSize::Standard, sdk::BannerPosition::Bottom);
    Device(1.1);
    EXPECT_TRUE(ads.IsInterstitialReady());
    EXPECT_TRUE(ads.IsBannerLoaded());
    // There is no entry for the rewarded load, because Listen subscribes to no event for it.
    EXPECT_EQ(heard, (std::vector<std::string>{"inter.ready", "banner.loaded"}));
}

TEST_F(AdsSdkTest, LoadsAskedForBeforeInitialisationStartThere) {
    Listen();
    ads.LoadInterstitial();
    // Five seconds would be ample for a load, so the silence shows that the request is waiting for
    // Init.
    Device(5);
    EXPECT_FALSE(ads.IsInterstitialReady());
    EXPECT_TRUE(heard.empty());
    InitAll();
    Device(1.1);
    EXPECT_TRUE(ads.IsInterstitialReady());
    EXPECT_EQ(heard, (std::vector<std::string>{"inter.ready"}));
}

TEST_F(AdsSdkTest, LatencyAndFillComeFromTheConfiguration) {
    Configure({{"latency", 2.0}, {"fill", 0}});
    Listen();
    InitAll();
    ads.LoadInterstitial();
    // With a latency of 2 seconds nothing may arrive by 1.9; the next 0.15 seconds bring the clock
    // to 2.05 and the load ends, in a failure because fill 0 lets none succeed.
    Device(1.9);
    EXPECT_TRUE(heard.empty());
    Device(0.15);
    EXPECT_EQ(heard, (std::vector<std::string>{"inter.load_failed:" + std::to_string(sdk::AdErrorCode::NoFill)}));
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());
    EXPECT_EQ(AdOps("rewarded"), (std::vector<std::string>{"load", "load_failed"}));

    // A changed value counts from now on: the next load fills.
    std::string why;
    ASSERT_TRUE(ServiceConfig::Get().Set("ads.fill", "1", why));
    heard.clear();
    ads.LoadInterstitial();
    Device(2.05);
    EXPECT_EQ(heard, (std::vector<std::string>{"inter.ready"}));
}

TEST_F(AdsSdkTest, AFailedRewardedLoadIsRetriedByTheSdk) {
    Configure({{"fill", 0}, {"retry_seconds", 10}});
    InitAll();
    Device(1.1);
    EXPECT_EQ(AdOps("rewarded"), (std::vector<std::string>{"load", "load_failed"}));
    std::string why;
    ASSERT_TRUE(ServiceConfig::Get().Set("ads.fill", "1", why));
    // The first load failed within 1.1 seconds and the retry waits 10 more, so at 10.1 seconds no
    // video is there yet; at 12.2 both the wait and the second load are over.
    Device(9);
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());
    Device(2.1);
    EXPECT_TRUE(ads.IsRewardedVideoAvailable());
}

TEST_F(AdsSdkTest, FillDrawsRepeatForASeed) {
    auto run = [this](uint64_t seed) {
        ads.Reset();
        // Zero latency lets each load be decided by the one tick that follows it in the loop.
        Configure({{"fill", 0.5}, {"latency", 0}}, seed);
        InitAll();
        std::string outcomes;
        for (int i = 0; i < 24; ++i) {
            ads.LoadInterstitial();
            ads.TickDevice(kTick);
            outcomes += ads.IsInterstitialReady() ? '1' : '0';
            if (ads.IsInterstitialReady()) {
                ads.ShowInterstitial();  // uses it up
                Device(6);
            }
        }
        return outcomes;
    };
    const std::string first = run(42);
    EXPECT_EQ(run(42), first);
    // Both outcomes must occur, otherwise a draw that gives the same result every time would pass
    // the comparison above.
    EXPECT_NE(first.find('1'), std::string::npos);
    EXPECT_NE(first.find('0'), std::string::npos);
}

TEST_F(AdsSdkTest, AnInterstitialOpensSucceedsAndClosesOnTheDeviceClock) {
    Configure({{"interstitial_seconds", 3}});
    Listen();
    InitAll();
    ads.LoadInterstitial();
    Device(1.1);
    heard.clear();

    ads.ShowInterstitial();
    EXPECT_TRUE(heard.empty()) << "nothing is reported from inside the call";
    EXPECT_FALSE(ads.IsInterstitialReady()) << "a shown advert is used up";
    ads.TickDevice(kTick);
    EXPECT_TRUE(ads.IsShowingFullScreen());
    EXPECT_EQ(heard, (std::vector<std::string>{"app.paused", "inter.opened", "inter.show_succeeded"}));
    // Counting from the show call, 1 + 174 ticks are about 2.92 seconds, still inside the 3
    // configured; six more make 181 ticks, past the 180 at which the 3 seconds are up.
    Device(2.9);
    EXPECT_TRUE(ads.IsShowingFullScreen());
    Device(0.1);
    EXPECT_FALSE(ads.IsShowingFullScreen());
    EXPECT_EQ(heard, (std::vector<std::string>{"app.paused", "inter.opened", "inter.show_succeeded", "app.resumed",
                                               "inter.closed"}));
    EXPECT_EQ(AdOps("interstitial"),
              (std::vector<std::string>{"load", "loaded", "show", "opened", "show_succeeded", "closed"}));
    EXPECT_FALSE(ads.IsInterstitialReady()) << "interstitials are not reloaded by the SDK";
}

TEST_F(AdsSdkTest, RewardedVideoEventOrders) {
    struct Case {
        const char* name;
        zq::Json config;
        std::vector<std::string> events;
        // Seconds from the show call until the video leaves the screen: 16 when it runs to its
        // end, or early_close_seconds when it is cut short.
        double closesAfter;
    };
    const std::vector<Case> cases = {
        {"watched",
         {},
         {"video.opened", "video.started", "video.ended", "video.rewarded:rewardx1", "video.closed"},
         16},
        {"no reward event", {{"reward", false}}, {"video.opened", "video.started", "video.ended", "video.closed"}, 16},
        {"reward after close",
         {{"reward_after_close", true}},
         {"video.opened", "video.started", "video.ended", "video.closed", "video.rewarded:rewardx1"},
         16},
        {"closed early",
         {{"early_close", true}, {"early_close_seconds", 4}},
         {"video.opened", "video.started", "video.closed"},
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ads.Reset();
        heard.clear();
        Configure(c.config);
        InitAll();
        Device(1.1);
        ASSERT_TRUE(ads.IsRewardedVideoAvailable());
        Listen();
        ads.ShowRewardedVideo();
        EXPECT_FALSE(ads.IsRewardedVideoAvailable());
        // Brackets the close: for 16 seconds the video must be up at 15.9 and gone at 16.05, by
        // which time a reward that follows the close must have arrived too.
        Device(c.closesAfter - 0.1);
        EXPECT_TRUE(ads.IsShowingFullScreen());
        Device(0.15);
        EXPECT_FALSE(ads.IsShowingFullScreen());
        std::vector<std::string> videoEvents;
        // Calling rfind with position 0 tests for the prefix, which leaves out the app.paused and
        // app.resumed entries.
        for (auto& h : heard)
            if (h.rfind("video.", 0) == 0) videoEvents.push_back(h);
        EXPECT_EQ(videoEvents, c.events);
        // The next one loads by itself once this one has closed.
        Device(1.1);
        EXPECT_TRUE(ads.IsRewardedVideoAvailable());
    }
}

TEST_F(AdsSdkTest, ShowFailuresArriveAtTheNextTickAndUseNothingUp) {
    Listen();
    InitAll();
    ads.ShowInterstitial();  // none loaded
    EXPECT_TRUE(heard.empty());
    ads.TickDevice(kTick);
    EXPECT_EQ(heard, (std::vector<std::string>{"inter.show_failed:" + std::to_string(sdk::AdErrorCode::NotReady)}));

    ads.LoadInterstitial();
    Device(1.1);
    heard.clear();
    std::string why;
    // Set only after both adverts have loaded, so that the failures below can be shown to leave
    // them ready for another try.
    ASSERT_TRUE(ServiceConfig::Get().Set("ads.show_fails", "true", why));
    ads.ShowInterstitial();
    ads.ShowRewardedVideo();
    ads.TickDevice(kTick);
    const std::string failed = std::to_string(sdk::AdErrorCode::ShowFailed);
    EXPECT_EQ(heard, (std::vector<std::string>{"inter.show_failed:" + failed, "video.show_failed:" + failed}));
    EXPECT_FALSE(ads.IsShowingFullScreen());
    EXPECT_TRUE(ads.IsInterstitialReady());
    EXPECT_TRUE(ads.IsRewardedVideoAvailable());

    ASSERT_TRUE(ServiceConfig::Get().Set("ads.show_fails", "false", why));
    heard.clear();
    ads.ShowRewardedVideo();
    // The video has not opened yet, as no tick has passed, but the interstitial is already
    // refused; its error follows the video's opening events in the same tick.
    ads.ShowInterstitial();  // one full-screen advert at a time
    ads.TickDevice(kTick);
    EXPECT_EQ(heard,
              (std::vector<std::string>{"app.paused", "video.opened", "video.started",
                                        "inter.show_failed:" + std::to_string(sdk::AdErrorCode::AlreadyShowing)}));
}

TEST_F(AdsSdkTest, PauseAndResumeFromTheAppAreTraced) {
    InitAll();
    Device(1.1);
    ads.ShowRewardedVideo();
    ads.SetApplicationPaused(true);
    EXPECT_TRUE(ads.IsApplicationPaused());
    ads.SetApplicationPaused(false);
    auto ops = AdOps("rewarded");
    // Guards the end() - 2 below, which needs at least two entries; earlier ones stem from loading
    // and showing the video.
    ASSERT_GE(ops.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(ops.end() - 2, ops.end()), (std::vector<std::string>{"pause", "resume"}));
}

TEST_F(AdsSdkTest, ASubscriberWhoseOwnerIsGoneIsSkipped) {
    auto* owner = zq::SceneObject::Create("Listener");
    int calls = 0;
    ads.Events().InterstitialReady.Subscribe(owner, [&] { ++calls; });
    InitAll();
    ads.LoadInterstitial();
    // Destroyed between the request and the tick that would deliver its result, so the event finds
    // a subscriber without an owner; it must skip the callback and also drop the entry from its
    // list.
    owner->Destroy();
    Device(1.1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ads.Events().InterstitialReady.SubscriberCount(), 0u);
}

TEST_F(AdsSdkTest, ATappedBannerReportsTheClick) {
    Listen();
    InitAll();
    ads.LoadBanner(sdk::BannerSize::Standard, sdk::BannerPosition::Bottom);
    ads.TapBanner();  // not on screen yet
    Device(1.1);
    ads.DisplayBanner();
    EXPECT_TRUE(ads.IsBannerDisplayed());
    ads.TapBanner();
    ads.TickDevice(kTick);
    // One click only: the tap before DisplayBanner counted for nothing, and the second is reported
    // at the tick after it.
    EXPECT_EQ(heard, (std::vector<std::string>{"banner.loaded", "banner.clicked"}));
}

TEST_F(AdsSdkTest, AnEmptyApplicationKeyIsRefused) {
    ads.Init("", {AdFormat::Rewarded});
    // Longer than the 1.1 seconds in which a video loads by itself in the other tests, so its
    // absence means that the refused Init started no load.
    Device(2);
    EXPECT_FALSE(ads.IsInitialised());
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());
    EXPECT_EQ(fx.trace.Count("ad.init", {{"ok", false}}), 1u);
}
