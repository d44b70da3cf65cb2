#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "sdk/cloud/CloudSdk.h"
#include "sdk/core/ServiceConfig.h"
#include "tests/support/TestSupport.h"

using sdk::CloudSdk;
using sdk::FetchFailure;
using sdk::FetchStatus;
using sdk::TaskOutcome;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The engine in `fx` is a member with an initialiser, so it already exists when the constructor
// body empties the configuration, and it is still alive when the destructor empties it again. The
// second reset matters because ServiceConfig is one shared object: values set here would otherwise
// reach tests that run later in the same process.
struct CloudSdkTest : ::testing::Test {
    CloudSdkTest() { sdk::ServiceConfig::Get().LoadJson(sdk::Json::object()); }
    ~CloudSdkTest() override { sdk::ServiceConfig::Get().LoadJson(sdk::Json::object()); }
    // The value is given as JSON text, hence the inner quotes around strings in the calls below. A
    // refused value marks the test as failed, but the ASSERT returns only from this helper, so the
    // calling test runs on.
    void Set(const std::string& key, const std::string& value) {
        std::string why;
        ASSERT_TRUE(sdk::ServiceConfig::Get().Set(key, value, why)) << why;
    }
    // Device frames of 1/60 s until `seconds` have passed.
    void Device(double seconds) {
        // Rounds to the nearest frame count, since the division may land just under a whole
        // number: 0.5 - kFrame gives about 29, and plain truncation could make that 28. One second
        // is 60 ticks.
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) CloudSdk::Get().TickDevice(kFrame);
    }
    // Destroys the old engine before the new one is built. A single assignment from make_unique
    // would construct the second while the first was still alive.
    void Restart() {
        fx.reset();
        fx = std::make_unique<zqtest::EngineFixture>();
    }
    std::unique_ptr<zqtest::EngineFixture> fx = std::make_unique<zqtest::EngineFixture>();
};

}  // namespace

TEST_F(CloudSdkTest, ARequestEndsOnAWorkerAtTheDeviceFrameItIsDue) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser build has no worker threads: requests end on the main thread";
#endif
    Set("cloud.dependencies", "\"missing\"");
    const auto mainThread = std::this_thread::get_id();
    // Both are atomic because the continuation writes them from a worker thread while this thread
    // reads them.
    std::atomic<bool> ranOnWorker{false};
    std::atomic<int> calls{0};
    sdk::DependencyTask task = CloudSdk::Get().CheckDependencies();
    task.Then([&](const sdk::DependencyTask&) {
        ranOnWorker = std::this_thread::get_id() != mainThread;
        ++calls;
    });
    // However fast the worker is, nothing ends before the due frame (0.5 s by default)...
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // That is 29 of the 30 frames that make up 0.5 s; the single frame further down is the 30th,
    // on which the request is due.
    Device(0.5 - kFrame);
    EXPECT_FALSE(task.IsFinished());
    EXPECT_EQ(calls, 0);
    // ...and it has ended, continuations run, by the time that frame's tick returns.
    Device(kFrame);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), sdk::DependencyStatus::Missing);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(ranOnWorker);
    EXPECT_EQ(CloudSdk::Get().PendingRequests(), 0u);
    EXPECT_EQ(fx->trace.Count("cloud", {{"op", "dependencies"}, {"status", "missing"}}), 1u);

    // A continuation attached after the end runs at once, here.
    bool late = false;
    // A plain bool is enough here, as the continuation of a finished task runs on the calling
    // thread before Then returns.
    task.Then([&](const sdk::DependencyTask& t) { late = t.Result() == sdk::DependencyStatus::Missing; });
    EXPECT_TRUE(late);
}

TEST_F(CloudSdkTest, RequestsDueTogetherLandInTheOrderTheyWereMade) {
    // At its default of 0.5 s the check would end alone at frame 30. One second moves it to frame
    // 60, where the fetch ends too, so only the order of the calls can decide which is noted
    // first.
    Set("cloud.check_latency", "1.0");
    std::vector<std::string> order;
    std::mutex m;
    auto note = [&](const char* what) {
        // Continuations can run on worker threads, so the vector is guarded. The comparison at the
        // end needs no lock because both have run by the time the last tick returns.
        std::lock_guard l(m);
        order.push_back(what);
    };
    CloudSdk::Get().Remote().Fetch(std::chrono::milliseconds(0)).Then([&](const sdk::FetchTask&) { note("fetch"); });
    CloudSdk::Get().CheckDependencies().Then([&](const sdk::DependencyTask&) { note("check"); });
    Device(1.0);
    EXPECT_EQ(order, (std::vector<std::string>{"fetch", "check"}));
}

TEST_F(CloudSdkTest, ConfigurationIsTakenWhenTheRequestIsMade) {
    CloudSdk::Get().Remote().Fetch(std::chrono::milliseconds(0));
    Set("cloud.fetch.outcome", "\"failure\"");  // too late for the fetch already on its way
    Device(1.0);
    EXPECT_EQ(CloudSdk::Get().Remote().LastFetch().status, FetchStatus::Success);
}

