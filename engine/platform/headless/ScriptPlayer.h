#pragma once
// The headless player's script: one action a line, '#' starts a comment.
//
//   tap NAME                       tap the centre of the named control
//   tap-at X Y                     tap a point, in the layout's reference pixels
//   wait SECONDS                   let device time pass
//   until EVENT [k=v …] [within S] run until the trace shows that event (default within 120 s)
//   expect EVENT [k=v …]           the previous line, from its start, traced that event (no time
//                                  passes): for what a tap set off in its own frame, or for the
//                                  second of two events of one frame
//   key NAME                       press a key for one frame
//   service KEY VALUE              change a setting of the service stand-ins from now on
//
// `until` looks only at events after the previous line finished. Device time is the simulated
// phone's own clock: it runs on while the game is paused behind a full-screen advert.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/log/Trace.h"

namespace zq {

struct ScriptLine {
    enum class Kind { Tap, TapAt, Wait, Until, Expect, Key, Service } kind = Kind::Wait;
    int number = 0;
    std::string text;
    std::string name;   // control, event, key or service key
    std::string value;  // service value
    Vec2 point{};
    double seconds = 0;
    Json match = Json::object();
};

struct ParsedScript {
    std::vector<ScriptLine> lines;
    std::string error;  // "line N: …" when the script is bad
    bool Ok() const { return error.empty(); }
};

ParsedScript ParseScript(const std::string& text);

// Drives a device: the script's actions, one device frame at a time.
class ScriptPlayer {
public:
    struct Device {
        std::function<void()> frame;  // advances one device frame of kFrame seconds
        std::function<std::optional<Rect>(const std::string&)> findControl;
        // Every control name the layout holds, shown or not; tells a hidden control from a misspelt one.
        std::function<std::vector<std::string>()> controlNames;
        std::function<void(Vec2)> touch;
        std::function<void(const std::string&)> key;
        std::function<bool(const std::string&, const std::string&, std::string&)> service;
    };
    static constexpr double kFrame = 1.0 / 60.0;

    ScriptPlayer(Device device, const TraceRecorder& trace) : m_Device(std::move(device)), m_Trace(trace) {}

    // 0 ran to the end, 2 bad script (message names the line), 3 an `until` ran out of time.
    int Run(const ParsedScript& script, std::string& message);
    void RunFor(double seconds);
    double DeviceTime() const { return m_DeviceTime; }

private:
    void Frame();
    Device m_Device;
    const TraceRecorder& m_Trace;
    double m_DeviceTime = 0;
};

}  // namespace zq
