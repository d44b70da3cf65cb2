// Files of the service stand-ins in the data dir: one that cannot be used is moved aside whole,
// with one log line, and the stand-in starts afresh beside it.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "sdk/cloud/CloudSdk.h"
#include "sdk/core/ServiceConfig.h"
#include "sdk/notifications/NotificationService.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

TEST(DataFile, AFileThatCannotBeUsedIsMovedAsideWithOneLogLine) {
    struct Case { const char* file; const char* content; const char* why; };
    const Case cases[] = {
        {"notifications.json", "garbage {", "parse error"},
        {"notifications.json", "[1, 2]", "not a JSON object"},
        {"notifications.json", R"({"channels": [{"id": 7}]})", "type_error"},
        {"remote_config.json", "{\"applied\": {\"key_inters\": 1e999}}", "number overflow"},
        {"remote_config.json", R"({"applied": "all"})", "\"applied\" must be an object"},
    };
    sdk::ServiceConfig::Get().LoadJson(sdk::Json::object());
    for (const Case& c : cases) {
        zqtest::TempDir dir;
        zqtest::WriteFile(dir.Path() / c.file, c.content);
        zq::EngineConfig config;
        config.dataDir = dir.Path();
        zq::Engine engine(config);
        zq::TraceRecorder trace;
        trace.Attach(engine.GetTrace());
        // Each stand-in reads its file when first used, and writes it on its next change.
        if (std::string(c.file) == "notifications.json") {
            sdk::NotificationService::Get().AddChannel({.id = "c", .name = "C"});
        } else {
            sdk::CloudSdk::Get().Remote().SetDefaults({{"key_inters", 20}});
        }

        std::vector<fs::path> aside;
        for (auto& e : fs::directory_iterator(dir.Path()))
            if (e.path().filename().string().rfind(std::string(c.file) + ".damaged-", 0) == 0) aside.push_back(e.path());
        ASSERT_EQ(aside.size(), 1u) << c.content;
        EXPECT_EQ(zqtest::ReadFile(aside[0]), c.content);
        const auto logs = trace.Find("log");
        ASSERT_EQ(logs.size(), 1u) << c.content;
        const std::string text = logs[0]["text"];
        EXPECT_NE(text.find(std::string(c.file) + " in the data dir could not be used ("), std::string::npos) << text;
        EXPECT_NE(text.find(c.why), std::string::npos) << text;
        EXPECT_NE(text.find("moved to " + aside[0].filename().string()), std::string::npos) << text;
    }
}

}  // namespace
