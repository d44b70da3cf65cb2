/*
 * Builds a small advertising world for tests and moves it through device time. The constructor
 * prepares the service configuration and a scene file before it starts the engine, Boot loads that
 * scene and begins listening, and the frame methods then advance the services and the game
 * together. What happened is read back from the recorded trace and from `loading`. Boot must come
 * before anything that needs the scene's managers.
 */
#include "tests/support/AdsWorld.h"

#include "engine/scene/SceneObject.h"
#include "game/common/EventManager.h"
#include "sdk/cloud/CloudSdk.h"
#include "sdk/core/ServiceConfig.h"

namespace adstest {

namespace {

// The advertising objects as a scene holds them; the controller's object starts inactive and is
// switched on by the ad manager.
constexpr const char* kScene = R"({
  "objects": [
    { "name": "EventManager", "behaviours": [ { "type": "EventManager" } ] },
    { "name": "CloudServicesManager", "behaviours": [ { "type": "CloudServicesManager" } ] },
    { "name": "AdsManager",
      "behaviours": [ { "type": "AdsManager", "m_MediationSdkController": "MediationSdkController" } ],
      "children": [
        { "name": "MediationSdkController", "active": false,
          "behaviours": [ { "type": "MediationSdkController", "Android_Key": "zq-test-app-key", "IOS_Key": "zq-test-ios-key" } ] }
      ] }
  ]
})";

}  // namespace

// The order matters: state left in the shared SDK objects by an earlier test is cleared and the
// new configuration loaded before the engine exists. Services that are not a JSON object, such as
// null, count as empty.
AdsWorld::AdsWorld(const zq::Json& services, std::string platform, std::filesystem::path dataDir) {
    sdk::AdsSdk::Get().Reset();
    sdk::ServiceConfig::Get().LoadJson(services.is_object() ? services : zq::Json::object());
    sdk::ServiceConfig::Get().Seed(1);
    zqtest::WriteFile(assets.Path() / "Scenes" / "AdsTest.json", kScene);
    zq::EngineConfig config;
    config.assetsDir = assets.Path();
    config.dataDir = dataDir.empty() ? data.Path() : dataDir;
    config.platform = std::move(platform);
    engine = std::make_unique<zq::Engine>(config);
    trace.Attach(engine->GetTrace());
}

// The engine goes first, so that the scene's objects are gone before the SDK they use is reset.
AdsWorld::~AdsWorld() {
    engine.reset();
    sdk::AdsSdk::Get().Reset();
}

// Listening starts after the load because the event bus is itself part of the scene, so events
// raised during loading are not in `loading`.
void AdsWorld::Boot() {
    if (!engine->LoadScene("AdsTest")) throw std::runtime_error("the advertising test scene did not load");
    zq::SceneObject* cover = zq::SceneObject::Create("LoadingCover");
    for (const char* name : {"TurnOnLoading", "TurnOffLoading"})
        game::EventManager::StartListening(name, zq::Callback::Bound(cover, [this, name] { loading.push_back(name); }));
}

game::MediationSdkController* AdsWorld::Controller() { return Ads() ? Ads()->m_MediationSdkController.Get() : nullptr; }

// The cover is checked after the clocks have moved, so an advert that ends in this frame lets the
// game step in the same frame.
void AdsWorld::DeviceFrame() {
    sdk::AdsSdk::Get().TickDevice(kFrame);
    sdk::CloudSdk::Get().TickDevice(kFrame);
    if (!sdk::AdsSdk::Get().IsShowingFullScreen()) engine->Step(static_cast<float>(kFrame));
}

void AdsWorld::Run(double deviceSeconds) {
    const int n = static_cast<int>(deviceSeconds / kFrame + 0.5);
    for (int i = 0; i < n; ++i) DeviceFrame();
}

void AdsWorld::Service(const std::string& key, const std::string& value) {
    std::string why;
    if (!sdk::ServiceConfig::Get().Set(key, value, why)) throw std::runtime_error(why);
}

std::vector<std::string> AdsWorld::Analytics() const {
    std::vector<std::string> names;
    for (auto& e : trace.Find("analytics")) names.push_back(e["name"]);
    return names;
}

std::vector<std::string> AdsWorld::AdOps(const std::string& format) const {
    std::vector<std::string> ops;
    for (auto& e : trace.Find("ad", {{"format", format}})) ops.push_back(e["op"]);
    return ops;
}

}  // namespace adstest