// Separates how the task ended from what the fetch information says. A "pending" outcome completes
// its task yet leaves the status Pending, while "faulted" reports the same as a failure with
// reason "error". The reason counts only for a failure: "success" is also given "error" and must
// still report None.
TEST_F(CloudSdkTest, FetchOutcomes) {
    struct Case {
        const char* outcome;
        const char* reason;
        TaskOutcome task;
        FetchStatus status;
        FetchFailure failure;
    };
    const Case cases[] = {
        {"success", "error", TaskOutcome::Completed, FetchStatus::Success, FetchFailure::None},
        {"failure", "error", TaskOutcome::Faulted, FetchStatus::Failure, FetchFailure::Error},
        {"failure", "invalid", TaskOutcome::Faulted, FetchStatus::Failure, FetchFailure::Invalid},
        {"failure", "throttled", TaskOutcome::Faulted, FetchStatus::Failure, FetchFailure::Throttled},
        {"pending", "error", TaskOutcome::Completed, FetchStatus::Pending, FetchFailure::None},
        // A cancelled request leaves the information on the last fetch as it was: none yet.
        {"cancelled", "error", TaskOutcome::Cancelled, FetchStatus::Pending, FetchFailure::None},
        {"faulted", "error", TaskOutcome::Faulted, FetchStatus::Failure, FetchFailure::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.outcome) + "/" + c.reason);
        // Without a new engine the throttled case would refuse the fetches of the cases after it,
        // and the cancelled case would see the previous fetch's information instead of none.
        Restart();  // a fresh start each
        Set("cloud.fetch.outcome", std::string("\"") + c.outcome + "\"");
        Set("cloud.fetch.reason", std::string("\"") + c.reason + "\"");
        sdk::FetchTask task = CloudSdk::Get().Remote().Fetch(std::chrono::milliseconds(0));
        Device(1.0);
        EXPECT_EQ(task.Outcome(), c.task);
        const sdk::FetchInfo& info = CloudSdk::Get().Remote().LastFetch();
        EXPECT_EQ(info.status, c.status);
        EXPECT_EQ(info.failure, c.failure);
        // Read after the 60th frame, which is also the frame the fetch ends on, so the two times
        // can be compared exactly. Running even one frame more would make `now` later than the
        // recorded fetch time. The throttling window is the default one: 3,600,000 ms, or one
        // hour.
        const int64_t now = CloudSdk::Get().Clock().NowMs();
        EXPECT_EQ(info.fetchTimeMs, c.status == FetchStatus::Success ? now : 0);
        EXPECT_EQ(info.throttledUntilMs, c.failure == FetchFailure::Throttled ? now + 3'600'000 : 0);
    }
}

// In device time, the first fetch ends throttled at 1 s, which closes the window until 6 s. The
// second is made at 1 s and refused, and the four further seconds lead from 2 s to 6 s. The last
// request is made exactly there and must be let through.
TEST_F(CloudSdkTest, AThrottlingWindowRefusesLaterFetchesUntilItEnds) {
    Set("cloud.fetch.outcome", "\"failure\"");
    Set("cloud.fetch.reason", "\"throttled\"");
    Set("cloud.fetch.throttle_seconds", "5");
    Set("cloud.remote", R"({"key_inters": 30})");
    sdk::RemoteConfig& remote = CloudSdk::Get().Remote();
    remote.Fetch(std::chrono::milliseconds(0));
    Device(1.0);
    Set("cloud.fetch.outcome", "\"success\"");  // the server would answer now, but is not asked
    sdk::FetchTask refused = remote.Fetch(std::chrono::milliseconds(0));
    Device(1.0);
    EXPECT_TRUE(refused.IsFaulted());
    EXPECT_EQ(remote.LastFetch().failure, FetchFailure::Throttled);
    // No defaults were set and nothing was applied, so the key has no value of its own, although
    // the configured server holds 30.
    EXPECT_EQ(remote.Value("key_inters").Source(), sdk::ValueSource::Static);
    Device(4.0);  // the window (5 s from the first fetch's end) is over
    sdk::ApplyTask applied = remote.FetchAndApply();
    Device(1.0);
    EXPECT_TRUE(applied.IsCompleted());
    EXPECT_TRUE(applied.Result());
    EXPECT_EQ(remote.Value("key_inters").AsDouble(), 30);
}

