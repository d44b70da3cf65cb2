/*
 * Checks when the reward manager lets an interstitial or a rewarded video through, and which
 * analytics, timers and callbacks follow. The pacing tests step game time to either side of a
 * limit, ask for an advert and compare the answer with the list of ads_ events. The interval comes
 * from the manager's own value, the remote defaults or a stored server value, so some tests start
 * several worlds on one installation directory. To blame a refusal on one rule, a test first makes
 * sure that the others would allow the show.
 */
#include <gtest/gtest.h>

#include "engine/scene/SceneObject.h"
#include "game/common/EventManager.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"
#include "tests/support/AdsWorld.h"

using adstest::AdsWorld;
using game::RewardAdsManager;
using game::WatchVideoRewardType;

namespace {

// Keeps the names that begin with ads_, in their traced order; rfind with position 0 matches at
// the start of the string only.
std::vector<std::string> AdsAnalytics(const AdsWorld& w) {
    std::vector<std::string> names;
    for (auto& n : w.Analytics())
        if (n.rfind("ads_", 0) == 0) names.push_back(n);
    return names;
}

using Names = std::vector<std::string>;

}  // namespace

TEST(InterstitialPacing, NoneInTheFirstFifteenSecondsAndNothingLogged) {
    AdsWorld w;
    w.Boot();
    w.Run(2);
    // With an advert ready, the refusals that follow can come from the timing alone.
    ASSERT_TRUE(w.Rewards()->IsInterstitialLoaded());
    for (double until : {2.0, 10.0, 14.9}) {
        // Runs just the time still missing, so the three tries fall at about 2, 10 and 14.9
        // seconds of game time.
        w.Run(until - w.E().GameTime());
        EXPECT_FALSE(w.Rewards()->ShowInterstitial({}, {})) << "at " << until << " s";
    }
    EXPECT_TRUE(AdsAnalytics(w).empty());
    EXPECT_TRUE(w.loading.empty());
    EXPECT_TRUE(w.Rewards()->IsOnCappingTime());

    // Brings game time to about 15.1, just over the limit.
    w.Run(0.2);
    EXPECT_FALSE(w.Rewards()->IsOnCappingTime());
    EXPECT_TRUE(w.Rewards()->ShowInterstitial({}, {}));
    EXPECT_EQ(AdsAnalytics(w), (Names{"ads_inter_click_show", "ads_inters_show_succeed"}));
    EXPECT_EQ(w.loading, (Names{"TurnOnLoading"}));
}

TEST(InterstitialPacing, LevelOneIsExemptBetweenItsFirstAndSecondPass) {
    AdsWorld w;
    w.Boot();
    auto* ingame = zq::SceneObject::Create("IngameManager")->Add<game::IngameManager>();
    ingame->SetEnabled(false);  // no level build: the test sets the level's progress itself
    auto* level = zq::SceneObject::Create("Level_1")->Add<game::Level>();
    level->SetEnabled(false);
    // Both ids are set to 1, on the level and on its manager, so that the two agree on which level
    // is being played.
    level->m_LevelID = ingame->m_LevelID = 1;
    ingame->m_CurrentLevel = level;
    // Past the opening fifteen seconds, so the refusals below are due to the level's progress and
    // not to the timer.
    w.Run(16);

    level->m_CurrentSitID = 1;  // the first situation has just been passed
    EXPECT_FALSE(w.Rewards()->ShowInterstitial({}, {}));
    EXPECT_FALSE(w.Rewards()->ShowInterstitial({}, {}, true)) << "not even when capping is skipped";
    EXPECT_TRUE(AdsAnalytics(w).empty());

    // Nothing but the situation number changes, which shows that the exemption ends there.
    level->m_CurrentSitID = 2;
    EXPECT_TRUE(w.Rewards()->ShowInterstitial({}, {}));
}

TEST(InterstitialPacing, AShownInterstitialStartsTheIntervalWhichSkippingIgnores) {
    AdsWorld w;
    w.Boot();
    w.Run(15.5);
    ASSERT_TRUE(w.Rewards()->ShowInterstitial({}, {}));
    EXPECT_EQ(w.Rewards()->m_CurrentInterstitialCooldownTime, 20) << "the remote default interval";
    // Waits for the advert to close and for the next one to load; otherwise the refusal below
    // could mean that none was ready.
    ASSERT_TRUE(w.RunUntil([&] { return !w.Sdk().IsShowingFullScreen() && w.Rewards()->IsInterstitialLoaded(); }, 10));
    const Names before = AdsAnalytics(w);

    EXPECT_FALSE(w.Rewards()->ShowInterstitial({}, {}));
    EXPECT_EQ(AdsAnalytics(w), before) << "refused by the interval without a log";
    EXPECT_TRUE(w.Rewards()->ShowInterstitial({}, {}, true));
    // The two more are the click and the success, as for an ordinary show.
    EXPECT_EQ(AdsAnalytics(w).size(), before.size() + 2);
}

