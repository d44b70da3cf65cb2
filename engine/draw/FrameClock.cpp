/*
 * Keeps the time the next frame falls due; FramesDue moves it on by whole frames, so fractions
 * carry over between calls, and UntilNext only reads it.
 */
#include "engine/draw/FrameClock.h"

#include <algorithm>

namespace zq {

int FrameClock::FramesDue(double now) {
    if (!m_Started) {
        m_Started = true;
        m_Next = now;
    }
    int due = 0;
    while (now >= m_Next && due < m_MaxCatchUp) {
        m_Next += kFrame;
        ++due;
    }
    if (now >= m_Next) m_Next = now + kFrame;  // fell too far behind: start afresh
    return due;
}

double FrameClock::UntilNext(double now) const { return m_Started ? std::max(0.0, m_Next - now) : 0.0; }

}  // namespace zq
