#pragma once
// The advertising layer as the application holds it: the event bus, the cloud start-up (remote
// interval, analytics), the ad manager with its mediation controller, all from a small scene, on
// an engine of the given platform. Frames run as the app's device loop runs them: the services'
// clocks move every device frame, the game steps only while no full-screen advert covers it.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Trace.h"
#include "game/ads/AdsManager.h"
#include "game/ads/RewardAdsManager.h"
#include "sdk/ads/AdsSdk.h"
#include "tests/support/TestSupport.h"

namespace adstest {

inline constexpr double kFrame = 1.0 / 60.0;

struct AdsWorld {
    // `services`: the stand-ins' configuration (ads.*, cloud.*) for this test. `dataDir`: where
    // the run keeps its data, to play a later start of the same installation; empty: a fresh one.
    explicit AdsWorld(const zq::Json& services = zq::Json::object(), std::string platform = "android",
                      std::filesystem::path dataDir = {});
    ~AdsWorld();

    // Loads the scene: bus, cloud start-up, ad manager and its (inactive) controller.
    void Boot();

    void DeviceFrame();
    void Run(double deviceSeconds);
    // Device frames until `done` holds; false if it never did within `limit` device seconds.
    template <class F>
    bool RunUntil(F&& done, double limit = 60) {
        for (double t = 0; t < limit; t += kFrame) {
            if (done()) return true;
            DeviceFrame();
        }
        return done();
    }
    // Changes one stand-in value from now on, as the headless script's `service` line does.
    void Service(const std::string& key, const std::string& value);

    zq::Engine& E() { return *engine; }
    game::AdsManager* Ads() { return game::AdsManager::Instance(); }
    game::RewardAdsManager* Rewards() { return game::RewardAdsManager::Instance(); }
    game::MediationSdkController* Controller();
    sdk::AdsSdk& Sdk() { return sdk::AdsSdk::Get(); }

    // Names of the analytics events sent so far, in order.
    std::vector<std::string> Analytics() const;
    // "op" of every "ad" event of `format`, in order.
    std::vector<std::string> AdOps(const std::string& format) const;
    bool Logged(const std::string& text) const { return trace.Count("log", {{"text", text}}) > 0; }
    size_t CountLog(const std::string& text) const { return trace.Count("log", {{"text", text}}); }
    // The named events heard since Boot, from a listener of "TurnOnLoading" and "TurnOffLoading".
    std::vector<std::string> loading;

    zqtest::TempDir assets;
    zqtest::TempDir data;
    std::unique_ptr<zq::Engine> engine;
    zq::TraceRecorder trace;
};

}  // namespace adstest
