// A script's set-up lines as the `zavo` binary applies them: the store a replay starts from goes
// into a data dir of its own, and never mixes with a player's progress or a command line that says
// otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

using zqtest::RunZavo;

TEST(ReplaySetup, TheScriptsStoreIsWhereTheRunStarts) {
    zqtest::TempDir dir;
    const fs::path script = dir.Path() / "from-level-3.script";
    // A player who has passed two levels meets level 3, with the advert fill the script sets.
    zqtest::WriteFile(script,
                      "seed 5\nservices {\"ads\": {\"fill\": 0.0}}\nstore key_level 2\n"
                      "data-file remote_config.json {\"applied\": {}, \"throttledUntil\": 0}\n"
                      "until level.built level=3 within 10\n");
    const fs::path home = dir.Path() / "home";  // where a player's own progress would be
    const zqtest::ZavoRun ownDir =
        RunZavo("--headless --script " + script.string() + " --data-dir " + (dir.Path() / "new").string());
    EXPECT_EQ(ownDir.status, 0) << ownDir.output;
    EXPECT_TRUE(fs::exists(dir.Path() / "new" / "settings.db"));
    EXPECT_TRUE(fs::exists(dir.Path() / "new" / "remote_config.json"));

    const zqtest::ZavoRun scratch = RunZavo("--headless --script " + script.string(), "XDG_DATA_HOME=" + home.string());
    EXPECT_EQ(scratch.status, 0) << scratch.output;
    EXPECT_FALSE(fs::exists(home));

    struct Case {
        std::string args;
        std::string inOutput;
    };
    const Case refused[] = {
        {"--data-dir " + (dir.Path() / "new").string(), "already holds one: give an empty or new --data-dir"},
        {"--seed 6", "the script sets the seed itself"},
        {"--services " + (dir.Path() / "x.json").string(), "the script sets the service configuration itself"},
    };
    for (const Case& c : refused) {
        const zqtest::ZavoRun r = RunZavo("--headless --script " + script.string() + " " + c.args);
        EXPECT_EQ(r.status, 2) << c.args << ": " << r.output;
        EXPECT_NE(r.output.find(c.inOutput), std::string::npos) << c.args << ": " << r.output;
    }
    const auto headless = RunZavo("--headless --record " + (dir.Path() / "r.script").string());
    EXPECT_EQ(headless.status, 2);  // a recording is of a window session
    EXPECT_NE(headless.output.find("--record writes down a window session"), std::string::npos) << headless.output;
    zqtest::WriteFile(script, "services {\"ads\": {\"fill\": 7}}\nwait 1\n");
    const zqtest::ZavoRun bad = RunZavo("--headless --script " + script.string());
    EXPECT_EQ(bad.status, 2) << bad.output;
    EXPECT_NE(bad.output.find("the services line: /ads/fill"), std::string::npos) << bad.output;
}

}  // namespace
