/*
 * Drives the analytics facade and the event logger, then compares what reached the trace with
 * exact text. The test of the facade's operations and that of the doubled rescue video go through
 * StartReady() first, since events sent before the cloud's dependency check succeeds are dropped.
 * The logger tests start no cloud object and call the logger directly, with the service answering
 * or made to fail. One more test follows which facade object Instance() returns as objects come
 * and go.
 */
#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "game/services/AnalyticsEventLogger.h"

using game::AnalysticManager;
using game::WatchVideoRewardType;
using servicestest::ServicesTest;

namespace {

struct AnalyticsTest : ServicesTest {
    // The half second is just what the dependency check takes. A failed ASSERT here leaves only
    // this helper, and the calling test still runs on.
    void StartReady() {
        StartServices();
        Device(0.5);
        ASSERT_TRUE(game::CloudServicesManager::Instance()->IsLoaded);
    }
};

}  // namespace

TEST_F(AnalyticsTest, EveryFacadeOperationSendsItsEventWithTextParameters) {
    StartReady();
    AnalysticManager* a = AnalysticManager::Instance();
    // Level 12, situation 3 is sent as "12.3" for a play but as "12_3" for a win or a loss; the
    // expected strings hold both separators.
    a->LogPlaySituation(12, 3);
    a->LogWinSituation(12, 3);
    a->LogLoseSituation(12, 3);
    a->LogAdsInterClickShow();
    a->LogAdsInterShowFail();
    a->LogShowInterstital();
    a->LogWatchVideo(WatchVideoRewardType::REVIVE);
    a->LogWatchVideo(WatchVideoRewardType::NONE);
    EXPECT_EQ(AnalyticsEvents(), (std::vector<std::string>{
                                     R"(play_level {"level":"12.3"})",
                                     R"(win_level {"level":"12_3"})",
                                     R"(lose_level {"level":"12_3"})",
                                     "ads_inter_click_show {}",
                                     "ads_inter_show_fail {}",
                                     "ads_inters_show_succeed {}",
                                     R"(ads_reward_show_succeed {"type":"REVIVE"})",
                                     R"(ads_reward_show_succeed {"type":"NONE"})",
                                 }));
    // Only the play writes a log line.
    std::vector<std::string> facadeLines;
    // Keeps the lines that begin with "Log ", which leaves out start-up lines such as "Start
    // Config".
    for (auto& l : LogLines())
        if (l.rfind("Log ", 0) == 0) facadeLines.push_back(l);
    EXPECT_EQ(facadeLines, (std::vector<std::string>{"Log Play Level 12 Sit 3"}));
}

TEST_F(AnalyticsTest, AWatchedRescueVideoIsCountedTwice) {
    // The rescue popup's success handler and the reward manager's success callback each log it.
    StartReady();
    AnalysticManager::Instance()->LogWatchVideo(WatchVideoRewardType::REVIVE);
    AnalysticManager::Instance()->LogWatchVideo(WatchVideoRewardType::REVIVE);
    EXPECT_EQ(fx().trace.Count("analytics", {{"name", "ads_reward_show_succeed"}, {"params", {{"type", "REVIVE"}}}}),
              2u);
}

TEST_F(AnalyticsTest, TheFacadeMakesItsOwnObjectOnFirstUseAndAnyLaterOneReplacesIt) {
    AnalysticManager* made = AnalysticManager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Object().Name(), "Analystic Manager");
    EXPECT_EQ(made->Object().GetScene(), &fx().E().PersistentScene());
    EXPECT_EQ(AnalysticManager::Instance(), made);
    // The newcomer takes over Instance() while the first object is still alive.
    auto* placed = zq::SceneObject::Create("From the scene")->Add<AnalysticManager>();
    EXPECT_EQ(AnalysticManager::Instance(), placed);
    // Both have to go: a surviving one could satisfy the last check without a new object being
    // made.
    made->Object().Destroy();
    placed->Object().Destroy();
    EXPECT_NE(AnalysticManager::Instance(), nullptr) << "made again once none is left";
}

TEST_F(AnalyticsTest, TheLoggerKeepsTheServicesErrorsFromTheGame) {
    Restart();
    Set("analytics.fail", "true");
    // The setting is written as JSON, so a string brings its own quotes.
    Set("analytics.fail_text", "\"quota exceeded\"");
    game::AnalyticsEventLogger logger;
    EXPECT_NO_THROW({
        logger.LogEvent("list", {{"p", "v"}});
        logger.LogEvent("name only");
        logger.LogEvent("integer", "p", 5);
        logger.LogEvent("double", "p", 2.5);
        logger.SetUserProperty("p", "v");
        logger.LogPurchase(1.99, "EUR");
    });
    // The list and name-only forms say so; the others stay silent.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"EX quota exceeded", "EX quota exceeded"}));
    // Six calls were made, yet the failing service recorded no event.
    EXPECT_TRUE(AnalyticsEvents().empty());
}

TEST_F(AnalyticsTest, TheLoggerPassesEveryFormToTheService) {
    game::AnalyticsEventLogger logger;
    logger.LogEvent("integer", "p", 5);
    // 2 to the 40th does not fit in 32 bits, so a narrowing on the way would change the expected
    // 1099511627776.
    logger.LogEvent("wide", "p", int64_t{1} << 40);
    logger.LogEvent("double", "p", 2.5);
    logger.LogPurchase(1.99, "EUR");
    logger.SetUserProperty("favourite", "Rose");
    EXPECT_EQ(AnalyticsEvents(), (std::vector<std::string>{
                                     R"(integer {"p":"5"})",
                                     R"(wide {"p":"1099511627776"})",
                                     R"(double {"p":"2.5"})",
                                     R"(purchase {"currency":"EUR","value":"1.99"})",
                                 }));
    // A user property is traced apart from events, which is why the list above has four entries
    // for five calls.
    EXPECT_EQ(fx().trace.Count("analytics.property", {{"name", "favourite"}, {"value", "Rose"}}), 1u);
}
