#pragma once
// The daily reminders. Every start cancels what the last one scheduled and schedules ten new
// reminders, one a day for the next ten days counted from this start, each on its own channel
// ("day-1" … "day-10"). So a player who comes back within a day sees none; one who stays away
// gets one a day.

#include <cstdint>
#include <string>

#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"

namespace game {

class PushNotificationManager : public zq::Behaviour {
public:
    static PushNotificationManager* Instance() { return m_Instance.Get(); }

    void RegisterChannels();
    void RegisterNotificationChannel(const std::string& channelID, const std::string& channelName);
    void ScheduleDailyPush();
    // `time`: milliseconds from now.
    void ScheduleNotification(const std::string& channelID, const std::string& title, const std::string& description,
                              int64_t time);
    void ClearAllSchedule();
    void ClearAllPush();

    void OnCreate() override;

private:
    static inline zq::Ref<PushNotificationManager> m_Instance;
};

}  // namespace game
