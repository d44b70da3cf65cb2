#pragma once
// A device for the service tests: each frame the cloud stand-in's clock moves on (landing what has
// come due), then the game steps, as the app's device loop does it.

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/SceneObject.h"
#include "game/common/EventManager.h"
#include "game/services/AnalysticManager.h"
#include "game/services/CloudServicesManager.h"
#include "sdk/cloud/CloudSdk.h"
#include "sdk/core/ServiceConfig.h"
#include "tests/support/TestSupport.h"

namespace servicestest {

constexpr double kFrame = 1.0 / 60.0;

struct ServicesTest : ::testing::Test {
    ServicesTest() { sdk::ServiceConfig::Get().LoadJson(sdk::Json::object()); }
    ~ServicesTest() override { sdk::ServiceConfig::Get().LoadJson(sdk::Json::object()); }

    static void Set(const std::string& key, const std::string& value) {
        std::string why;
        ASSERT_TRUE(sdk::ServiceConfig::Get().Set(key, value, why)) << why;
    }

    // The application-wide objects of the start scene that these Parts rely on.
    game::CloudServicesManager* StartServices() {
        zq::SceneObject::Create("EventManager")->Add<game::EventManager>();
        return zq::SceneObject::Create("CloudServicesManager")->Add<game::CloudServicesManager>();
    }

    void Device(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) {
            sdk::CloudSdk::Get().TickDevice(kFrame);
            inStep = true;
            fx().E().Step(static_cast<float>(kFrame));
            inStep = false;
        }
    }

    std::vector<std::string> LogLines() const {
        std::vector<std::string> out;
        for (auto& e : fx().trace.Find("log")) out.push_back(e["text"].get<std::string>());
        return out;
    }
    size_t LogCount(const std::string& text) const { return fx().trace.Count("log", {{"text", text}}); }

    // Every analytics event as "name {params}".
    std::vector<std::string> AnalyticsEvents() const {
        std::vector<std::string> out;
        for (auto& e : fx().trace.Find("analytics"))
            out.push_back(e["name"].get<std::string>() + " " + e["params"].dump());
        return out;
    }

    zqtest::EngineFixture& fx() { return *m_Run; }
    const zqtest::EngineFixture& fx() const { return *m_Run; }
    // A new application start: a fresh engine (and with it fresh service stand-ins).
    void Restart() {
        m_Run.reset();
        m_Run = std::make_unique<zqtest::EngineFixture>();
    }

    std::unique_ptr<zqtest::EngineFixture> m_Run = std::make_unique<zqtest::EngineFixture>();
    bool inStep = false;
    const std::thread::id mainThread = std::this_thread::get_id();
};

}  // namespace servicestest
