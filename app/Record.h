#pragma once
// A window session written down as a headless script, and a script's run started the way its
// set-up lines say.
//
// The recording is exact because the game is: on fixed device frames with seeded draws, a run's
// trace depends only on how it starts and on which touches and keys reach which frame's step. So
// the file says how the session started (both seeds, the whole service configuration with the
// device calendar's start, the stored settings and data files the game found) and then every
// touch and key at the frame that took it, in reference pixels as the game got them.
//
// The file is written while the session runs and always ends with a `frame N` line naming the
// frame being played, so a session that crashes or is killed leaves a script that plays up to
// the very frame it died in: that file is the bug report.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/Options.h"
#include "engine/platform/headless/ScriptPlayer.h"

namespace zq {
class Engine;
class Input;
}  // namespace zq

namespace app {

class Session;

// A temporary directory, made on demand and removed with the object.
class ScratchDir {
public:
    ScratchDir() = default;
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    bool Make(std::string& error);
    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

// Applies a script's set-up lines to `o` (a value also given on the command line must agree).
// A script that brings its own store plays in a data dir holding nothing else: --data-dir when
// given, which must then be empty or new, else a temporary one held by `scratch`. So replaying
// a recording never touches a player's own progress.
bool ApplyScriptSetup(const zq::ScriptSetup& setup, Options& o, ScratchDir& scratch, std::string& error);

class SessionRecording {
public:
    // Opens the file and fixes in `o` what a window would leave to chance: the game's seed and
    // the device calendar's start. Null, with the reason, when it cannot.
    static std::unique_ptr<SessionRecording> Begin(Options& o, std::string& error);
    ~SessionRecording();
    SessionRecording(const SessionRecording&) = delete;
    SessionRecording& operator=(const SessionRecording&) = delete;

    // Writes how the session starts and listens to its frames. Called once the engine has opened
    // the store and before the session boots.
    void Start(const Options& o, zq::Engine& engine, Session& session);
    // A service setting that a window script changes before frame `frame` runs.
    void Service(uint64_t frame, const std::string& key, const std::string& value);

private:
    SessionRecording() = default;
    void Frame(uint64_t frame, const zq::Input& queued, bool steps);
    void Append(uint64_t frame, const std::string& line);
    void Mark(uint64_t next, bool last = false);

    std::filesystem::path m_Path;
    std::ofstream m_File;
    std::streamoff m_MarkAt = 0;             // where the closing `frame` line starts
    std::optional<uint64_t> m_FrameWritten;  // the frame the last `frame` line named
    uint64_t m_Next = 0;                     // the frame after the last one heard
};

// A JSON value on one line of a script: '#' (which starts a comment there) written \u0023.
std::string ScriptJson(const zq::Json& value);

}  // namespace app
