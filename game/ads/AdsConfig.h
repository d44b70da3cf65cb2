#pragma once
// Configuration of one advert format, one record per format owned by the ad manager. Only the
// mediation type is read today; the timing and skip values are kept for the formats' settings.

#include <cstdint>

#include "game/ads/AdsMediationType.h"

namespace game {

struct AdsConfig {
    double maxAdsTime = 120;
    double minAdsTime = 30;
    int32_t remainingSkipAds = 1;
    AdsMediationType adsMediationType = AdsMediationType::MEDIATION_SDK;
};

}  // namespace game
