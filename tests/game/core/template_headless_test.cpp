/*
 * Plays levels in the real game binary as a child process and judges the result from outside, by
 * exit status, error output and trace file. HeadlessRun writes a script into its own temporary
 * folder, runs the binary to its end and parses the trace into events, which the first test
 * queries by name and fields. The second test starts the binary directly with a level name that
 * must be refused.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log/Trace.h"
#include "tests/support/TestSupport.h"

namespace {

// Plays the level template in the real `zavo --headless` from a fresh data dir; the trace lines.
struct HeadlessRun {
    // Lives as long as the run object, so Errors can still read the error output when an assertion
    // fails later.
    zqtest::TempDir dir;
    int status = -1;
    std::vector<zq::Json> events;

    explicit HeadlessRun(const std::string& script) {
        zqtest::WriteFile(dir.Path() / "play.script", script);
        const std::string command =
            std::string(ZQ_ZAVO_BINARY) + " --headless --level Levels/Level_Template --assets " + ZQ_ASSETS_DIR +
            " --data-dir " + (dir.Path() / "data").string() + " --script " + (dir.Path() / "play.script").string() +
            " --trace " + (dir.Path() / "trace.jsonl").string() + " 2>" + (dir.Path() / "stderr").string();
        // Blocks until the game has exited, so the trace is complete when it is read below.
        const int rc = std::system(command.c_str());
        // A run that was ended by a signal has no exit code and keeps -1, which the check for
        // status 0 also rejects.
        status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        std::istringstream in(zqtest::ReadFile(dir.Path() / "trace.jsonl"));
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) events.push_back(zq::Json::parse(line));
    }
    std::vector<zq::Json> Find(const std::string& event, const zq::Json& match = zq::Json::object()) const {
        std::vector<zq::Json> out;
        for (auto& e : events)
            if (zq::TraceRecorder::Matches(e, event, match)) out.push_back(e);
        return out;
    }
    std::string Errors() const { return zqtest::ReadFile(dir.Path() / "stderr"); }
};

}  // namespace

TEST(LevelTemplateHeadless, TheHeroWalksToTheFirstSituationAndATapLeavesThePanelLocked) {
    // The two option taps are a second apart: the first is the choice, the second must be ignored.
    // The last wait leaves seven seconds in which a late result, popup or walk would still reach
    // the trace.
    HeadlessRun run(R"(# the template level: tap to start, one option, then nothing more happens
until level.built
tap TapToStart
until options.shown situation=1 within 10
tap Option2
wait 1
tap Option1
wait 7
)");
    ASSERT_EQ(run.status, 0) << run.Errors();

    auto built = run.Find("level.built");
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0]["template"], "assets/Levels/Level_Template.json");

    // The base walk at 3 is replaced at once by the one at 3.5, and that is the one that arrives.
    auto starts = run.Find("walk", {{"object", "Zavo"}, {"op", "start"}});
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_FLOAT_EQ(starts[1]["speed"].get<float>(), 3.5f);
    auto arrivals = run.Find("walk", {{"object", "Zavo"}, {"op", "arrive"}});
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_FLOAT_EQ(arrivals[0]["speed"].get<float>(), 3.5f);
    // Measured from the second start, since the first walk was replaced. 7 / 3.5 gives 2 s, and
    // 0.1 s is allowed either way.
    const double walked = arrivals[0]["t"].get<double>() - starts[1]["t"].get<double>();
    EXPECT_NEAR(walked, 7 / 3.5, 0.1) << "seven units at 3.5";

    auto shown = run.Find("options.shown", {{"situation", 1}});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["sprites"], (zq::Json{"opt_template_1a", "opt_template_1b"}));
    // The options may appear in the same instant as the arrival but not while the hero is still
    // walking.
    EXPECT_GE(shown[0]["t"].get<double>(), arrivals[0]["t"].get<double>());

    // Offset 0 while building, 1 from the situation's set-up on.
    auto offsets = run.Find("camera", {{"op", "offset"}});
    ASSERT_GE(offsets.size(), 2u);
    EXPECT_FLOAT_EQ(offsets[0]["x"].get<float>(), 0);
    EXPECT_FLOAT_EQ(offsets.back()["x"].get<float>(), 1);

    // The placeholder options report nothing: no result, no popup, no second walk, no second choice.
    EXPECT_EQ(run.Find("option.tapped").size(), 1u);
    EXPECT_TRUE(run.Find("result").empty());
    EXPECT_TRUE(run.Find("popup", {{"shown", true}}).empty());
    EXPECT_EQ(run.Find("walk", {{"op", "start"}}).size(), 2u);
    EXPECT_EQ(run.Find("options.shown").size(), 1u);
}

TEST(LevelTemplateHeadless, ABadLevelResourceIsRefusedWithItsReason) {
    zqtest::TempDir dir;
    const std::string command = std::string(ZQ_ZAVO_BINARY) + " --headless --level Levels/NoSuchLevel --data-dir " +
                                (dir.Path() / "data").string() + " --seconds 1 2>" + (dir.Path() / "stderr").string();
    const int rc = std::system(command.c_str());
    EXPECT_NE(WEXITSTATUS(rc), 0);
    // A non-zero exit could have other causes, so the error output must also name the level that
    // was asked for.
    EXPECT_NE(zqtest::ReadFile(dir.Path() / "stderr").find("Levels/NoSuchLevel"), std::string::npos);
}