TEST_F(CloudSdkTest, ValuesComeFromTheAppliedConfigurationThenTheDefaults) {
    Set("cloud.remote", R"({"key_inters": 35, "flag": true, "text": "2.5", "word": "many"})");
    sdk::RemoteConfig& remote = CloudSdk::Get().Remote();
    remote.SetDefaults({{"key_inters", 20}, {"only_default", 7}});
    EXPECT_EQ(remote.Value("key_inters").AsDouble(), 20);
    EXPECT_EQ(remote.Value("key_inters").Source(), sdk::ValueSource::Default);
    EXPECT_EQ(remote.Value("unknown").AsDouble(), 0);
    EXPECT_EQ(remote.Value("unknown").Source(), sdk::ValueSource::Static);

    remote.Fetch(std::chrono::milliseconds(0));
    Device(1.0);
    EXPECT_EQ(remote.Value("key_inters").AsDouble(), 20) << "fetched values wait until they are applied";
    remote.FetchAndApply();
    Device(1.0);
    EXPECT_EQ(remote.Value("key_inters").AsDouble(), 35);
    EXPECT_EQ(remote.Value("key_inters").Source(), sdk::ValueSource::Remote);
    EXPECT_EQ(remote.Value("only_default").AsDouble(), 7);
    // Conversions to a number: true gives 1, the text "2.5" is parsed to 2.5, and a text that is
    // no number gives 0 instead of an error.
    EXPECT_EQ(remote.Value("flag").AsDouble(), 1);
    EXPECT_EQ(remote.Value("text").AsDouble(), 2.5);
    EXPECT_EQ(remote.Value("word").AsDouble(), 0);
}

TEST_F(CloudSdkTest, DefaultsCanBeRefused) {
    Set("cloud.defaults_fail", "true");
    EXPECT_THROW(CloudSdk::Get().Remote().SetDefaults({{"key_inters", 20}}), sdk::CloudError);
    // The refused call must leave nothing behind: had the 20 been stored before the throw, the
    // source would be Default.
    EXPECT_EQ(CloudSdk::Get().Remote().Value("key_inters").Source(), sdk::ValueSource::Static);
}

TEST_F(CloudSdkTest, AppliedValuesAndThrottlingOutliveTheRun) {
    zqtest::TempDir dir;
    // Each engine made here uses the same data directory, which stands for one installation
    // started twice. The directory is declared first, so it outlives both engines.
    auto start = [&] {
        zq::EngineConfig config;
        config.dataDir = dir.Path();
        return std::make_unique<zq::Engine>(config);
    };
    // The fixture's own engine has to go before another is started.
    fx.reset();
    Set("cloud.remote", R"({"key_inters": 35})");
    {
        auto engine = start();
        CloudSdk::Get().Remote().FetchAndApply();
        Device(1.0);
        Set("cloud.fetch.outcome", "\"failure\"");
        Set("cloud.fetch.reason", "\"throttled\"");
        CloudSdk::Get().Remote().Fetch(std::chrono::milliseconds(0));
        Device(1.0);
    }
    {
        // A headless device's calendar starts at the same instant every run, inside the window.
        Set("cloud.fetch.outcome", "\"success\"");
        auto engine = start();
        sdk::RemoteConfig& remote = CloudSdk::Get().Remote();
        // Read before this run fetches anything, so the 35 can only come from what the first run
        // stored.
        EXPECT_EQ(remote.Value("key_inters").AsDouble(), 35);
        sdk::FetchTask task = remote.Fetch(std::chrono::milliseconds(0));
        Device(1.0);
        EXPECT_TRUE(task.IsFaulted());
        EXPECT_EQ(remote.LastFetch().failure, FetchFailure::Throttled);
    }
}

TEST_F(CloudSdkTest, EndingTheRunWithRequestsInFlightRunsNoContinuation) {
    // Captured by reference in both continuations, which is sound because the reset below ends the
    // workers while the counter still exists.
    std::atomic<int> calls{0};
    CloudSdk::Get().CheckDependencies().Then([&](const sdk::DependencyTask&) { ++calls; });
    CloudSdk::Get().Remote().Fetch(std::chrono::milliseconds(0)).Then([&](const sdk::FetchTask&) { ++calls; });
    fx.reset();  // joins the workers
    EXPECT_EQ(calls, 0);
}

TEST(DeviceClockTest, StartsAtTheConfiguredInstantOrTheHeadlessOneAndFormatsAsLocalTime) {
    sdk::ServiceConfig::Get().LoadJson(sdk::Json::object());
    {
        zqtest::EngineFixture fx;
        sdk::DeviceClock clock("cloud");
        EXPECT_EQ(clock.NowMs(), sdk::DeviceClock::kHeadlessStartMs);
        // 90.5 s is 1 min 30.5 s; the format shows whole seconds and drops the half.
        clock.Advance(90.5);
        EXPECT_EQ(sdk::FormatDeviceTime(clock.NowMs()), "2025-01-01 00:01:30");
        // An injected source replaces the clock's own time altogether, including the 90.5 s
        // already added. The leap day checks the calendar arithmetic.
        clock.Inject([] { return int64_t{951782400000}; });  // 2000-02-29
        EXPECT_EQ(sdk::FormatDeviceTime(clock.NowMs()), "2000-02-29 00:00:00");
    }
    sdk::ServiceConfig::Get().LoadJson({{"cloud", {{"clock_start", 1000}}}});
    {
        zqtest::EngineFixture fx;
        EXPECT_EQ(sdk::DeviceClock("cloud").NowMs(), 1000);
    }
    sdk::ServiceConfig::Get().LoadJson(sdk::Json::object());
}
