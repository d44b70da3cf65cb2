#pragma once
// Shared wait objects: one timed wait per distinct length (compared as exact float values) and one
// end-of-frame wait, so the many waits of the scripts allocate nothing after the first of each.
//
//     co_await Yielders::Get(1);
//     co_await Yielders::EndOfFrame();

#include <unordered_map>

#include "engine/routine/Routine.h"

namespace game {

class Yielders {
public:
    static const zq::WaitSeconds& Get(float seconds);
    static const zq::WaitEndOfFrame& EndOfFrame() { return _endOfFrame; }
    static size_t CachedCount() { return Cache().size(); }

private:
    static std::unordered_map<float, zq::WaitSeconds>& Cache();
    static inline const zq::WaitEndOfFrame _endOfFrame{};
};

}  // namespace game
