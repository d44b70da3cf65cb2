/*
 * Registers one notification channel per reminder day, then refills the schedule with one reminder
 * on each of them, all from OnCreate. The two loops meet only through the id that DayChannel
 * builds from the day number, so they have to cover the same days. Channels are registered first
 * because each reminder is scheduled by channel id. The game object survives scene loads, so
 * changing scenes does not by itself repeat this work.
 */
#include "game/services/PushNotificationManager.h"

#include <algorithm>
#include <array>

#include "engine/log/Log.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Random.h"
#include "sdk/notifications/NotificationService.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(PushNotificationManager);

namespace {

constexpr int kReminderDays = 10;
// 24 × 60 × 60 × 1000. The 64-bit type also makes day * kDayMs a 64-bit product; a 32-bit one
// would overflow from day 25 on.
constexpr int64_t kDayMs = 86'400'000;
constexpr const char* kTitle = "Zavo Quorvane";

std::string DayChannel(int day) { return "day-" + std::to_string(day); }

}  // namespace

void PushNotificationManager::OnCreate() {
    m_Instance = this;
    Object().SurviveSceneLoads();
    RegisterChannels();
    ScheduleDailyPush();
}

void PushNotificationManager::RegisterChannels() {
    for (int day = 1; day <= kReminderDays; ++day) {
        const std::string id = DayChannel(day);
        RegisterNotificationChannel(id, id);
    }
}

void PushNotificationManager::RegisterNotificationChannel(const std::string& channelID,
                                                          const std::string& channelName) {
    sdk::NotificationChannel channel;
    channel.id = channelID;
    channel.name = channelName;
    channel.description = "Generic notifications";
    channel.importance = sdk::NotificationImportance::High;
    channel.canBypassDoNotDisturb = true;
    channel.canShowBadge = true;
    channel.lights = true;
    channel.vibration = true;
    channel.lockScreenVisibility = sdk::LockScreenVisibility::Private;
    sdk::NotificationService::Get().AddChannel(channel);
}

void PushNotificationManager::ScheduleDailyPush() {
    zq::Log::Info("Start schedule");
    // Has to come before the loop: cancelling afterwards would drop the new reminders, and without
    // it each start would add ten more to those still pending.
    ClearAllSchedule();
    // The order only matters as the range of the draw.
    static const std::array<std::string, 6> texts = {
        "Zavo need your help!!!",
        "Come back to uncover the mystery with Zavo!",
        "Zavo has a date with Rose, he needs your advice.",
        "The Mafia are hiding a secret, let's find them with Zavo!!!",
        "I think we should do something to get out of here.",
        "Zavo is having trouble with a puzzle, can you help him solve it?",
    };
    // Counting from 1 puts the first reminder 86,400,000 ms after this start rather than at once,
    // and the tenth at 864,000,000 ms.
    for (int day = 1; day <= kReminderDays; ++day) {
        // Each day draws on its own, so several days (or all ten) may carry the same text.
        const int index = Random::Range(0, static_cast<int>(texts.size()));
        ScheduleNotification(DayChannel(day), kTitle, texts[index], day * kDayMs);
    }
}

void PushNotificationManager::ScheduleNotification(const std::string& channelID, const std::string& title,
                                                   const std::string& description, int64_t time) {
    sdk::NotificationService& service = sdk::NotificationService::Get();
    sdk::Notification n;
    n.title = title;
    n.text = description;
    n.smallIcon = "icon_0";
    n.largeIcon = "icon_1";
    // The service takes a point in time, so the delay is added to its own clock.
    n.fireTimeMs = service.NowMs() + time;
    service.Schedule(n, channelID);
}

void PushNotificationManager::ClearAllSchedule() { sdk::NotificationService::Get().CancelAllPending(); }

void PushNotificationManager::ClearAllPush() { ClearAllSchedule(); }

}  // namespace game
