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
    ScriptPlayer::Device Make() {
        ScriptPlayer::Device d;
        d.frame = [this] {
            ++frame;
            trace.SetClock(frame, frame / 60.0);
            if (tapped) trace.Write("tapped", {{"x", 1.0}}), trace.Write("second", {});
            tapped = false;
            trace.Write("tick", {{"n", frame}});
        };
        d.findControl = [](const std::string& n) -> std::optional<Rect> {
            if (n == "Button") return Rect{0, 0, 10, 10};
            return std::nullopt;
        };
        d.controlNames = [] { return std::vector<std::string>{"Button", "OpenLevels", "RescueWatch", "TapToStart"}; };
        d.touch = [this](Vec2) { tapped = true; };
        d.key = [](const std::string&) {};
        d.service = [](const std::string& k, const std::string&, std::string& why) {
            why = "unknown service setting " + k;
            return k == "ads.fill";
        };
        return d;
    }
};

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
    struct Case { const char* script; int status; const char* inMessage; };
    const Case cases[] = {
        {"# nothing\n\nwait 0.5\n", 0, ""},
        {"tap Button\nexpect tapped x=1\nexpect second\n", 0, ""},
        {"tap Button\nuntil tapped\n", 3, "line 2: ran out of time"},  // its own frame is behind it
        {"wait 0.1\nuntil tick n=30 within 1\n", 0, ""},
        {"until tick n=600 within 1\n", 3, "line 1: ran out of time"},
        {"tap RescueWatch\n", 2, "line 1: control \"RescueWatch\" is not on screen: tap RescueWatch"},
        {"tap Popup/RescueWatch\n", 2, "line 1: control \"Popup/RescueWatch\" is not on screen"},
        {"tap TapToStrat\n", 2, "line 1: no control is named \"TapToStrat\" (did you mean TapToStart?): tap TapToStrat"},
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
