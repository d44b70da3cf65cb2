// --situation as a level author uses it: every level started at its third situation and won by
// the headless player, with the trace of that situation the one the whole right path traces there;
// and the numbers that name no situation refused before anything plays.
//
// What differs between the two traces, and is left out of the comparison:
// - "frame" and "t": the started level reaches the situation without playing the two before;
// - the adverts ("ad" and "ad.*" events, "ads_*" analytics, the advert layer's log lines): the
//   advert stand-ins run on the device's clock from the session's start (load retries, the
//   interval between interstitials), not on the level's;
// - positions, by at most kNear: a walk stops within a frame's step of its target and the camera
//   (where sounds are heard) eases after the hero, so a hero set down at a situation's start is a
//   fraction of a step from where a walk brought him.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scene/Registry.h"
#include "tests/game/levels/RightPaths.h"
#include "tests/support/TestSupport.h"

namespace {

using zqtest::RunZavo;

constexpr double kNear = 0.2;

TEST(FromSituation, NumbersThatNameNoSituationAreRefused) {
    zqtest::TempDir dir;
    const std::string data = " --headless --data-dir " + dir.Path().string();
    struct Case {
        std::string args, inOutput;
    };
    const Case refused[] = {
        {"--situation", "--situation needs a value"},
        {"--situation 0", "--situation takes the number of a situation"},
        {"--situation -1", "--situation takes the number of a situation"},
        {"--situation two", "--situation takes the number of a situation"},
        {"--situation 2.5", "--situation takes the number of a situation"},
        {"--situation 4 --progress 0", "--situation 4: the level Levels/Level_1 has 3 situations"},
        {"--situation 9 --level Levels/Level_Template", "--situation 9: the level Levels/Level_Template has 3"},
        {"--situation 2 --monkey 3", "the monkey plays whole sessions"},
        {"--situation 2 --record session.script", "leave out --situation"},
        {"--situation 3 --autoplay wrong", "loses every level in its first situation"},
    };
    for (const Case& c : refused) {
        const zqtest::ZavoRun r = RunZavo(data + " " + c.args);
        EXPECT_EQ(r.status, 2) << c.args << ": " << r.output;
        EXPECT_NE(r.output.find(c.inOutput), std::string::npos) << c.args << ": " << r.output;
    }
}

// The window starts part-way as the headless player does: level 12 from its third situation, said
// in the trace, won on its right option.
TEST(FromSituation, TheWindowStartsThereToo) {
    zqtest::TempDir dir;
    const auto script = dir.Path() / "from_3.script";
    zqtest::WriteFile(script,
                      "service ads.fill 0\n"
                      "until level.built level=12 within 10\n"
                      "expect level.starts_at level=12 situation=3\n"
                      "wait 2\n"
                      "tap TapToStart\n"
                      "until options.shown level=12 situation=3 within 30\n"
                      "tap Option1\n"
                      "until popup name=win shown=true within 60\n");
    const zqtest::ZavoRun r =
        RunZavo("--script " + script.string() + " --screenshot " + (dir.Path() / "end.png").string() +
                    " --seconds 0 --seed 1 --progress 11 --situation 3 --data-dir " + (dir.Path() / "data").string(),
                "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy");
    EXPECT_EQ(r.status, 0) << "the script's expect and until lines all held: " << r.output;
}

// The events of a trace file from the options of situation 3 to the win popup, compared.
std::vector<zq::Json> TraceFromSituation3(const std::filesystem::path& file) {
    std::vector<zq::Json> out;
    std::ifstream in(file);
    bool started = false;
    for (std::string line; std::getline(in, line);) {
        zq::Json e = zq::Json::parse(line);
        const std::string event = e["event"];
        if (!started && !(event == "options.shown" && e["situation"] == 3)) continue;
        started = true;
        const bool advert = event == "ad" || event.rfind("ad.", 0) == 0 ||
                            (event == "analytics" && e["name"].get<std::string>().rfind("ads_", 0) == 0) ||
                            (event == "log" && (e["text"].get<std::string>().rfind("MediationSdkController", 0) == 0 ||
                                                e["text"].get<std::string>().find("AdLoad") != std::string::npos));
        if (advert) continue;
        e.erase("frame");
        e.erase("t");
        out.push_back(e);
        if (event == "popup" && e["name"] == "win" && e["shown"] == true) break;
    }
    return out;
}

bool Near(const zq::Json& a, const zq::Json& b) {
    if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) <= kNear;
    if (a.is_object() && b.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !Near(it.value(), b[it.key()])) return false;
        return true;
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!Near(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

struct FromSituation3 : ::testing::TestWithParam<zqtest::RightPath> {
    zqtest::TempDir dir;

    // Plays the level from `situation` on its right path to the win; the trace file.
    std::filesystem::path Play(int situation) {
        const zqtest::RightPath& path = GetParam();
        std::ostringstream script;
        // Without adverts, so that no interstitial stops either game at a different moment.
        script << "service ads.fill 0\n"
               << "until level.built level=" << path.level << " within 10\n"
               << "wait 6\n"  // the level's opening before the start prompt, in the longest level
               << "tap TapToStart\n";
        for (int s = situation; s <= 3; ++s) {
            if (s == 1 && path.optionsAtTheTap) script << "expect options.shown situation=1\n";
            else script << "until options.shown level=" << path.level << " situation=" << s << " within 120\n";
            script << "tap Option" << path.options[s - 1] << "\n";
        }
        script << "until popup name=win shown=true within 120\n";
        const std::string name = "from_" + std::to_string(situation);
        const auto file = dir.Path() / (name + ".script");
        const auto trace = dir.Path() / (name + ".jsonl");
        zqtest::WriteFile(file, script.str());
        std::string args = "--headless --script " + file.string() + " --trace " + trace.string() + " --data-dir " +
                           (dir.Path() / (name + "-data")).string() + " --progress " + std::to_string(path.level - 1);
        if (situation > 1) args += " --situation " + std::to_string(situation);
        const zqtest::ZavoRun r = RunZavo(args);
        EXPECT_EQ(r.status, 0) << args << ":\n" << r.output;
        return trace;
    }
};

TEST_P(FromSituation3, WinsWithTheTraceOfTheWholeRightPath) {
    const auto whole = TraceFromSituation3(Play(1));
    const auto started = TraceFromSituation3(Play(3));
    ASSERT_FALSE(whole.empty());
    // The started trace says where play starts, once, right after the level is built.
    std::ifstream startedTrace(dir.Path() / "from_3.jsonl");
    std::vector<std::string> said;
    std::string before;
    for (std::string line; std::getline(startedTrace, line);) {
        const zq::Json e = zq::Json::parse(line);
        if (e["event"] == "level.starts_at") {
            said.push_back(e.dump() + " after " + before);
            EXPECT_EQ(e["level"], GetParam().level);
            EXPECT_EQ(e["situation"], 3);
        }
        before = e["event"];
    }
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(" after level.built"), std::string::npos) << said[0];
    const size_t n = std::min(whole.size(), started.size());
    for (size_t i = 0; i < n; ++i)
        if (!Near(whole[i], started[i])) {
            ADD_FAILURE() << "event " << i << " from the options of situation 3:\n  whole path: " << whole[i].dump()
                          << "\n  started there: " << started[i].dump();
            return;
        }
    EXPECT_EQ(whole.size(), started.size())
        << "the last events: " << whole.back().dump() << " / " << started.back().dump();
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, FromSituation3, ::testing::ValuesIn(zqtest::kRightPaths),
                         [](const auto& info) { return zqtest::RightPathName(info.param); });

}  // namespace
