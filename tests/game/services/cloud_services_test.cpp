/*
 * Follows the cloud start-up on the device's clock: a dependency check of 0.5 s, a fetch of 1 s,
 * then the event "UpdateRemoteConfigs" and the applying of the fetched values. Tests start the
 * services, usually hang an IntervalReader on that event, let time pass with Device() and look at
 * the trace. They cover analytics before, after and without a successful check, each way a fetch
 * can end, and cloud objects that are doubled or destroyed early.
 */
#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "engine/core/Callback.h"
#include "game/core/Keys.h"

using game::AnalysticManager;
using game::CloudServicesManager;
using game::EventManager;
using servicestest::ServicesTest;

namespace {

// What the reward manager does on "UpdateRemoteConfigs": read "key_inters" as a double.
struct IntervalReader : zq::Behaviour {
    // Not owned; Reader() sets it before the listener is registered, because the callback reads it
    // unchecked.
    ServicesTest* test = nullptr;
    std::vector<double> read;
    // One call from the wrong place turns this false for good. It also stays true when no call
    // comes, so it means something only together with a check on `read`.
    bool onMainThreadInsideStep = true;
    void UpdateRemoteConfigs() {
        // Device() sets inStep only around the engine's step, so a callback run straight from the
        // cloud clock's tick, even on the main thread, would be caught here.
        onMainThreadInsideStep =
            onMainThreadInsideStep && test->inStep && std::this_thread::get_id() == test->mainThread;
        // Stores the value as it stands at the moment of the event; the length of the list then
        // tells how often the event came.
        read.push_back(
            CloudServicesManager::Instance()->GetConfigValue(game::Keys::key_remote_interstitial_time).AsDouble());
    }
};

struct CloudStartTest : ServicesTest {
    // Call it after StartServices(), which makes the event bus, and before the fetch lands at 1.5
    // s, or the event passes unheard.
    IntervalReader* Reader() {
        auto* r = zq::SceneObject::Create("Reader")->Add<IntervalReader>();
        r->test = this;
        EventManager::StartListening("UpdateRemoteConfigs",
                                     zq::Callback::Member(r, &IntervalReader::UpdateRemoteConfigs));
        return r;
    }
};

}  // namespace

TEST_F(CloudStartTest, EventsBeforeTheDependencyCheckSucceededAreDroppedNotQueued) {
    CloudServicesManager* cloud = StartServices();
    AnalysticManager::Instance()->LogPlaySituation(1, 1);
    // Only half of the check's time, so situations 1 and 2 both come too early; the next 0.5 s
    // brings the total to 0.75 s.
    Device(0.25);
    AnalysticManager::Instance()->LogPlaySituation(1, 2);
    EXPECT_FALSE(cloud->IsCloudReady());
    Device(0.5);  // the check (0.5 s) has succeeded
    EXPECT_TRUE(cloud->IsLoaded);
    AnalysticManager::Instance()->LogPlaySituation(1, 3);
    // Leaves time for held-back events to go out, if there were a queue.
    Device(3);
    EXPECT_EQ(AnalyticsEvents(), (std::vector<std::string>{R"(play_level {"level":"1.3"})"}));
    // The play itself is still written to the log every time.
    EXPECT_EQ(LogCount("Log Play Level 1 Sit 1"), 1u);
    EXPECT_EQ(LogCount("Log Play Level 1 Sit 2"), 1u);
}

TEST_F(CloudStartTest, WithoutACloudStartUpObjectEventsAreDropped) {
    // Only the event bus exists here. The facade makes its own object on first use, but no check
    // ever runs to let its events through.
    zq::SceneObject::Create("EventManager")->Add<EventManager>();
    AnalysticManager::Instance()->LogAdsInterClickShow();
    Device(3);
    EXPECT_TRUE(AnalyticsEvents().empty());
}

TEST_F(CloudStartTest, AFailedCheckSendsNoAnalyticsAndFetchesNothingForTheWholeRun) {
    for (const char* status :
         {"disabled", "invalid", "missing", "permission", "update-required", "updating", "other"}) {
        SCOPED_TRACE(status);
        // Each status needs a start of its own, as the check's outcome holds for the whole run.
        Restart();
        Set("cloud.dependencies", std::string("\"") + status + "\"");
        CloudServicesManager* cloud = StartServices();
        IntervalReader* reader = Reader();
        // Past the 0.5 s check, so the calls below meet a failed check and not one still under
        // way.
        Device(1);
        AnalysticManager::Instance()->LogPlaySituation(2, 1);
        AnalysticManager::Instance()->LogWatchVideo(game::WatchVideoRewardType::REVIVE);
        cloud->LogAnalyticsEvent("custom", "p", 1.5);
        cloud->SetUserProperty("p", "v");
        // Long enough for a full check and fetch to show up, should either be tried again.
        Device(10);
        EXPECT_FALSE(cloud->IsCloudReady());
        EXPECT_EQ(sdk::ToString(cloud->GetDependencyStatus()), status);
        EXPECT_TRUE(AnalyticsEvents().empty());
        EXPECT_EQ(fx().trace.Count("analytics.property"), 0u);
        EXPECT_TRUE(reader->read.empty()) << "UpdateRemoteConfigs must never come";
        EXPECT_EQ(fx().trace.Count("cloud", {{"op", "fetch"}}), 0u);
        EXPECT_EQ(fx().trace.Count("cloud", {{"op", "defaults"}}), 0u);
        EXPECT_EQ(LogCount(std::string("Could not resolve all cloud dependencies: ") + status), 1u);
    }
}

