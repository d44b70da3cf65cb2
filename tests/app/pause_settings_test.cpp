// Pause and settings played through the `zavo` program as a player would, read from the trace:
// a pause during a walk and during a choice leaves the story's trace as it was without one; sound
// switched off stays off at the next start; starting afresh goes back to level 1 and writes only
// the progress and the hero's clothes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log/Trace.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

std::vector<zq::Json> ReadTrace(const fs::path& file) {
    std::vector<zq::Json> events;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) events.push_back(zq::Json::parse(line));
    return events;
}

// What the pause itself shows and does: its popups, their buttons and their clicks.
bool IsPauseOwn(const zq::Json& e) {
    const std::string event = e["event"];
    if (event == "paused") return true;
    if (event == "popup" && (e["name"] == "pause" || e["name"] == "settings")) return true;
    if (event == "sound" && e.value("clip", "") == "fx_button_click") return true;
    const std::string control = e.value("control", "");
    return (event == "tap" || event == "click" || event == "text") &&
           (control.rfind("Pause", 0) == 0 || control.rfind("Settings", 0) == 0);
}

// The story's trace: every event but the pause's own, without frame numbers (a pause takes frames
// of the device, never game time).
std::vector<std::string> Story(const std::vector<zq::Json>& events) {
    std::vector<std::string> out;
    for (zq::Json e : events) {
        if (IsPauseOwn(e)) continue;
        e.erase("frame");
        out.push_back(e.dump());
    }
    return out;
}

zqtest::ZavoRun Play(const fs::path& dir, const std::string& name, const std::string& script,
                     const std::string& dataDir) {
    const fs::path file = dir / (name + ".script");
    zqtest::WriteFile(file, script);
    return zqtest::RunZavo("--headless --script " + file.string() + " --trace " + (dir / (name + ".jsonl")).string() +
                           " --data-dir " + dataDir);
}

size_t Count(const std::vector<zq::Json>& events, const std::string& event,
             const zq::Json& match = zq::Json::object()) {
    size_t n = 0;
    for (const zq::Json& e : events) {
        if (e["event"] != event) continue;
        bool all = true;
        for (const auto& [k, v] : match.items()) all = all && e.contains(k) && e[k] == v;
        n += all;
    }
    return n;
}

}  // namespace

// Level 1 played twice alike, once with three pauses: by the corner button during the first walk,
// by Escape at the first choice, by the button at the second with a look at the settings. The
// frame a pause is taken in still runs, so where a timed tap follows, the unpaused play waits
// that one frame (`wait 0.01`) in its place.
TEST(PauseScenario, APauseDuringAWalkAndAChoiceChangesNothingOfTheStory) {
    zqtest::TempDir dir;
    const std::string both = R"(until level.built level=1 within 10
wait 0.5
tap TapToStart
wait 1
#P tap PauseButton
#P wait 3
#P tap PauseResume
until options.shown level=1 situation=1 within 5
wait 0.5
#B wait 0.01
#P key escape
#P wait 2
#P key escape
tap Option1
until result option=1 correct=true within 3
until options.shown level=1 situation=2 within 8
wait 0.2
#B wait 0.01
#P tap PauseButton
#P wait 1.5
#P tap PauseSettings
#P wait 0.5
#P tap SettingsClose
#P wait 0.5
#P tap PauseResume
tap Option1
until result option=1 correct=true within 8
until options.shown level=1 situation=3 within 25
)";
    auto only = [&](const std::string& keep, const std::string& drop) {
        std::istringstream in(both);
        std::string out;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind(drop, 0) == 0) continue;
            if (line.rfind(keep, 0) == 0) line = line.substr(keep.size());
            out += line + "\n";
        }
        return out;
    };
    const auto plain = Play(dir.Path(), "plain", only("#B ", "#P "), (dir.Path() / "plain").string());
    ASSERT_EQ(plain.status, 0) << plain.output;
    const auto paused = Play(dir.Path(), "paused", only("#P ", "#B "), (dir.Path() / "paused").string());
    ASSERT_EQ(paused.status, 0) << paused.output;

    const auto plainTrace = ReadTrace(dir.Path() / "plain.jsonl");
    const auto pausedTrace = ReadTrace(dir.Path() / "paused.jsonl");
    EXPECT_EQ(Count(plainTrace, "paused"), 0u);
    EXPECT_EQ(Count(pausedTrace, "paused", {{"paused", true}}), 3u);
    EXPECT_EQ(Count(pausedTrace, "popup", {{"name", "pause"}, {"shown", true}}), 3u);
    EXPECT_EQ(Count(pausedTrace, "popup", {{"name", "settings"}, {"shown", true}}), 1u);

    // While paused, nothing but the pause happens, and the game's clock stands.
    bool inPause = false;
    double stoppedAt = 0;
    int pausedFrames = 0;
    for (const zq::Json& e : pausedTrace) {
        if (e["event"] == "paused") {
            inPause = e["paused"];
            if (inPause) stoppedAt = e["t"];
            else EXPECT_EQ(e["t"].get<double>(), stoppedAt) << "the game's time moved while paused";
            continue;
        }
        if (!inPause) continue;
        EXPECT_TRUE(IsPauseOwn(e)) << "while paused: " << e.dump();
        pausedFrames = std::max(pausedFrames, e["frame"].get<int>());
    }
    EXPECT_GT(pausedFrames, 0);

    const auto a = Story(plainTrace), b = Story(pausedTrace);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "event " << i << " differs";
}

