/*
 * Keeps the channels and the schedule in memory and mirrors them to a JSON file. AddChannel,
 * Schedule and CancelAllPending first call ShowDue, so that what has come due is settled before
 * the change, and then only mark the state unsaved; Flush does the writing. TickDevice moves the
 * clock that ShowDue compares fire times with. The converters in the unnamed namespace define the
 * file's format, and those that read it throw on bad values, which makes Load drop the whole file
 * rather than keep half of it.
 */
#include "sdk/notifications/NotificationService.h"

#include "sdk/core/DataFile.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/log/Trace.h"
#include "sdk/core/ServiceConfig.h"

namespace sdk {

namespace {

using Json = nlohmann::json;

// The enums go out as their numbers, so those numbers are part of the file format, as are the
// keys, which ChannelFromJson must spell the same way.
Json ToJson(const NotificationChannel& c) {
    return {{"id", c.id},
            {"name", c.name},
            {"description", c.description},
            {"importance", static_cast<int>(c.importance)},
            {"canBypassDoNotDisturb", c.canBypassDoNotDisturb},
            {"canShowBadge", c.canShowBadge},
            {"lights", c.lights},
            {"vibration", c.vibration},
            {"vibrationPattern", c.vibrationPattern},
            {"lockScreenVisibility", static_cast<int>(c.lockScreenVisibility)}};
}

// A whole number of the file from `min` to `max`; anything else makes the file unusable (the JSON
// reader would convert 1e300 to an int with undefined behaviour).
int64_t Whole(const Json& v, int64_t min, int64_t max) {
    // A number written as 3.0 is refused too: the JSON library holds it as floating point.
    if (!v.is_number_integer()) throw std::runtime_error("expected a whole number, got " + v.dump());
    // A value above the int64_t range is held as unsigned, so it is compared as uint64_t;
    // 9223372036854775808 read as int64_t first would turn negative and pass as below `max`.
    if (v.is_number_unsigned() ? v.get<uint64_t>() > static_cast<uint64_t>(max)
                               : v.get<int64_t>() < min || v.get<int64_t>() > max)
        throw std::runtime_error("a number out of range: " + v.dump());
    return v.get<int64_t>();
}

// Only a missing key gives the fallback. A key that is present but null or of another type throws.
int64_t Whole(const Json& j, const char* key, int64_t fallback, int64_t min, int64_t max) {
    auto it = j.find(key);
    return it == j.end() ? fallback : Whole(*it, min, max);
}

constexpr int64_t kMaxInt = std::numeric_limits<int>::max();
constexpr int64_t kMaxTime = std::numeric_limits<int64_t>::max() / 4;  // room to add intervals to

NotificationChannel ChannelFromJson(const Json& j) {
    NotificationChannel c;
    c.id = j.value("id", "");
    c.name = j.value("name", "");
    c.description = j.value("description", "");
    // The range is that of the enum and is checked before the cast, so no unnamed importance gets
    // in; 3 is Default, as in the struct.
    c.importance = static_cast<NotificationImportance>(Whole(j, "importance", 3, 0, 4));
    c.canBypassDoNotDisturb = j.value("canBypassDoNotDisturb", false);
    c.canShowBadge = j.value("canShowBadge", true);
    c.lights = j.value("lights", false);
    c.vibration = j.value("vibration", false);
    if (auto it = j.find("vibrationPattern"); it != j.end()) {
        // Ranging over a lone number would visit it as a single element, so 200 would pass for
        // [200] without this check.
        if (!it->is_array()) throw std::runtime_error("expected a list of durations, got " + it->dump());
        for (auto& ms : *it) c.vibrationPattern.push_back(Whole(ms, 0, kMaxTime));
    }
    c.lockScreenVisibility = static_cast<LockScreenVisibility>(Whole(j, "lockScreenVisibility", 1, -1, 1));
    return c;
}

Json ToJson(const ScheduledNotification& s) {
    Json j = {{"id", s.id},
              {"channel", s.channel},
              {"title", s.notification.title},
              {"text", s.notification.text},
              {"smallIcon", s.notification.smallIcon},
              {"largeIcon", s.notification.largeIcon},
              {"fireTime", s.notification.fireTimeMs}};
    // The key is left out when there is no interval, and ScheduledFromJson reads a missing key, or
    // null, back as none.
    if (s.notification.repeatIntervalMs) j["repeatInterval"] = *s.notification.repeatIntervalMs;
    return j;
}

ScheduledNotification ScheduledFromJson(const Json& j) {
    ScheduledNotification s;
    s.id = static_cast<int>(Whole(j, "id", 0, 0, kMaxInt));
    s.channel = j.value("channel", "");
    s.notification.title = j.value("title", "");
    s.notification.text = j.value("text", "");
    s.notification.smallIcon = j.value("smallIcon", "");
    s.notification.largeIcon = j.value("largeIcon", "");
    s.notification.fireTimeMs = Whole(j, "fireTime", 0, -kMaxTime, kMaxTime);
    // An interval of 0 is accepted here; ShowDue treats it as shown once.
    if (auto it = j.find("repeatInterval"); it != j.end() && !it->is_null())
        s.notification.repeatIntervalMs = Whole(*it, 0, kMaxTime);
    return s;
}

}  // namespace

NotificationService::NotificationService() { Load(); }

NotificationService::~NotificationService() { Flush(); }

NotificationService& NotificationService::Get() { return zq::Engine::Current().System<NotificationService>(); }

// Replacing in place keeps identifiers unique, and scheduled notifications stay attached because
// they hold the channel's identifier, not a pointer.
void NotificationService::AddChannel(const NotificationChannel& channel) {
    ShowDue();
    auto it = std::find_if(m_Channels.begin(), m_Channels.end(), [&](auto& c) { return c.id == channel.id; });
    if (it != m_Channels.end()) *it = channel;
    else m_Channels.push_back(channel);
    zq::Trace::Emit("notification", {{"op", "channel"}, {"channel", channel.id}, {"name", channel.name}});
    Save();
}

// A fire time already past is not refused: it is traced with a negative inMs and shown by the next
// ShowDue. When notifications are off and the channel is unknown as well, the first reason is the
// one traced.
int NotificationService::Schedule(const Notification& notification, const std::string& channelId) {
    ShowDue();
    const char* refused = nullptr;
    if (!ServiceConfig::Get().Flag("notifications.enabled", true)) refused = "notifications are turned off";
    else if (!FindChannel(channelId)) refused = "no such channel";
    if (refused) {
        zq::Trace::Emit("notification", {{"op", "refused"}, {"channel", channelId}, {"reason", refused}});
        return -1;
    }
    // The counter is saved with the schedule, so numbering goes on after a restart instead of
    // reusing the identifiers of loaded entries.
    ScheduledNotification s{m_NextId++, channelId, notification};
    // The delay rather than the moment goes to the trace, so that it reads the same on every run.
    zq::Trace::Emit("notification", {{"op", "schedule"},
                                     {"channel", channelId},
                                     {"id", s.id},
                                     {"title", notification.title},
                                     {"text", notification.text},
                                     {"inMs", notification.fireTimeMs - NowMs()}});
    m_Pending.push_back(std::move(s));
    Save();
    return m_Pending.back().id;
}

// What is already due is traced as shown and not counted as cancelled. A repeating notification
// shown here is still cancelled, since ShowDue leaves it in the list with its next time.
void NotificationService::CancelAllPending() {
    ShowDue();
    zq::Trace::Emit("notification", {{"op", "cancel_all"}, {"cancelled", m_Pending.size()}});
    m_Pending.clear();
    Save();
}

void NotificationService::TickDevice(double deviceSeconds) {
    Flush();  // what changed since the last step, at start-up for one
    // The clock moves before the check, so what falls due within this step is shown in this step.
    m_Clock.Advance(deviceSeconds);
    ShowDue();
}

// The pointer leads into m_Channels, and adding a channel may reallocate that vector, so don't
// keep it across AddChannel.
const NotificationChannel* NotificationService::FindChannel(const std::string& id) const {
    for (auto& c : m_Channels)
        if (c.id == id) return &c;
    return nullptr;
}

// One pass against a single reading of the clock; a fire time equal to now counts as due. Erasing
// yields the next iterator, so only the branches that keep the entry advance it.
void NotificationService::ShowDue() {
    const int64_t now = NowMs();
    bool changed = false;
    for (auto it = m_Pending.begin(); it != m_Pending.end();) {
        Notification& n = it->notification;
        if (n.fireTimeMs > now) {
            ++it;
            continue;
        }
        zq::Trace::Emit("notification", {{"op", "shown"}, {"channel", it->channel}, {"id", it->id}});
        changed = true;
        // Besides choosing what repeats, the test for a positive interval keeps the division below
        // from dividing by zero.
        if (n.repeatIntervalMs && *n.repeatIntervalMs > 0) {
            // The next time after now, in one step: a phone off for a year must not count the
            // year's repeats one by one.
            const int64_t interval = *n.repeatIntervalMs;
            // With a fire time of 1000, an interval of 300 and now 1950, 950 / 300 is 3, so the
            // time moves by 4 * 300 to 2200. The + 1 keeps it strictly after now even on an exact
            // multiple: now 1900 gives 2200 too, not 1900.
            n.fireTimeMs += ((now - n.fireTimeMs) / interval + 1) * interval;
            ++it;
        } else {
            it = m_Pending.erase(it);
        }
    }
    // Frames in which nothing came due leave the file unwritten.
    if (changed) Save();
}

void NotificationService::Load() {
    m_File = DataFile("notifications.json");
    Json j;
    constexpr const char* kFresh = "the phone starts with no notifications";
    if (m_File.Load(j, kFresh) != DataFile::Read::Ok) return;
    try {
        // Entries go straight into the members, so a throw can leave the lists half filled; the
        // handler clears them. The counter is read last and assigned only once it has passed, so
        // after a failure it still holds its initial 1.
        for (auto& c : j.value("channels", Json::array())) m_Channels.push_back(ChannelFromJson(c));
        for (auto& s : j.value("pending", Json::array())) m_Pending.push_back(ScheduledFromJson(s));
        m_NextId = static_cast<int>(Whole(j, "nextId", 1, 1, kMaxInt));
    } catch (const std::exception& e) {
        m_File.SetAside(e.what(), kFresh);
        m_Channels.clear();
        m_Pending.clear();
    }
}

void NotificationService::Flush() {
    if (!m_Unsaved) return;
    m_Unsaved = false;
    // Made arrays from the start, so that an empty list is written as [] and not null.
    Json channels = Json::array(), pending = Json::array();
    for (auto& c : m_Channels) channels.push_back(ToJson(c));
    for (auto& s : m_Pending) pending.push_back(ToJson(s));
    m_File.Save(Json{{"nextId", m_NextId}, {"channels", channels}, {"pending", pending}});
}

}  // namespace sdk
