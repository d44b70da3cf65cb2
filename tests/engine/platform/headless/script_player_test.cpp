/*
 * Runs short text scripts against a fake device and checks how they are parsed and played.
 * ParseScript turns the text into set-up values, action lines or an error; ScriptPlayer::Run then
 * plays the lines frame by frame and answers with a status and a message naming the line. Here 0
 * means the script went through, 2 that the script itself is wrong and 3 that something it waited
 * for or expected was not seen. The player learns what happened from the recorder attached to the
 * device's trace.
 */
#include <gtest/gtest.h>

#include "engine/platform/headless/ScriptPlayer.h"

using namespace zq;

namespace {

// A device that emits a numbered "tick" every frame and a "tapped" event in the frame of a tap.
struct FakeDevice {
    Trace trace;
    TraceRecorder recorder;
    int frame = 0;
    bool tapped = false;
    FakeDevice() { recorder.Attach(trace); }
    // The callbacks hold a pointer to this object, so it has to stay in place and outlive any
    // player made from it.
    ScriptPlayer::Device Make() {
        ScriptPlayer::Device d;
        // The number goes up first, so the first frame is 1. A touch only sets a flag, which the
        // next frame turns into events and clears; several touches before one frame therefore give
        // a single "tapped".
        d.frame = [this] {
            ++frame;
            trace.SetClock(frame, frame / 60.0);
            if (tapped) trace.Write("tapped", {{"x", 1.0}}), trace.Write("second", {});
            tapped = false;
            trace.Write("tick", {{"n", frame}});
        };
        // Button is the only control on screen, while controlNames knows three more. That
        // difference lets the tests tell a control that is not showing from a name that does not
        // exist.
        d.findControl = [](const std::string& n) -> std::optional<Rect> {
            if (n == "Button") return Rect{0, 0, 10, 10};
            return std::nullopt;
        };
        d.controlNames = [] { return std::vector<std::string>{"Button", "OpenLevels", "RescueWatch", "TapToStart"}; };
        d.touch = [this](Vec2) { tapped = true; };
        // Accepts any key, so an "unknown key" error in these tests cannot come from the device.
        d.key = [](const std::string&) {};
        d.service = [](const std::string& k, const std::string&, std::string& why) {
            why = "unknown service setting " + k;
            return k == "ads.fill";
        };
        return d;
    }
};

// Parse errors need no separate path: Run is given the parsed script as it is and reports a bad
// one with status 2.
int Play(const std::string& text, std::string* message = nullptr) {
    FakeDevice dev;
    ScriptPlayer player(dev.Make(), dev.recorder);
    std::string m;
    int status = player.Run(ParseScript(text), m);
    if (message) *message = m;
    return status;
}

}  // namespace

TEST(ScriptPlayer, StatusesAndMessagesNameTheLine) {
    struct Case {
        const char* script;
        int status;
        const char* inMessage;
    };
    // expect looks back at what has been seen, while until waits for something new, so "tap
    // Button" satisfies a following expect but not a following until. For the timed rows, 0.1 s is
    // 6 frames and tick 30 comes at 0.5 s, within the second allowed; tick 600 would need 10 s. A
    // misspelt name gets a suggestion only when a known one is close, as TapToStrat is to
    // TapToStart and Missing is to none.
    const Case cases[] = {
        {"# nothing\n\nwait 0.5\n", 0, ""},
        {"tap Button\nexpect tapped x=1\nexpect second\n", 0, ""},
        {"tap Button\nuntil tapped\n", 3, "line 2: ran out of time"},  // its own frame is behind it
        {"wait 0.1\nuntil tick n=30 within 1\n", 0, ""},
        {"until tick n=600 within 1\n", 3, "line 1: ran out of time"},
        {"tap RescueWatch\n", 2, "line 1: control \"RescueWatch\" is not on screen: tap RescueWatch"},
        {"tap Popup/RescueWatch\n", 2, "line 1: control \"Popup/RescueWatch\" is not on screen"},
        {"tap TapToStrat\n", 2,
         "line 1: no control is named \"TapToStrat\" (did you mean TapToStart?): tap TapToStrat"},
        {"tap openlevel\n", 2, "no control is named \"openlevel\" (did you mean OpenLevels?)"},
        {"tap Missing\n", 2, "line 1: no control is named \"Missing\": tap Missing"},
        {"jump now\n", 2, "line 1: unknown action"},
        {"wait soon\n", 2, "line 1: wait takes a number"},
        {"until tick n\n", 2, "expected field=value"},
        {"key q\n", 2, "unknown key"},
        {"service ads.fill 0\nservice ads.nope 1\n", 2, "line 2: unknown service setting"},
        {"wait 0.1\nexpect tapped\n", 3, "line 2: not seen"},
        {"tap-at 5 5\nexpect tapped x=1.0\n", 0, ""},  // numbers match by value
    };
    for (const Case& c : cases) {
        std::string message;
        EXPECT_EQ(Play(c.script, &message), c.status) << c.script;
        EXPECT_NE(message.find(c.inMessage), std::string::npos) << c.script << " -> " << message;
    }
}

