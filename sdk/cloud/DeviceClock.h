#pragma once
// The simulated device's calendar clock, in milliseconds since the Unix epoch (the stand-in device
// keeps its local time in UTC). It moves on with the device frames the app reports, not with game
// time: the phone's clock runs while the game is paused behind an advert.
//
// Where it starts: "<prefix>.clock_start" of the service configuration when set; otherwise a fixed
// instant on the headless platform, so that traces and saved files stay repeatable run after run;
// otherwise the wall clock at the moment the clock is made. Tests inject a clock of their own.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace sdk {

class DeviceClock {
public:
    // 2025-01-01 00:00:00 UTC: where a headless device's calendar starts.
    static constexpr int64_t kHeadlessStartMs = 1735689600000;

    explicit DeviceClock(std::string_view configPrefix);

    int64_t NowMs() const;
    void Advance(double deviceSeconds);
    // Replaces the clock (a test's fixed instant); an empty function restores the device clock.
    void Inject(std::function<int64_t()> now) { m_Injected = std::move(now); }

private:
    int64_t m_StartMs = 0;
    double m_Elapsed = 0;
    std::function<int64_t()> m_Injected;
};

// "2025-01-01 00:00:00", the device's local time of an instant.
std::string FormatDeviceTime(int64_t msSinceEpoch);

}  // namespace sdk
