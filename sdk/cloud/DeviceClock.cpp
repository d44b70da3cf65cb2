/*
 * Provides a device calendar that starts at a point chosen once, at construction, and moves on by
 * the seconds given to Advance. The start is a configured integer if there is one, else a fixed
 * time on the headless platform, else the system time. An injected source, when set, replaces the
 * whole calculation.
 */
#include "sdk/cloud/DeviceClock.h"

#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "sdk/core/ServiceConfig.h"

namespace sdk {

DeviceClock::DeviceClock(std::string_view configPrefix) {
    const std::string key = std::string(configPrefix) + ".clock_start";
    if (const Json* start = ServiceConfig::Get().Find(key); start && start->is_number_integer()) {
        m_StartMs = start->get<int64_t>();
    } else if (zq::Engine* e = zq::Engine::CurrentOrNull(); e && e->Config().platform == "headless") {
        m_StartMs = kHeadlessStartMs;
    } else {
        using namespace std::chrono;
        m_StartMs = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
}

int64_t DeviceClock::NowMs() const {
    if (m_Injected) return m_Injected();
    // The total is rounded, not each frame, so errors do not pile up: three frames of 0.0004 s
    // give 1 ms, not 0.
    return m_StartMs + static_cast<int64_t>(std::llround(m_Elapsed * 1000.0));
}

void DeviceClock::Advance(double deviceSeconds) {
    if (deviceSeconds > 0) m_Elapsed += deviceSeconds;
}

std::string FormatDeviceTime(int64_t msSinceEpoch) {
    using namespace std::chrono;
    // Floor rounds towards the past, so -1 ms falls in 1969-12-31 23:59:59.
    const sys_seconds secs = floor<seconds>(sys_time<milliseconds>(milliseconds(msSinceEpoch)));
    const sys_days day = floor<days>(secs);
    const year_month_day ymd(day);
    const hh_mm_ss<seconds> hms(secs - day);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", static_cast<int>(ymd.year()),
                       static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), hms.hours().count(),
                       hms.minutes().count(), hms.seconds().count());
}

}  // namespace sdk