TEST(ScriptPlayer, RecordedInputLandsInItsFrame) {
    // frame N plays up to frame N; touches and keys queued there land in it, however many.
    FakeDevice dev;
    int keys = 0;
    ScriptPlayer::Device d = dev.Make();
    // The fake ignores keys, so a counter takes its place to show that the press reached the
    // device.
    d.key = [&](const std::string&) { ++keys; };
    ScriptPlayer player(d, dev.recorder);
    std::string message;
    ASSERT_EQ(player.Run(ParseScript("frame 5\ntouch 10 20\npress space\ntouch 1 2\nframe 9\n"), message), 0)
        << message;
    // Nothing is queued after "frame 9", so no frame is added for it. In the second script a touch
    // follows "frame 2", and the count becomes 2 + 1 = 3.
    EXPECT_EQ(player.Frames(), 9u);
    EXPECT_EQ(keys, 1);
    const auto tapped = dev.recorder.Find("tapped");
    ASSERT_EQ(tapped.size(), 1u);      // one frame saw both touches
    EXPECT_EQ(tapped[0]["frame"], 6);  // the sixth frame the device ran: frame 5 counted from 0

    // A touch left at the end still gets its frame.
    FakeDevice end;
    ScriptPlayer last(end.Make(), end.recorder);
    ASSERT_EQ(last.Run(ParseScript("frame 2\ntouch 1 1\n"), message), 0) << message;
    EXPECT_EQ(last.Frames(), 3u);
    EXPECT_EQ(end.recorder.Find("tapped").size(), 1u);
}

