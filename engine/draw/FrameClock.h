#pragma once
// Pacing a game that runs on fixed device frames by a real clock, for the desktop window and the
// browser page alike.

namespace zq {

// Fixed device frames of 1/60 s from a real clock: how many frames are due since the last call.
// A stall (a dragged window, a debugger) costs at most `maxCatchUp` frames instead of a burst.
class FrameClock {
public:
    static constexpr double kFrame = 1.0 / 60.0;
    explicit FrameClock(int maxCatchUp = 4) : m_MaxCatchUp(maxCatchUp) {}
    int FramesDue(double nowSeconds);
    // Seconds until the next frame is due (0 when one is due now).
    double UntilNext(double nowSeconds) const;

private:
    int m_MaxCatchUp;
    bool m_Started = false;
    double m_Next = 0;
};

}  // namespace zq
