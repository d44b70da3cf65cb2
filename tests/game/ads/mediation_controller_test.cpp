/*
 * Plays rewarded videos and interstitials in a simulated ad world and checks what reaches the
 * game: callbacks, log lines, analytics, the loading cover and game time. A test builds a world
 * with its own ad settings, boots it, lets time pass, shows an advert and then compares traces
 * with what the callbacks recorded. Boot has to come first, and time must pass before a show,
 * because loading and the opening interstitial delay both take time. Frame numbers from the trace
 * are compared with those taken inside callbacks to pin the order of events.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "tests/support/AdsWorld.h"

using adstest::AdsWorld;
using game::WatchVideoRewardType;

namespace {

// A rescue paid by a video: what the game sees of the reward hand-over.
struct Rescue {
    // A count and not a flag, so that a reward paid twice is seen.
    int grants = 0;
    uint64_t grantFrame = 0;
    uint64_t closedFrame = 0;
};

// Shows one REVIVE video and runs on until the trace holds its close. The callback writes to the
// local r by reference, so a grant has to land before this returns.
Rescue WatchRescueVideo(AdsWorld& w) {
    Rescue r;
    w.Boot();
    EXPECT_TRUE(w.RunUntil([&] { return w.Rewards()->IsRewardAdsLoaded(); }, 3));
    zq::SceneObject* popup = zq::SceneObject::Create("PopupRescue");
    w.Rewards()->ShowRewardAds(WatchVideoRewardType::REVIVE, zq::Callback::Bound(popup, [&r, &w] {
                                   ++r.grants;
                                   r.grantFrame = w.E().FrameCount();
                               }));
    EXPECT_TRUE(w.RunUntil([&] { return w.trace.Count("ad", {{"format", "rewarded"}, {"op", "closed"}}) > 0; }, 30));
    r.closedFrame = w.trace.Find("ad", {{"format", "rewarded"}, {"op", "closed"}}).front()["frame"];
    // The grant is due one frame after the close; the longer run leaves time for a second one to
    // show up in the count.
    w.Run(2);
    return r;
}

}  // namespace

TEST(MediationController, TheRewardIsHandedOverOnceWhicheverEventComesFirst) {
    struct Case {
        const char* name;
        const char* platform;
        zq::Json ads;
        int grants;
        const char* queuedBy;  // the log line of the event that queued the reward, or none
        // Expected where the reward event came before the close and where the video was cut short;
        // false where the close itself queues the reward.
        bool closeFoundNoCallback;
    };
    const std::vector<Case> cases = {
        {"reward then close", "android", {}, 1, "Watch video Success Callback!", true},
        {"reward then close on iOS", "ios", {}, 1, "Watch video Success Callback!", true},
        {"close then reward", "android", {{"reward_after_close", true}}, 1, "Do Callback Success", false},
        {"ended but no reward event", "android", {{"reward", false}}, 1, "Do Callback Success", false},
        {"closed early", "android", {{"early_close", true}}, 0, nullptr, true},
        {"a platform without device rewards waits for the close", "headless", {}, 1, "Do Callback Success", false},
        {"a desktop closed early", "desktop", {{"early_close", true}}, 0, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so the log counts below start from nothing.
        AdsWorld w(zq::Json{{"ads", c.ads}}, c.platform);
        const Rescue r = WatchRescueVideo(w);
        EXPECT_EQ(r.grants, c.grants);
        // Both lines are counted, so a reward queued by both events fails here. Close then reward,
        // for instance, expects 0 of the first line and 1 of the second. The null test on queuedBy
        // must come before the comparison, since a string cannot be compared with a null pointer.
        for (const char* line : {"Watch video Success Callback!", "Do Callback Success"})
            EXPECT_EQ(w.CountLog(line), c.queuedBy && std::string(line) == c.queuedBy ? 1u : 0u) << line;
        EXPECT_EQ(w.Logged("Don't have any callback"), c.closeFoundNoCallback);
        // Without a grant grantFrame is still 0 and there is nothing to compare.
        if (c.grants) {
            // Through the next-frame queue: in the first game frame after the app came back.
            EXPECT_EQ(r.grantFrame, r.closedFrame + 1);
        }
        EXPECT_EQ(w.trace.Count("analytics", {{"name", "ads_reward_show_succeed"}, {"params", {{"type", "REVIVE"}}}}),
                  static_cast<size_t>(c.grants));
        // The ad manager heard the close either way: a new video was asked for and the timer set.
        EXPECT_EQ(w.CountLog("MediationSdkController RequestRewardVideoAd"), 1u);
    }
}

// Searches the whole text of each trace event, so the id would be found under whatever key it was
// written.
TEST(MediationController, TheAdvertisingIdIsReadButNeverLoggedOrTraced) {
    AdsWorld w;
    w.Boot();
    w.Run(3);
    EXPECT_TRUE(w.Logged("Advertising id: read (withheld from the log)"));
    const std::string id = w.Sdk().AdvertisingId();
    // An empty id would be found at position 0 of every string and fail the loop for the wrong
    // reason.
    ASSERT_FALSE(id.empty());
    for (auto& e : w.trace.Events()) EXPECT_EQ(e.dump().find(id), std::string::npos) << e.dump();
}

TEST(MediationController, AShownInterstitialPausesTheGameUntilItCloses) {
    AdsWorld w(zq::Json{{"ads", {{"interstitial_seconds", 4}}}});
    w.Boot();
    // Past the opening fifteen seconds, in which an interstitial is refused.
    w.Run(15.5);
    int closes = 0, successes = 0;
    uint64_t closeFrame = 0;
    zq::SceneObject* level = zq::SceneObject::Create("Level");
    ASSERT_TRUE(w.Rewards()->ShowInterstitial(zq::Callback::Bound(level,
                                                                  [&] {
                                                                      ++closes;
                                                                      closeFrame = w.E().FrameCount();
                                                                  }),
                                              zq::Callback::Bound(level, [&] { ++successes; })));
    const double gameTime = w.E().GameTime();
    // The advert lasts 4 seconds: at 3.9 it is still up, and the 0.2 run below takes it to 4.1,
    // past its close.
    w.Run(3.9);
    EXPECT_TRUE(w.Sdk().IsShowingFullScreen());
    EXPECT_NEAR(w.E().GameTime(), gameTime, 1e-9) << "game time stands still behind the advert";
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(closes, 0);
    w.Run(0.2);
    EXPECT_FALSE(w.Sdk().IsShowingFullScreen());
    EXPECT_EQ(closes, 1);
    const uint64_t closedFrame = w.trace.Find("ad", {{"format", "interstitial"}, {"op", "closed"}}).front()["frame"];
    EXPECT_EQ(closeFrame, closedFrame + 1);
    // The exact list also pins how often the cover is taken away: one turn-on is followed by three
    // turn-offs.
    EXPECT_EQ(w.loading,
              (std::vector<std::string>{"TurnOnLoading", "TurnOffLoading", "TurnOffLoading", "TurnOffLoading"}));
    // Time for the next interstitial to be requested and loaded, which gives the last two entries
    // of the list below.
    w.Run(1.2);
    auto ops = w.AdOps("interstitial");
    // Drops the operations of the first load. If no show was traced, the range is empty and the
    // comparison fails.
    auto from = std::find(ops.begin(), ops.end(), "show");
    EXPECT_EQ(
        std::vector<std::string>(from, ops.end()),
        (std::vector<std::string>{"show", "pause", "opened", "show_succeeded", "resume", "closed", "load", "loaded"}));
}

TEST(MediationController, AFailedInterstitialShowOnlyTakesTheCoverAway) {
    AdsWorld w(zq::Json{{"ads", {{"show_fails", true}}}});
    w.Boot();
    w.Run(15.5);
    int calls = 0;
    zq::SceneObject* level = zq::SceneObject::Create("Level");
    // One counter serves as both callbacks, so a call to either is noticed.
    auto count = zq::Callback::Bound(level, [&] { ++calls; });
    // Taken before the show because booting has already made requests; the failure must add none.
    const size_t requests = w.CountLog("MediationSdkController RequestInterstitialAd");
    // True here means that the show was started, not that an advert appeared: the failure is
    // reported later.
    EXPECT_TRUE(w.Rewards()->ShowInterstitial(count, count));
    const double gameTime = w.E().GameTime();
    w.Run(8);
    EXPECT_EQ(w.loading, (std::vector<std::string>{"TurnOnLoading", "TurnOffLoading"}));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(w.CountLog("MediationSdkController RequestInterstitialAd"), requests);
    EXPECT_EQ(w.Ads()->m_AdsLoadingCooldown, 0);
    EXPECT_EQ(w.AdOps("interstitial").back(), "show_failed");
    // Of the 8 seconds run, more than 7 must count as game time, which leaves a little slack and
    // still rules out a pause.
    EXPECT_GT(w.E().GameTime(), gameTime + 7) << "a failed show never pauses the game";
}
