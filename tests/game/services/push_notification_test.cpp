/*
 * Checks the reminders that the push manager schedules when the application starts. AppStart
 * builds an engine on a data folder, fixes the notification clock and adds the manager, which
 * cancels the old schedule and sets ten new reminders at once, without an engine step. The tests
 * then read the pending list, the channels and the trace. Two starts on one folder stand for the
 * same phone opened twice, while a fresh folder is a new phone.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Engine.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Random.h"
#include "game/services/PushNotificationManager.h"
#include "sdk/core/ServiceConfig.h"
#include "sdk/notifications/NotificationService.h"
#include "tests/support/TestSupport.h"

using game::PushNotificationManager;
using sdk::NotificationService;

namespace {

constexpr int64_t kHour = 3'600'000;
constexpr int64_t kDay = 86'400'000;
constexpr int64_t kStart = 1'750'000'000'000;  // some June morning

// The draw test compares the texts it has seen with this whole set, so a text added to or changed
// in the manager has to be changed here too.
const std::set<std::string> kTexts = {
    "Zavo need your help!!!",
    "Come back to uncover the mystery with Zavo!",
    "Zavo has a date with Rose, he needs your advice.",
    "The Mafia are hiding a secret, let's find them with Zavo!!!",
    "I think we should do something to get out of here.",
    "Zavo is having trouble with a puzzle, can you help him solve it?",
};

// One start of the application on a phone whose notification service keeps its schedule in `dir`.
struct AppStart {
    AppStart(const std::filesystem::path& dir, int64_t nowMs) {
        zq::EngineConfig config;
        config.dataDir = dir;
        engine = std::make_unique<zq::Engine>(config);
        // Attached before the manager exists, or its cancelling and scheduling would be missed.
        trace.Attach(engine->GetTrace());
        // The clock must be set before the manager is added, as fire times are counted from it.
        // The lambda holds its own copy of the time, so the clock stands still and outlives this
        // constructor's argument.
        NotificationService::Get().Clock().Inject([nowMs] { return nowMs; });
        manager = zq::SceneObject::Create("PushNotificationManager")->Add<PushNotificationManager>();
    }
    // Declared before the recorder so that it is destroyed after it; the recorder is attached to
    // this engine's trace.
    std::unique_ptr<zq::Engine> engine;
    zq::TraceRecorder trace;
    PushNotificationManager* manager = nullptr;
};

struct PushTest : ::testing::Test {
    PushTest() { sdk::ServiceConfig::Get().LoadJson(sdk::Json::object()); }
    zqtest::TempDir dir;
};

}  // namespace

TEST_F(PushTest, TwoStartsAnHourApartLeaveTheTenRemindersOfTheSecond) {
    { AppStart first(dir.Path(), kStart); }
    AppStart second(dir.Path(), kStart + kHour);
    // The ten cancelled are those the first start left in the shared folder.
    EXPECT_EQ(second.trace.Count("notification", {{"op", "cancel_all"}, {"cancelled", 10}}), 1u);

    const auto& pending = NotificationService::Get().Pending();
    ASSERT_EQ(pending.size(), 10u);
    for (int day = 1; day <= 10; ++day) {
        SCOPED_TRACE(day);
        // Relies on the list running from the nearest day to the farthest.
        const sdk::ScheduledNotification& s = pending[day - 1];
        EXPECT_EQ(s.channel, "day-" + std::to_string(day));
        // Counted from the second start: day 1 fires at kStart + 3,600,000 + 86,400,000.
        EXPECT_EQ(s.notification.fireTimeMs, kStart + kHour + day * kDay);
        EXPECT_EQ(s.notification.title, "Zavo Quorvane");
        EXPECT_TRUE(kTexts.count(s.notification.text)) << s.notification.text;
        EXPECT_EQ(s.notification.smallIcon, "icon_0");
        EXPECT_EQ(s.notification.largeIcon, "icon_1");
        EXPECT_FALSE(s.notification.repeatIntervalMs.has_value());
    }
    // The delay is relative to the start's own clock, so day 10 is 10 x 86,400,000 and the hour
    // between the starts does not appear.
    EXPECT_EQ(second.trace.Count("notification", {{"op", "schedule"}, {"channel", "day-10"}, {"inMs", 864'000'000}}),
              1u);
    EXPECT_EQ(second.trace.Count("log", {{"text", "Start schedule"}}), 1u);
    EXPECT_EQ(PushNotificationManager::Instance(), second.manager);
    EXPECT_EQ(second.manager->Object().GetScene(), &second.engine->PersistentScene());
}

TEST_F(PushTest, ChannelsAreDayOneToDayTenWithTheirProperties) {
    AppStart start(dir.Path(), kStart);
    NotificationService& service = NotificationService::Get();
    EXPECT_EQ(service.FindChannel("day-0"), nullptr);
    EXPECT_EQ(service.FindChannel("day-11"), nullptr);
    // Day numbers carry no leading zero.
    EXPECT_EQ(service.FindChannel("day-01"), nullptr);
    for (int day = 1; day <= 10; ++day) {
        const std::string id = "day-" + std::to_string(day);
        SCOPED_TRACE(id);
        const sdk::NotificationChannel* c = service.FindChannel(id);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->name, id);
        EXPECT_EQ(c->description, "Generic notifications");
        EXPECT_EQ(static_cast<int>(c->importance), 4);
        EXPECT_TRUE(c->canBypassDoNotDisturb);
        EXPECT_TRUE(c->canShowBadge);
        EXPECT_TRUE(c->lights);
        EXPECT_TRUE(c->vibration);
        EXPECT_TRUE(c->vibrationPattern.empty());
        EXPECT_EQ(static_cast<int>(c->lockScreenVisibility), 0);
    }
}

TEST_F(PushTest, EveryTextCanBeDrawnAndEachDayDrawsOnItsOwn) {
    std::set<std::string> seen;
    // Covering all texts is not enough: twelve starts that each used one text for all ten days
    // could do that too.
    bool someRunVaried = false;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        // Seeded before the start, because the texts are drawn while the manager is being added.
        // Fixed seeds make the 12 x 10 draws the same on each run.
        game::Random::Seed(seed);
        zqtest::TempDir fresh;
        AppStart start(fresh.Path(), kStart);
        std::set<std::string> run;
        for (auto& s : NotificationService::Get().Pending()) run.insert(s.notification.text);
        seen.insert(run.begin(), run.end());
        someRunVaried = someRunVaried || run.size() > 1;
    }
    EXPECT_EQ(seen, kTexts) << "the draw covers the whole list, the last text included";
    EXPECT_TRUE(someRunVaried);
}
