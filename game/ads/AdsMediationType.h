#pragma once
// Names the mediation controller that serves an advert format. There is one controller, so one
// value; the selector stays so that a format's configuration reads the same as it would with more.

#include <cstdint>

namespace game {

enum class AdsMediationType : int32_t {
    MEDIATION_SDK = 0,
};

inline const char* ToString(AdsMediationType type) {
    switch (type) {
        case AdsMediationType::MEDIATION_SDK: return "MEDIATION_SDK";
    }
    return "UNKNOWN";
}

}  // namespace game
