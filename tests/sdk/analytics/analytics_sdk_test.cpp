/*
 * Checks what analytics calls leave behind by comparing the engine's trace events with the lines
 * of analytics.jsonl in the data directory. Both tests load the process-wide service configuration
 * before they build an EngineFixture, then log through the AnalyticsSdk singleton and read the
 * fixture's trace. The second one turns the service into a failing one through that configuration.
 */
#include <gtest/gtest.h>

#include "sdk/analytics/AnalyticsSdk.h"
#include "sdk/core/ServiceConfig.h"
#include "tests/support/TestSupport.h"

using sdk::AnalyticsParameter;
using sdk::AnalyticsSdk;

TEST(AnalyticsSdkTest, EventsGoToTheTraceAndTheDataDirWithTextValues) {
    sdk::ServiceConfig::Get().LoadJson(sdk::Json::object());
    zqtest::EngineFixture fx(ZQ_ASSETS_DIR, /*persistent=*/true);
    AnalyticsSdk& a = AnalyticsSdk::Get();
    a.LogEvent("plain");
    // Numbers must come out as text: the integer 3 is expected as "3", and 0.1 as "0.1" rather
    // than a longer expansion of the double.
    a.LogEvent("count", "n", int64_t{3});
    a.LogEvent("ratio", "r", 0.1);
    a.LogEvent("listed", {AnalyticsParameter("level", "3.2"), AnalyticsParameter("try", 2)});
    a.SetUserProperty("skin", "body/basic");

    EXPECT_EQ(fx.trace.Count("analytics", {{"name", "plain"}, {"params", sdk::Json::object()}}), 1u);
    EXPECT_EQ(fx.trace.Count("analytics", {{"name", "count"}, {"params", {{"n", "3"}}}}), 1u);
    EXPECT_EQ(fx.trace.Count("analytics", {{"name", "ratio"}, {"params", {{"r", "0.1"}}}}), 1u);
    EXPECT_EQ(fx.trace.Count("analytics", {{"name", "listed"}, {"params", {{"level", "3.2"}, {"try", "2"}}}}), 1u);
    // The whole file is compared, so the order of the calls and the newline after the last record
    // count too.
    EXPECT_EQ(zqtest::ReadFile(fx.data.Path() / "analytics.jsonl"),
              "{\"name\":\"plain\",\"params\":{}}\n"
              "{\"name\":\"count\",\"params\":{\"n\":\"3\"}}\n"
              "{\"name\":\"ratio\",\"params\":{\"r\":\"0.1\"}}\n"
              "{\"name\":\"listed\",\"params\":{\"level\":\"3.2\",\"try\":\"2\"}}\n"
              "{\"property\":\"skin\",\"value\":\"body/basic\"}\n");
}

TEST(AnalyticsSdkTest, ABrokenServiceThrowsAndRecordsNothing) {
    sdk::ServiceConfig::Get().LoadJson({{"analytics", {{"fail", true}}}});
    zqtest::EngineFixture fx;
    EXPECT_THROW(AnalyticsSdk::Get().LogEvent("x"), sdk::AnalyticsError);
    EXPECT_THROW(AnalyticsSdk::Get().SetUserProperty("p", "v"), sdk::AnalyticsError);
    EXPECT_EQ(fx.trace.Count("analytics"), 0u);
    // The configuration outlives this test, so the failure switch has to be taken out again for
    // whatever runs next.
    sdk::ServiceConfig::Get().LoadJson(sdk::Json::object());
}
