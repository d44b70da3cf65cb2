#pragma once
// Stand-in for the phone's local notification service: channels and notifications scheduled for
// a moment of the device's clock. What is scheduled outlives the application, as on the phone: it
// is kept in notifications.json in the data dir, so the next start finds (and may cancel) what the
// last one scheduled. Changes are gathered (a start schedules ten reminders at once) and reach the
// file together at the end of the frame step, at the next device frame, or when the service goes.
// A notification whose moment has come is shown and leaves the schedule.
// Traced as "notification" {op, channel, …}. One per engine.
//
// Configuration:
//   notifications.enabled      false: the user has turned notifications off; sends are refused (true)
//   notifications.clock_start  the device calendar's start, ms since the Unix epoch (see DeviceClock)

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "sdk/cloud/DeviceClock.h"
#include "sdk/core/DataFile.h"

namespace sdk {

// The values are the phone's own.
enum class NotificationImportance : int { None = 0, Min = 1, Low = 2, Default = 3, High = 4 };
enum class LockScreenVisibility : int { Secret = -1, Private = 0, Public = 1 };

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
    bool canBypassDoNotDisturb = false;
    bool canShowBadge = true;
    bool lights = false;
    bool vibration = false;
    std::vector<int64_t> vibrationPattern;  // empty: the phone's own
    LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Public;
};

struct Notification {
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    int64_t fireTimeMs = 0;                   // device local time, ms since the Unix epoch
    std::optional<int64_t> repeatIntervalMs;  // none: shown once
};

struct ScheduledNotification {
    int id = 0;
    std::string channel;
    Notification notification;
};

class NotificationService : public zq::EngineSystem {
public:
    NotificationService();
    ~NotificationService() override;
    static NotificationService& Get();

    // Registers a channel, or updates the one with that identifier.
    void AddChannel(const NotificationChannel& channel);
    // Schedules on a registered channel; the identifier, or -1 when refused.
    int Schedule(const Notification& notification, const std::string& channelId);
    // Cancels every notification that is scheduled and has not been shown yet.
    void CancelAllPending();

    // The device's local date and time, ms since the Unix epoch.
    int64_t NowMs() const { return m_Clock.NowMs(); }
    // One device frame on the main thread: the clock moves on and what has come due is shown.
    void TickDevice(double deviceSeconds);
    DeviceClock& Clock() { return m_Clock; }

    const std::vector<ScheduledNotification>& Pending() const { return m_Pending; }
    const NotificationChannel* FindChannel(const std::string& id) const;

    void OnStepEnd() override { Flush(); }

private:
    void ShowDue();
    void Load();
    void Save() { m_Unsaved = true; }
    // Writes the file when something changed since it was last written.
    void Flush();

    DeviceClock m_Clock{"notifications"};
    std::vector<NotificationChannel> m_Channels;
    std::vector<ScheduledNotification> m_Pending;
    int m_NextId = 1;
    bool m_Unsaved = false;
    DataFile m_File;
};

}  // namespace sdk
