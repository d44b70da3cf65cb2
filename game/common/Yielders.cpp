/*
 * Looks a wait up by its length and adds it on a miss; entries are never erased, so returned
 * references survive later insertions and rehashes.
 */
#include "game/common/Yielders.h"

namespace game {

std::unordered_map<float, zq::WaitSeconds>& Yielders::Cache() {
    static std::unordered_map<float, zq::WaitSeconds> _timeInterval = [] {
        std::unordered_map<float, zq::WaitSeconds> m;
        m.reserve(100);
        return m;
    }();
    return _timeInterval;
}

const zq::WaitSeconds& Yielders::Get(float seconds) {
    auto& cache = Cache();
    auto it = cache.find(seconds);
    if (it == cache.end()) it = cache.emplace(seconds, zq::WaitSeconds{seconds}).first;
    return it->second;
}

}  // namespace game
