/*
 * Tests the simulated phone's notification schedule: what is stored, when something is shown, and
 * what is refused. Each test starts an engine on the fixture's directory and moves time only
 * through TickDevice, then checks the pending list and the trace. Starting again on the same
 * directory plays the part of a new run, which reads notifications.json back. Channels have to be
 * added before anything is scheduled on them.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "sdk/core/ServiceConfig.h"
#include "sdk/notifications/NotificationService.h"
#include "tests/support/TestSupport.h"

using sdk::Notification;
using sdk::NotificationChannel;
using sdk::NotificationService;

namespace {

// Milliseconds since the Unix epoch, 2025-01-01 00:00:00 UTC. It has to equal the instant at which
// a headless device calendar starts, since the fire times below are offsets from it.
constexpr int64_t kStart = 1'735'689'600'000;

// Members are destroyed in reverse order, so the directory is declared first: it is still there
// while the engine shuts down.
struct NotificationServiceTest : ::testing::Test {
    NotificationServiceTest() { sdk::ServiceConfig::Get().LoadJson(sdk::Json::object()); }
    ~NotificationServiceTest() override { sdk::ServiceConfig::Get().LoadJson(sdk::Json::object()); }

    // A start of the phone's app; the notification service keeps its schedule in `dir`.
    void Start() {
        // The previous engine must be gone before the next one opens the same directory. The
        // recorder is also new for each start, so its counts cover the current run only.
        run.reset();
        zq::EngineConfig config;
        config.dataDir = dir.Path();
        run = std::make_unique<zq::Engine>(config);
        trace = std::make_unique<zq::TraceRecorder>();
        trace->Attach(run->GetTrace());
    }
    static Notification At(int64_t fireTime, std::string text = "hello") {
        Notification n;
        n.title = "Title";
        n.text = std::move(text);
        n.fireTimeMs = fireTime;
        return n;
    }

    zqtest::TempDir dir;
    std::unique_ptr<zq::Engine> run;
    std::unique_ptr<zq::TraceRecorder> trace;
};

}  // namespace

TEST_F(NotificationServiceTest, TheScheduleOutlivesTheRunAndCancellingEmptiesIt) {
    Start();
    NotificationService::Get().AddChannel({.id = "c", .name = "C"});
    EXPECT_EQ(NotificationService::Get().Schedule(At(kStart + 1000), "c"), 1);
    EXPECT_EQ(NotificationService::Get().Schedule(At(kStart + 2000), "c"), 2);
    Start();
    NotificationService& service = NotificationService::Get();
    ASSERT_EQ(service.Pending().size(), 2u);
    EXPECT_EQ(service.Pending()[1].notification.fireTimeMs, kStart + 2000);
    ASSERT_NE(service.FindChannel("c"), nullptr);
    // Getting 3 also shows that channel "c" was read back, because an unknown channel would give
    // -1.
    EXPECT_EQ(service.Schedule(At(kStart + 3000), "c"), 3) << "identifiers go on across runs";
    service.CancelAllPending();
    EXPECT_TRUE(service.Pending().empty());
    // A third run shows that the cancellation was stored as well, and not only applied in memory.
    Start();
    EXPECT_TRUE(NotificationService::Get().Pending().empty());
}

TEST_F(NotificationServiceTest, ANotificationIsShownWhenItsMomentComesAndLeavesTheSchedule) {
    Start();  // headless: the device calendar starts at kStart
    NotificationService& service = NotificationService::Get();
    service.AddChannel({.id = "c"});
    service.Schedule(At(kStart + 1500, "soon"), "c");
    service.Schedule(At(kStart + 60'000, "later"), "c");
    Notification repeating = At(kStart + 1000, "daily");
    repeating.repeatIntervalMs = 86'400'000;
    service.Schedule(repeating, "c");
    // Brings the clock to kStart + 1000, exactly the repeating notification's time, so reaching
    // the moment is enough to show it. The next tick reaches 2000 and passes the 1500 of "soon".
    service.TickDevice(1.0);
    EXPECT_EQ(trace->Count("notification", {{"op", "shown"}}), 1u) << "the repeating one";
    service.TickDevice(1.0);
    EXPECT_EQ(trace->Count("notification", {{"op", "shown"}}), 2u);
    ASSERT_EQ(service.Pending().size(), 2u);
    EXPECT_EQ(service.Pending()[0].notification.text, "later");
    // The next showing is one interval after the planned time, which is a day later, and not a day
    // after the moment of the tick.
    EXPECT_EQ(service.Pending()[1].notification.fireTimeMs, kStart + 1000 + 86'400'000);
    service.CancelAllPending();  // cancels what has not been shown; the shown ones are gone anyway
    EXPECT_EQ(trace->Count("notification", {{"op", "cancel_all"}, {"cancelled", 2}}), 1u);
}

// A phone that was off for long (or a schedule written long ago) brings a repeating notification to
// its next moment after now at once, however many repeats it missed: one showing, then the next.
TEST_F(NotificationServiceTest, ARepeatingNotificationLongOverdueMovesToItsNextMomentInOneStep) {
    // Written before Start so that the service finds it on first use. With a first time of 0 and a
    // repeat of 7 ms, about 248 billion repeats lie before the headless start, far too many to
    // step through one by one.
    zqtest::WriteFile(dir.Path() / "notifications.json",
                      R"({"nextId": 2, "channels": [{"id": "c", "name": "C"}],
                          "pending": [{"id": 1, "channel": "c", "title": "t", "text": "x", "fireTime": 0, "repeatInterval": 7}]})");
    Start();
    NotificationService& service = NotificationService::Get();
    service.TickDevice(0.5);
    EXPECT_EQ(trace->Count("notification", {{"op", "shown"}}), 1u);
    ASSERT_EQ(service.Pending().size(), 1u);
    const int64_t next = service.Pending()[0].notification.fireTimeMs;
    // The new time is the first one after now, so it lies at most one interval ahead. It also
    // stays a multiple of 7, because the series began at 0.
    EXPECT_GT(next, service.NowMs());
    EXPECT_LE(next, service.NowMs() + 7);
    EXPECT_EQ(next % 7, 0);
}

TEST_F(NotificationServiceTest, SendsToUnknownChannelsOrWithNotificationsOffAreRefused) {
    Start();
    NotificationService& service = NotificationService::Get();
    EXPECT_EQ(service.Schedule(At(kStart + 1000), "nowhere"), -1);
    service.AddChannel({.id = "c"});
    std::string why;
    // Changed while the engine is running: the setting is looked at when a notification is
    // scheduled, so no restart is needed.
    ASSERT_TRUE(sdk::ServiceConfig::Get().Set("notifications.enabled", "false", why));
    EXPECT_EQ(service.Schedule(At(kStart + 1000), "c"), -1);
    EXPECT_TRUE(service.Pending().empty());
    EXPECT_EQ(trace->Count("notification", {{"op", "refused"}}), 2u);
}

TEST_F(NotificationServiceTest, AChannelRegisteredAgainIsUpdated) {
    Start();
    NotificationService& service = NotificationService::Get();
    service.AddChannel({.id = "c", .name = "old"});
    service.AddChannel({.id = "c", .name = "new"});
    // Asserted first, because the next line dereferences the pointer.
    ASSERT_NE(service.FindChannel("c"), nullptr);
    EXPECT_EQ(service.FindChannel("c")->name, "new");
}

TEST_F(NotificationServiceTest, ADamagedFileStartsAnEmptyPhone) {
    // Three kinds of damage: text that is not JSON, an object with a field of the wrong type, and
    // JSON whose top level is not an object.
    for (const char* text : {"{not json", R"({"pending": [{"id": "x"}]})", "[1, 2]"}) {
        SCOPED_TRACE(text);
        run.reset();  // the last run has ended (and written what it scheduled)
        zqtest::WriteFile(dir.Path() / "notifications.json", text);
        Start();
        EXPECT_TRUE(NotificationService::Get().Pending().empty());
        NotificationService::Get().AddChannel({.id = "c"});
        // Identifier 1 in each round shows that the numbering begins anew and that nothing of the
        // round before is carried over.
        EXPECT_EQ(NotificationService::Get().Schedule(At(kStart + 1000), "c"), 1);
    }
}
