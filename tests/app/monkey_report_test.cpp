// The monkey's report, as a developer reads it after a violation: the sessions it really played,
// and a replay line that, run as it stands, meets the same violation.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string LineWith(const std::string& output, const std::string& start) {
    const size_t at = output.find(start);
    if (at == std::string::npos) return {};
    return output.substr(at, output.find('\n', at) - at);
}

TEST(MonkeyReport, ABrokenLevelStopsTheRunAndTheReplayLineMeetsItAgain) {
    zqtest::TempDir dir;
    const fs::path assets = dir.Path() / "spoilt assets";  // a space, so the line must quote it
    fs::copy(ZQ_ASSETS_DIR, assets, fs::copy_options::recursive);
    zqtest::WriteFile(assets / "Levels" / "Level_2.json", "{\"objects\": [");
    const auto run = zqtest::RunZavo("--headless --monkey 50 --seed 1 --levels 1-2 --assets '" + assets.string() + "'");
    EXPECT_EQ(run.status, 1) << run.output;
    const std::string violation = LineWith(run.output, "monkey: violation in session ");
    ASSERT_FALSE(violation.empty()) << run.output;
    const std::string session =
        violation.substr(std::string("monkey: violation in session ").size(),
                         violation.find(" at frame") - std::string("monkey: violation in session ").size());
    EXPECT_NE(session, "50");
    EXPECT_NE(run.output.find("monkey: sessions " + session + ","), std::string::npos) << run.output;

    const std::string replay = LineWith(run.output, "monkey: replay with: zavo ");
    ASSERT_FALSE(replay.empty()) << run.output;
    EXPECT_NE(replay.find("--assets '" + assets.string() + "'"), std::string::npos) << replay;
    const auto again = zqtest::RunZavo(replay.substr(std::string("monkey: replay with: zavo ").size()));
    EXPECT_EQ(again.status, 1) << again.output;
    EXPECT_EQ(LineWith(again.output, "monkey: violation in session "), violation) << again.output;
}

}  // namespace
