// The configuration of the service stand-ins: a file that passes the check can be used by them.
#include <algorithm>

#include "sdk/ads/AdsSdk.h"
#include "sdk/cloud/DeviceClock.h"
#include "sdk/core/ServiceConfig.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zq::Json json;
    std::vector<zq::AssetError> errors;
    if (!zq::ParseJsonText(fuzz::Text(data, size), "services.json", json, errors)) return 0;
    if (!sdk::ServiceConfig::Check(json, "services.json").empty()) return 0;
    sdk::ServiceConfig& config = sdk::ServiceConfig::Get();
    config.LoadJson(json);
    config.Seed(size);

    // A little of a run: adverts loaded and shown on the device clock, and the stand-ins' calendars.
    sdk::AdsSdk& ads = sdk::AdsSdk::Get();
    ads.Reset();
    ads.Init("fuzz", {sdk::AdFormat::Rewarded, sdk::AdFormat::Interstitial, sdk::AdFormat::Banner});
    ads.LoadInterstitial();
    ads.LoadBanner(sdk::BannerSize::Standard, sdk::BannerPosition::Bottom);
    for (int tick = 0; tick < 400; ++tick) {
        if (tick % 40 == 0 && ads.IsRewardedVideoAvailable()) ads.ShowRewardedVideo();
        if (tick % 40 == 20 && ads.IsInterstitialReady()) ads.ShowInterstitial();
        ads.TickDevice(0.25);
    }
    ads.Reset();
    for (const char* prefix : {"cloud", "notifications"}) {
        sdk::DeviceClock clock(prefix);
        clock.Advance(3600);
        fuzz::Check(!sdk::FormatDeviceTime(clock.NowMs()).empty(), "the calendar reads");
    }
    config.LoadJson(zq::Json::object());
    return 0;
}
