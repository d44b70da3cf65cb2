#include <gtest/gtest.h>

#include "engine/scene/SceneObject.h"
#include "game/ads/RewardAdsManager.h"
#include "game/ui/PopupRescue.h"
#include "sdk/ads/AdsSdk.h"
#include "sdk/cloud/CloudSdk.h"
#include "sdk/core/ServiceConfig.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The application-wide objects a rescue goes through: bus, cloud start-up, ad manager and its
// mediation controller (switched on by the ad manager).
constexpr const char* kScene = R"({
  "objects": [
    { "name": "EventManager", "behaviours": [ { "type": "EventManager" } ] },
    { "name": "CloudServicesManager", "behaviours": [ { "type": "CloudServicesManager" } ] },
    { "name": "AdsManager",
      "behaviours": [ { "type": "AdsManager", "m_MediationSdkController": "MediationSdkController" } ],
      "children": [
        { "name": "MediationSdkController", "active": false,
          "behaviours": [ { "type": "MediationSdkController", "Android_Key": "app-key", "IOS_Key": "app-key" } ] }
      ] }
  ]
})";

struct RescueTest : ::testing::Test {
    RescueTest() {
        sdk::AdsSdk::Get().Reset();
        sdk::ServiceConfig::Get().LoadJson(sdk::Json::object());
        zqtest::WriteFile(assets.Path() / "Scenes" / "Services.json", kScene);
        zq::EngineConfig config;
        config.assetsDir = assets.Path();
        config.platform = "android";
        engine = std::make_unique<zq::Engine>(config);
        trace.Attach(engine->GetTrace());
    }
    ~RescueTest() override {
        engine.reset();
        sdk::AdsSdk::Get().Reset();
    }
    // The app's device loop: the services' clocks move, the game steps unless an advert covers it.
    void Device(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) {
            sdk::AdsSdk::Get().TickDevice(kFrame);
            sdk::CloudSdk::Get().TickDevice(kFrame);
            if (!sdk::AdsSdk::Get().IsShowingFullScreen()) engine->Step(static_cast<float>(kFrame));
        }
    }

    zqtest::TempDir assets;
    std::unique_ptr<zq::Engine> engine;
    zq::TraceRecorder trace;
};

}  // namespace

TEST_F(RescueTest, AWatchedRescueVideoIsCountedTwiceAsRevive) {
    ASSERT_TRUE(engine->LoadScene("Services"));
    auto* popup = zq::SceneObject::Create("PopupRescue")->Add<game::PopupRescue>();
    Device(3);  // cloud services ready, a rewarded video loaded
    ASSERT_TRUE(game::RewardAdsManager::Instance()->IsRewardAdsLoaded());
    popup->Show();
    popup->OnRescue();
    Device(30);  // the video plays, rewards and closes; the reward reaches the game a frame later
    const zq::Json revive = {{"name", "ads_reward_show_succeed"}, {"params", {{"type", "REVIVE"}}}};
    EXPECT_EQ(trace.Count("analytics", revive), 2u);
    EXPECT_EQ(trace.Count("analytics", {{"name", "ads_reward_show_succeed"}}), 2u);
}