// With a fill of 0 no request brings an advert, so the manager passes the pacing check and then
// finds nothing to show.
TEST(InterstitialPacing, WithNoneLoadedTheFailureIsLoggedAndTheTimerLeftAlone) {
    AdsWorld w(zq::Json{{"ads", {{"fill", 0}}}});
    w.Boot();
    w.Run(15.5);
    const double timer = w.Rewards()->m_CurrentInterstitialCooldownTime;
    // A timer that has run out proves that the interval is not what refuses the show.
    ASSERT_LE(timer, 0);
    EXPECT_FALSE(w.Rewards()->ShowInterstitial({}, {}));
    EXPECT_EQ(AdsAnalytics(w), (Names{"ads_inter_click_show", "ads_inter_show_fail"}));
    EXPECT_EQ(w.Rewards()->m_CurrentInterstitialCooldownTime, timer);
    EXPECT_TRUE(w.loading.empty());
    // The next chance tries again.
    EXPECT_FALSE(w.Rewards()->ShowInterstitial({}, {}));
    // Two tries with two events each, the click and the failure. Since the timer was not
    // restarted, the second try is not silenced by the interval.
    EXPECT_EQ(AdsAnalytics(w).size(), 4u);
}

TEST(InterstitialPacing, TheRemoteIntervalAppliesFromTheNextRestart) {
    // The value read when the fetch succeeds is the one active then: the defaults on a first start,
    // what the server held on a later one.
    zqtest::TempDir installation;
    const zq::Json server = {{"cloud", {{"remote", {{"key_inters", 30}}}}}};
    struct Case {
        const char* name;
        zq::Json services;
        double interval;
    };
    // The order of the cases matters, because they share one installation: the first start stores
    // the server's 30 and still uses the default 20, the second reads 30, and the third, whose
    // fetch fails, falls back to 15.
    const std::vector<Case> cases = {
        {"first start: remote default", server, 20},
        {"next start: the server's value", server, 30},
        {"fetch failed: own interval", {{"cloud", {{"fetch", {{"outcome", "failure"}}}}}}, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsWorld w(c.services, "android", installation.Path());
        w.Boot();
        w.Run(3);
        EXPECT_EQ(w.Rewards()->m_InterstitialCooldownTime, c.interval);
        // The timer began at 15 and has run for 3 seconds. A new interval is not applied to it,
        // but is used when the next show restarts it.
        EXPECT_NEAR(w.Rewards()->m_CurrentInterstitialCooldownTime, 12, 0.05) << "the running timer keeps its value";
        // Makes 15.5 seconds in all, enough for the running timer to end whichever interval was
        // read.
        w.Run(12.5);
        ASSERT_TRUE(w.Rewards()->ShowInterstitial({}, {}));
        EXPECT_EQ(w.Rewards()->m_CurrentInterstitialCooldownTime, c.interval);
    }
}

TEST(InterstitialPacing, ARemoteIntervalThatIsNoPositiveNumberKeepsTheCapping) {
    // Raw JSON texts: a string, zero and a negative number, which are all to be refused as an
    // interval.
    for (const char* remote : {R"("abc")", "0", "-5"}) {
        SCOPED_TRACE(remote);
        // The second start of an installation reads what the server held at the first.
        zqtest::TempDir installation;
        const zq::Json server = {{"cloud", {{"remote", {{"key_inters", zq::Json::parse(remote)}}}}}};
        {
            // Lives in a scope of its own, so this world is gone before the second one opens the
            // same directory.
            AdsWorld first(server, "android", installation.Path());
            first.Boot();
            first.Run(3);
        }
        AdsWorld w(server, "android", installation.Path());
        w.Boot();
        w.Run(3);
        EXPECT_EQ(w.Rewards()->m_InterstitialCooldownTime, 15);
        EXPECT_EQ(
            w.CountLog("Remote key_inters is not a positive number of seconds; the interstitial interval stays 15"),
            1u);
        w.Run(12.5);
        ASSERT_TRUE(w.Rewards()->ShowInterstitial({}, {}));
        // Taken after the successful show, so any event logged by a later refusal would make the
        // lists differ.
        const auto shown = AdsAnalytics(w);
        // Back from the advert, the next chances within the interval are refused without a word.
        ASSERT_TRUE(w.RunUntil([&] { return !w.Sdk().IsShowingFullScreen(); }));
        w.Run(1);
        // The step of the loop runs 2 seconds, so the tries fall about 1, 3 and 5 seconds after
        // the return, well within the fifteen.
        for (int i = 0; i < 3; ++i, w.Run(2)) EXPECT_FALSE(w.Rewards()->ShowInterstitial({}, {}));
        EXPECT_EQ(AdsAnalytics(w), shown);
    }
}

TEST(RewardedVideo, ARescueRequestWithoutAVideoOnlyRestartsTheCapping) {
    AdsWorld w(zq::Json{{"ads", {{"fill", 0}}}});
    w.Boot();
    w.Run(3);
    // The reload timer is noted here because the rescue request must leave it as it is.
    const double reload = w.Ads()->m_AdsLoadingCooldown;
    bool paid = false;
    zq::SceneObject* popup = zq::SceneObject::Create("PopupRescue");
    // Both callbacks set the same flag, so neither may run when there is no video.
    w.Rewards()->ShowRewardAds(WatchVideoRewardType::REVIVE, zq::Callback::Bound(popup, [&] { paid = true; }),
                               zq::Callback::Bound(popup, [&] { paid = true; }));
    // The capping restarts at the remote default of 20 although nothing was shown, which is why
    // the interstitial at the end is refused.
    EXPECT_EQ(w.Rewards()->m_CurrentInterstitialCooldownTime, 20);
    EXPECT_EQ(w.Ads()->m_AdsLoadingCooldown, reload);
    w.Run(1);
    EXPECT_FALSE(paid);
    EXPECT_FALSE(w.Logged("Start Show Reward"));
    // One load and its failure, both from the start: the rescue request asks for no further video.
    EXPECT_EQ(w.AdOps("rewarded"), (Names{"load", "load_failed"}));
    EXPECT_TRUE(AdsAnalytics(w).empty());
    EXPECT_FALSE(w.Rewards()->ShowInterstitial({}, {})) << "no interstitial right after a rescue request";
}

TEST(RewardedVideo, TheRewardedCooldownGatesAndAnnouncesItsEnd) {
    AdsWorld w;
    w.Boot();
    int bonus = 0;
    zq::SceneObject* listener = zq::SceneObject::Create("Bonus");
    game::EventManager::StartListening("CheckBonus", zq::Callback::Bound(listener, [&] { ++bonus; }));
    w.Rewards()->IgnoreReward();
    // Starts a rewarded cooldown of 2 seconds. The ignore time reads 0 afterwards, yet rewards are
    // still refused until the cooldown ends.
    w.Rewards()->Setup(2);
    EXPECT_EQ(w.Rewards()->GetIgnoreRewardTime(), 0);
    EXPECT_FALSE(w.Rewards()->IsGoodToShowReward());
    w.Run(1.9);
    EXPECT_EQ(bonus, 0);
    // 1.9 and 0.2 make 2.1 seconds, just past the end of the cooldown.
    w.Run(0.2);
    EXPECT_TRUE(w.Rewards()->IsGoodToShowReward());
    // Runs well beyond the end, so a manager that published in every later frame would be caught.
    w.Run(3);
    EXPECT_EQ(bonus, 1) << "published once, as the cooldown runs out";
}

// Uses the bare engine and not an ad world, so that the first call to Instance is the one that
// makes the manager.
TEST(RewardedVideo, TheManagerIsMadeOnFirstUseAndADuplicateRemovesItself) {
    zqtest::EngineFixture fx;
    zq::SceneObject::Create("EventManager")->Add<game::EventManager>();
    RewardAdsManager* made = RewardAdsManager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Object().Name(), "RewardAdsManager");
    EXPECT_EQ(RewardAdsManager::Instance(), made);
    // Held through a Ref, which tests false once the component has been removed; a plain pointer
    // could not tell.
    zq::Ref<RewardAdsManager> duplicate = zq::SceneObject::Create("Another")->Add<RewardAdsManager>();
    EXPECT_FALSE(duplicate);
    EXPECT_EQ(RewardAdsManager::Instance(), made);
    // One listener means that the duplicate left no subscription of its own behind.
    EXPECT_EQ(game::EventManager::Instance()->ListenerCount("UpdateRemoteConfigs"), 1u);
    EXPECT_FALSE(made->IsRewardAdsLoaded()) << "no ad manager: nothing is loaded";
}