TEST(ScriptPlayer, SetupLinesAreReadBeforeTheActions) {
    const ParsedScript s = ParseScript(
        "# a recording\nseed 7\ngame-seed 1735689600123\nprogress 2\nlevel Levels/Level_Template\n"
        "services {\"ads\": {\"fill\": 0.5}, \"cloud\": {\"remote\": {\"t\": \"a \\u0023 b\"}}}\n"
        "store key_level 3\nstore key_name \"Ann \\u00231\"\n"
        "data-file notifications.json {\"pending\": []}  # trailing comment\nframe 3\n");
    ASSERT_TRUE(s.Ok()) << s.error;
    EXPECT_EQ(s.setup.seed, 7u);
    EXPECT_EQ(s.setup.gameSeed, 1735689600123u);
    EXPECT_EQ(s.setup.progress, 2);
    EXPECT_EQ(s.setup.level, "Levels/Level_Template");
    ASSERT_TRUE(s.setup.services);
    EXPECT_EQ((*s.setup.services)["cloud"]["remote"]["t"], "a # b");
    ASSERT_EQ(s.setup.store.size(), 2u);
    EXPECT_EQ(s.setup.store[0].second, 3);
    EXPECT_EQ(s.setup.store[1].second, "Ann #1");
    ASSERT_EQ(s.setup.dataFiles.size(), 1u);
    EXPECT_EQ(s.setup.dataFiles[0].first, "notifications.json");
    EXPECT_TRUE(s.setup.HasStore());
    // Only "frame 3" is an action; the set-up lines and the comment leave nothing in the list of
    // lines.
    ASSERT_EQ(s.lines.size(), 1u);
    EXPECT_TRUE(ParseScript("wait 1\n").setup.Empty());
    EXPECT_TRUE(ParseScript("own-store\nwait 1\n").setup.HasStore());  // an empty store is a store too

    struct Case {
        const char* script;
        const char* inError;
    };
    // These are refused by ParseScript alone, before any device is involved. Several rows sit just
    // past a limit: 86401 is one second over a day, and 3000000000 is above the largest signed
    // 32-bit number, 2147483647. The frame limit of 5184000 is a day at 60 frames a second.
    // Infinity and nan are tried separately because nan compares false with any limit.
    const Case bad[] = {
        {"wait 1\nseed 3\n", "line 2: set-up lines come before the first action"},
        {"seed 1\nseed 2\n", "line 2: the seed is set twice"},
        {"seed -1\n", "seed takes a whole number"},
        {"seed 4294967296\n", "seed takes a whole number"},
        {"progress 16\n", "progress takes"},
        {"services [1, 2]\n", "services takes a JSON object"},
        {"services {\"ads\": \n", "services takes a JSON object"},
        {"store key_level 1.5\n", "store takes a whole number or a JSON string"},
        {"store key_level 3000000000\n", "store takes a whole number"},
        {"store key_name Ann\n", "store takes a whole number or a JSON string"},
        {"store a 1\nstore a 2\n", "the stored setting a is set twice"},
        {"data-file ../x.json {}\n", "data-file takes a plain file name"},
        {"data-file settings.db {}\n", "data-file takes a plain file name"},
        {"data-file .json {}\n", "data-file takes a plain file name"},
        {"data-file a.json {oops\n", "data-file takes the file's JSON"},
        {"frame x\n", "frame takes a frame number"},
        {"touch 1\n", "touch takes two numbers"},
        {"press q\n", "unknown key"},
        // Every number is finite and within a day of device time, or the script would never end.
        {"wait inf\n", "line 1: wait takes a number of seconds, at most a day"},
        {"wait 1e300\n", "wait takes a number of seconds"},
        {"wait nan\n", "wait takes a number of seconds"},
        {"wait 86401\n", "wait takes a number of seconds"},
        {"until x within inf\n", "within takes a number of seconds up to a day"},
        {"until x within nan\n", "within takes a number of seconds"},
        {"frame 99999999999\n", "frame takes a frame number, at most 5184000"},
        {"frame 18446744073709551615\n", "frame takes a frame number"},
        {"tap-at nan 3\n", "tap-at takes two numbers"},
        {"touch 1 inf\n", "touch takes two numbers"},
        {"touch 1e30 1\n", "touch takes two numbers"},
    };
    for (const Case& c : bad) {
        const ParsedScript p = ParseScript(c.script);
        EXPECT_NE(p.error.find(c.inError), std::string::npos) << c.script << " -> " << p.error;
    }
    // Set-up values are read within the limits of every JSON from outside.
    for (const std::string& deep : {"services {\"a\": " + std::string(40000, '[') + std::string(40000, ']') + "}\n",
                                    "data-file x.json " + std::string(20000, '[') + std::string(20000, ']') + "\n"}) {
        // Tens of thousands of open brackets could exhaust the stack of a parser that calls itself
        // for each level, so the depth limit must stop it early. Failure output is cut to 200
        // characters because the input line is so long.
        const ParsedScript p = ParseScript(deep);
        EXPECT_NE(p.error.find("line 1: "), std::string::npos) << p.error.substr(0, 200);
        EXPECT_NE(p.error.find("nested deeper than 128"), std::string::npos) << p.error.substr(0, 200);
    }
    // A day in all: the line that would go past it is a bad script.
    for (const char* script : {"wait 86400\nwait 1\n", "wait 86000\nuntil nothing within 1000\n"}) {
        ScriptPlayer::Device quiet;
        // A day of device time is over five million frames, so the frame does nothing. The other
        // callbacks stay unset because these scripts only wait.
        quiet.frame = [] {};
        Trace trace;
        TraceRecorder recorder;
        recorder.Attach(trace);
        ScriptPlayer player(quiet, recorder);
        std::string why;
        // Each line is within the limit by itself, so parsing accepts it; only the running total
        // goes over, 86401 s in the first script and 87000 s in the second. That is why the error
        // comes from Run.
        EXPECT_EQ(player.Run(ParseScript(script), why), 2) << script;
        EXPECT_NE(why.find("line 2: the script plays past a day of device time"), std::string::npos) << why;
        EXPECT_LE(player.DeviceTime(), ScriptPlayer::kMaxDeviceSeconds + 1);
    }
    std::string message;
    // Frames count from 0, so "frame 4" has played frames 0 to 3 and the next is 4. Going back to
    // 2 is a mistake in the script, hence status 2.
    EXPECT_EQ(Play("frame 4\nframe 2\n", &message), 2);
    EXPECT_NE(message.find("line 2: frame 2 has passed (frame 4 is next)"), std::string::npos) << message;
}
