#pragma once
// What a rewarded video pays for. The names are what analytics reports ("REVIVE").

#include <cstdint>

namespace game {

enum class WatchVideoRewardType : int32_t {
    NONE = 0,
    REVIVE = 1,
};

inline const char* ToString(WatchVideoRewardType type) {
    switch (type) {
        case WatchVideoRewardType::NONE: return "NONE";
        case WatchVideoRewardType::REVIVE: return "REVIVE";
    }
    return "NONE";
}

}  // namespace game
