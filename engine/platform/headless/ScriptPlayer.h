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
//   frame N                        let device frames pass until frame N is the next to run (frames
//                                  are counted from 0, the first frame the script plays)
//   touch X Y                      a finger lands at X Y in the next frame that runs; no time passes
//   press NAME                     a key goes down in the next frame that runs; no time passes
//
// `frame`, `touch` and `press` are what a recording of a window session is made of: several
// touches and keys can land in one frame, exactly where the player's did. A queued touch or key
// still waiting when the script ends gets its frame.
//
// `until` looks only at events after the previous line finished. Device time is the simulated
// phone's own clock: it runs on while the game is paused behind a full-screen advert.
//
// Set-up lines, before the first action, say how the run starts (a recording begins with them);
// the program applies them before the game boots:
//   seed N                         as --seed N: the service stand-ins' and the game's draws
//   game-seed N                    the game's own draws only (a window draws them from the clock)
//   progress N                     as --progress N
//   level RESOURCE                 as --level RESOURCE
//   services {JSON}                the whole service configuration, in place of the file
//   own-store                      the run starts from a store of its own, holding only what the
//                                  store and data-file lines put there (nothing without them)
//   store KEY VALUE                a stored setting the run starts with: a whole number or a JSON
//                                  string ("text"); implies own-store
//   data-file NAME {JSON}          a file of the data dir the run starts with (notifications.json);
//                                  implies own-store
// JSON on these lines is one line; '#' inside it is written \u0023.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/log/Trace.h"

namespace zq {

struct ScriptLine {
    enum class Kind { Tap, TapAt, Wait, Until, Expect, Key, Service, Frame, Touch, Press } kind = Kind::Wait;
    int number = 0;
    std::string text;
    std::string name;   // control, event, key or service key
    std::string value;  // service value
    Vec2 point{};
    double seconds = 0;
    uint64_t frame = 0;
    Json match = Json::object();
};

// How a script's run starts (its set-up lines); empty for a script without any.
struct ScriptSetup {
    std::optional<unsigned> seed;
    std::optional<uint64_t> gameSeed;
    std::optional<int> progress;
    std::string level;
    std::optional<Json> services;
    bool ownStore = false;
    std::vector<std::pair<std::string, Json>> store;      // key -> whole number or string
    std::vector<std::pair<std::string, Json>> dataFiles;  // plain file name -> its JSON
    // The starting store and files: they need a data dir of their own.
    bool HasStore() const { return ownStore || !store.empty() || !dataFiles.empty(); }
    // Any line whose run writes into the data dir (the store, or the services the stand-ins
    // save): such a run plays in a data dir of its own, never in a player's.
    bool Writes() const { return HasStore() || services.has_value(); }
    bool Empty() const { return !seed && !gameSeed && !progress && level.empty() && !services && !HasStore(); }
};

struct ParsedScript {
    ScriptSetup setup;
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
    // A script plays at most a day of device time: no `wait`, `within` or `frame` reaches past it,
    // so that a replay of any file ends (a bug report covers minutes).
    static constexpr double kMaxDeviceSeconds = 24 * 60 * 60;
    static constexpr uint64_t kMaxFrames = 24 * 60 * 60 * 60;
    // The longest script file read (a recording of hours of play is a few megabytes).
    static constexpr size_t kMaxScriptBytes = size_t{64} << 20;

    ScriptPlayer(Device device, const TraceRecorder& trace) : m_Device(std::move(device)), m_Trace(trace) {}

    // 0 ran to the end, 2 bad script (message names the line; also one that would play past a
    // day of device time), 3 an `until` ran out of time.
    int Run(const ParsedScript& script, std::string& message);
    // Plays `seconds` of device time, never past the day.
    void RunFor(double seconds);
    double DeviceTime() const { return m_DeviceTime; }
    uint64_t Frames() const { return m_Frames; }

private:
    void Frame();
    int Expect(const ScriptLine& line, size_t previousStart, std::string& message) const;
    int Until(const ScriptLine& line, size_t seen, std::string& message);
    Device m_Device;
    const TraceRecorder& m_Trace;
    double m_DeviceTime = 0;
    uint64_t m_Frames = 0;
    bool m_Queued = false;  // a touch or key waits for the next frame
};

}  // namespace zq
