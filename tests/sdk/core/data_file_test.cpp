// Files of the service stand-ins in the data dir: one that cannot be used is moved aside whole,
// with one log line, and the stand-in starts afresh beside it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "engine/core/Engine.h"
#include "sdk/cloud/CloudSdk.h"
#include "sdk/core/DataFile.h"
#include "sdk/core/ServiceConfig.h"
#include "sdk/notifications/NotificationService.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

TEST(DataFile, AFileThatCannotBeUsedIsMovedAsideWithOneLogLine) {
    struct Case {
        const char* file;
        const char* content;
        const char* why;
    };
    const Case cases[] = {
        {"notifications.json", "garbage {", "parse error"},
        {"notifications.json", "[1, 2]", "not a JSON object"},
        {"notifications.json", R"({"channels": [{"id": 7}]})", "type_error"},
        {"notifications.json", R"({"nextId": 1e300, "pending": []})", "expected a whole number, got 1e+300"},
        {"notifications.json", R"({"channels": [{"id": "c", "importance": 9}]})", "a number out of range: 9"},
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
            if (e.path().filename().string().rfind(std::string(c.file) + ".damaged-", 0) == 0)
                aside.push_back(e.path());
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

// Each save goes through a new file renamed into place, so the file's inode tells a rewrite.
TEST(DataFile, TheSameContentIsNotWrittenAgain) {
    zqtest::TempDir dir;
    zq::EngineConfig config;
    config.dataDir = dir.Path();
    zq::Engine engine(config);
    const fs::path file = dir.Path() / "f.json";
    auto inode = [&] {
        struct stat st {};
        return ::stat(file.c_str(), &st) == 0 ? static_cast<long>(st.st_ino) : -1L;
    };
    sdk::DataFile f("f.json");
    f.Save({{"a", 1}});
    const long first = inode();
    ASSERT_NE(first, -1);
    f.Save({{"a", 1}});
    EXPECT_EQ(inode(), first) << "unchanged: not rewritten";
    f.Save({{"a", 2}});
    EXPECT_NE(inode(), first);

    // Another reader of the same file knows what it holds and writes only a change as well.
    sdk::DataFile reader("f.json");
    sdk::Json j;
    ASSERT_EQ(reader.Load(j, "-"), sdk::DataFile::Read::Ok);
    const long loaded = inode();
    reader.Save(j);
    EXPECT_EQ(inode(), loaded);
}

}  // namespace