// Sound off in the settings is stored, and the next start plays no clip: the menus' clicks that
// the first start played before the switch are silent.
TEST(SettingsScenario, SoundSwitchedOffStaysOffAtTheNextStart) {
    zqtest::TempDir dir;
    const std::string data = (dir.Path() / "data").string();
    const std::string clicks =
        "until level.built level=1 within 10\nwait 0.5\ntap OpenSettings\nwait 0.3\n"
        "tap SettingsMusic\nwait 0.3\ntap SettingsMusic\nwait 0.3\n";
    const auto first =
        Play(dir.Path(), "first", clicks + "tap SettingsSound\nwait 0.3\ntap SettingsClose\nwait 0.3\n", data);
    ASSERT_EQ(first.status, 0) << first.output;
    const auto firstTrace = ReadTrace(dir.Path() / "first.jsonl");
    EXPECT_EQ(Count(firstTrace, "sound", {{"op", "oneshot"}, {"clip", "fx_button_click"}}), 3u)
        << "every button clicks while sound is on (settings opened, music off, music on); switching sound off "
           "and what follows is silent";
    EXPECT_EQ(Count(firstTrace, "setting", {{"key", "key_sound"}, {"value", 0}}), 1u);
    EXPECT_EQ(Count(firstTrace, "text", {{"text", "SOUND: OFF"}}), 1u);

    const auto second =
        Play(dir.Path(), "second",
             clicks +
                 "tap SettingsClose\nwait 0.3\ntap TapToStart\nuntil options.shown level=1 situation=1 within 5\n"
                 "tap PauseButton\nwait 0.5\ntap PauseResume\nwait 0.5\n",
             data);
    ASSERT_EQ(second.status, 0) << second.output;
    const auto secondTrace = ReadTrace(dir.Path() / "second.jsonl");
    EXPECT_EQ(Count(secondTrace, "sound", {{"op", "oneshot"}}), 0u) << "a clip played with sound off";
    EXPECT_EQ(Count(secondTrace, "setting", {{"key", "key_sound"}}), 0u);
    EXPECT_EQ(Count(secondTrace, "text", {{"text", "SOUND: OFF"}}), 1u) << "the switch shows what is stored";
}

// A player two levels in, dressed in level 7's suit, with music off and the rate offer
// declined, starts afresh from the start screen: level 1 with the basic clothes comes at once and
// at the next start; only the progress and skin keys were written.
TEST(SettingsScenario, StartAfreshGoesBackToLevelOneAndWritesNothingElse) {
    zqtest::TempDir dir;
    const std::string data = (dir.Path() / "data").string();
    const auto afresh = Play(dir.Path(), "afresh",
                             "store key_level 2\nstore skin_body \"body/suit\"\n"
                             "store key_music 0\nstore k_rate_game 2\n"
                             "until level.built level=3 within 10\nwait 0.5\ntap OpenSettings\nwait 0.3\n"
                             "tap SettingsAfresh\nwait 0.3\ntap AfreshYes\nexpect level.built level=1\nwait 1\n",
                             data);
    ASSERT_EQ(afresh.status, 0) << afresh.output;
    const auto trace = ReadTrace(dir.Path() / "afresh.jsonl");
    std::vector<std::string> written;
    bool tapped = false;
    for (const zq::Json& e : trace) {
        if (e["event"] == "click" && e["control"] == "AfreshYes") tapped = true;
        if (tapped && e["event"] == "setting") written.push_back(e["key"].get<std::string>() + "=" + e["value"].dump());
    }
    EXPECT_EQ(written, (std::vector<std::string>{"key_level=0", "key_select_level=1", "skin_mask=\"default\"",
                                                 "skin_body=\"body/basic\"", "skin_quan=\"quan/basic\"",
                                                 "skin_shoes=\"shoes/basic\""}));

    const auto next =
        Play(dir.Path(), "next", "until level.built level=1 within 10\nwait 0.5\ntap OpenSettings\nwait 0.3\n", data);
    ASSERT_EQ(next.status, 0) << next.output;
    const auto nextTrace = ReadTrace(dir.Path() / "next.jsonl");
    EXPECT_EQ(Count(nextTrace, "text", {{"text", "MUSIC: OFF"}}), 1u) << "the player's own switch stays";
    for (const zq::Json& e : nextTrace) {
        if (e["event"] == "skin") {
            EXPECT_EQ(e.dump().find("suit"), std::string::npos) << e.dump();
        }
    }
}