TEST_F(CloudStartTest, AFirstRunReadsTheDefaultIntervalOnUpdateRemoteConfigs) {
    Set("cloud.remote", R"({"key_inters": 35})");  // the server's value only becomes active later
    StartServices();
    IntervalReader* reader = Reader();
    Device(1.5);  // check 0.5 s, then fetch 1 s
    // The event comes when the fetch lands, before its values are applied, so the reader sees the
    // default 20 and not the server's 35.
    ASSERT_EQ(reader->read, (std::vector<double>{20}));
    EXPECT_TRUE(reader->onMainThreadInsideStep);
    Device(1);  // the fetch-and-apply has landed
    // The new value is there for whoever asks now, but no second event announces it.
    EXPECT_EQ(CloudServicesManager::Instance()->GetConfigValue("key_inters").AsDouble(), 35);
    EXPECT_EQ(reader->read.size(), 1u) << "published once per start";
}

TEST_F(CloudStartTest, FetchOutcomesAreLoggedAndOnlyASuccessPublishes) {
    // The first two fields are the settings given to the cloud service; `lines` is the log
    // expected in this order, and `published` stands for both the event and the apply.
    struct Case {
        const char* outcome;
        const char* reason;
        std::vector<std::string> lines;
        bool published;
    };
    // The end of the call and the last-fetch information are logged separately. The pending case
    // therefore reports a completed fetch and still publishes nothing, and an invalid failure has
    // no second line.
    const Case cases[] = {
        {"success",
         "error",
         {"Fetch completed successfully!", "Remote data loaded and ready (last fetch time 2025-01-01 00:00:01)."},
         true},
        {"failure", "throttled", {"Fetch encountered an error.", "Fetch throttled until 2025-01-01 01:00:01"}, false},
        {"failure", "error", {"Fetch encountered an error.", "Fetch failed for unknown reason"}, false},
        {"failure", "invalid", {"Fetch encountered an error."}, false},
        {"pending", "error", {"Fetch completed successfully!", "Latest Fetch call still pending."}, false},
        // Cancelled, and the last-fetch information is still looked at: nothing fetched yet.
        {"cancelled", "error", {"Fetch canceled.", "Latest Fetch call still pending."}, false},
        {"faulted", "error", {"Fetch encountered an error.", "Fetch failed for unknown reason"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.outcome) + "/" + c.reason);
        Restart();
        Set("cloud.fetch.outcome", std::string("\"") + c.outcome + "\"");
        Set("cloud.fetch.reason", std::string("\"") + c.reason + "\"");
        StartServices();
        IntervalReader* reader = Reader();
        Device(10);
        std::vector<std::string> lines;
        // Each cloud object writes "Start Config" when it starts, whatever the fetch does, so it
        // is left out of the comparison.
        for (auto& l : LogLines())
            if (l != "Start Config") lines.push_back(l);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(reader->read.size(), c.published ? 1u : 0u);
        EXPECT_EQ(fx().trace.Count("cloud", {{"op", "apply"}}), c.published ? 1u : 0u)
            << "no retry, no apply after a failure";
        EXPECT_TRUE(CloudServicesManager::Instance()->IsLoaded) << "a failed fetch leaves analytics on";
    }
}

TEST_F(CloudStartTest, RefusedDefaultsDoNotStopTheFetch) {
    Set("cloud.defaults_fail", "true");
    StartServices();
    IntervalReader* reader = Reader();
    Device(2);
    // Only the number of events is checked, not the value read, since the defaults that supply 20
    // were refused.
    EXPECT_EQ(reader->read.size(), 1u);
    AnalysticManager::Instance()->LogAdsInterShowFail();
    EXPECT_EQ(AnalyticsEvents(), (std::vector<std::string>{"ads_inter_show_fail {}"}));
}

TEST_F(CloudStartTest, EachCloudObjectStoresItselfWithoutACheckAndStartsItsOwnCheck) {
    CloudServicesManager* first = StartServices();
    // The second object takes over Instance() but does not remove the first, so two checks run
    // side by side and both must finish.
    auto* second = zq::SceneObject::Create("CloudServicesManager 2")->Add<CloudServicesManager>();
    EXPECT_EQ(CloudServicesManager::Instance(), second);
    EXPECT_FALSE(first->Object().IsDestroyed());
    EXPECT_EQ(LogCount("Start Config"), 2u);
    EXPECT_EQ(second->Object().GetScene(), &fx().E().PersistentScene());
    Device(2);
    EXPECT_TRUE(first->IsLoaded && second->IsLoaded);
}

TEST_F(CloudStartTest, ACheckThatEndsAfterItsObjectIsGoneChangesNothing) {
    CloudServicesManager* cloud = StartServices();
    // Destroyed before any time has passed, so the check is still open and its answer finds no
    // object.
    cloud->Object().Destroy();
    Device(3);
    // Unlike the analytics facade, this manager is not made anew by asking for it.
    EXPECT_EQ(CloudServicesManager::Instance(), nullptr);
    // Setting the defaults belongs to a successful start, so its absence shows that the late
    // answer was not acted on.
    EXPECT_EQ(fx().trace.Count("cloud", {{"op", "defaults"}}), 0u);
}
