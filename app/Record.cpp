#include "app/Record.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "app/Headless.h"
#include "app/Session.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/scene/AssetFile.h"
#include "engine/scene/Template.h"
#include "engine/storage/StoredSettings.h"
#include "sdk/cloud/DeviceClock.h"
#include "sdk/core/ServiceConfig.h"

namespace app {

namespace {

// The engine keeps its stored settings in this file of the data dir.
constexpr const char* kSettingsFile = "settings.db";
// The closing `frame` line is rewritten in place every frame; it keeps one width until the end.
constexpr size_t kMarkWidth = 28;

int64_t WallClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);  // enough digits to give the same float back
    return buf;
}

// The files of a data dir that the service stand-ins read back at a start.
bool IsStartFile(const std::filesystem::directory_entry& e) {
    // settings.db fails the extension test, as it should: Start writes its entries as `store`
    // lines instead.
    const std::string name = e.path().filename().string();
    return e.is_regular_file() && e.path().extension() == ".json" && !name.empty() && name[0] != '.';
}

}  // namespace

std::string ScriptJson(const zq::Json& value) {
    std::string text = value.dump();
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '#') out += "\\u0023";  // only ever inside a JSON string, where the escape means '#'
        else out += c;
    }
    return out;
}

// ---- a script's set-up ------------------------------------------------------------------------

ScratchDir::~ScratchDir() {
    // An empty path means Make never succeeded, so there is nothing to remove. The error_code
    // overload keeps a failed removal from throwing out of the destructor.
    if (m_Path.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(m_Path, ec);
}

bool ScratchDir::Make(std::string& error) {
    std::error_code ec;
    // mkdtemp replaces the six X's in place, so the pattern has to be a writable string. Call Make
    // once per object: a second call would replace m_Path, and only the last directory would be
    // removed.
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "zavo-replay-XXXXXX").string();
    if (ec || !mkdtemp(pattern.data())) {
        error = "cannot make a temporary data dir";
        return false;
    }
    m_Path = pattern;
    return true;
}

namespace {

// The data dir of a run whose set-up lines write: --data-dir when given (empty or new, when the
// script brings a store), else a temporary one held by `scratch`. Never the player's own.
bool ChooseOwnDataDir(const zq::ScriptSetup& s, Options& o, ScratchDir& scratch, std::string& error) {
    std::error_code ec;
    if (o.dataDir.empty()) {
        if (!scratch.Make(error)) return false;
        o.dataDir = scratch.Path().string();
        return true;
    }
    if (s.HasStore() && std::filesystem::exists(o.dataDir, ec) && !std::filesystem::is_empty(o.dataDir, ec)) {
        error = "the script starts from a store of its own and " + o.dataDir +
                " already holds one: give an empty or new --data-dir, or none";
        return false;
    }
    std::filesystem::create_directories(o.dataDir, ec);
    return true;
}

// Writes the store and data files the script starts from into `dir`.
bool WriteStartingStore(const zq::ScriptSetup& s, const std::filesystem::path& dir, std::string& error) {
    {
        // Written before the engine exists, so that nothing of it reaches the run's trace.
        zq::StoredSettings store;
        if (!store.Open(dir / kSettingsFile)) {
            error = "cannot write the script's store in " + dir.string();
            return false;
        }
        for (const auto& [key, value] : s.store) {
            if (value.is_string()) store.SetString(key, value.get<std::string>());
            else store.SetInt(key, value.get<int>());
        }
    }
    for (const auto& [name, content] : s.dataFiles) {
        // As it came, on one line: what is written grows with what the script holds, no faster.
        std::ofstream out(dir / name, std::ios::trunc);
        out << content.dump() << "\n";
        if (!out) {
            error = "cannot write " + (dir / name).string();
            return false;
        }
    }
    return true;
}

// A level named by a path of the machine is read only from the run's own data dir (a template the
// script brought as a data file); a resource path is read from the assets folder.
bool CheckLevel(const std::string& level, bool ownDataDir, const Options& o, std::string& error) {
    if (level.empty()) return true;
    if (level.front() != '/') {
        if (const std::string bad = zq::ResourcePathProblem(level); !bad.empty()) {
            error = "the level " + level + ": " + bad;
            return false;
        }
        return true;
    }
    if (!ownDataDir || OwnLevelFile(level, o.dataDir).empty()) {
        error = "the level " + level +
                " is neither a resource of the assets folder nor a file of the script's own data dir";
        return false;
    }
    return true;
}

}  // namespace

bool ApplyScriptSetup(const zq::ScriptSetup& s, Options& o, ScratchDir& scratch, std::string& error) {
    const auto clash = [&](const std::string& option) {
        error = "the script sets " + option + " itself: leave it out of the command line";
        return false;
    };
    if (s.seed) {
        if (o.seedGiven && o.seed != *s.seed) return clash("the seed");
        o.seed = *s.seed;
        o.seedGiven = true;
    }
    if (s.gameSeed) o.gameSeed = *s.gameSeed;
    if (s.progress) {
        if (o.progress >= 0 && o.progress != *s.progress) return clash("the progress");
        o.progress = *s.progress;
    }
    if (!s.level.empty()) {
        if (!o.level.empty() && o.level != s.level) return clash("the level");
        o.level = s.level;
    }
    if (s.services) {
        if (!o.services.empty()) return clash("the service configuration");
        if (const auto errors = sdk::ServiceConfig::Check(*s.services, "the services line"); !errors.empty()) {
            error = "cannot use the script's service configuration:";
            for (const auto& e : errors) error += "\n" + e.ToString();
            return false;
        }
        o.servicesJson = s.services->dump();
    }
    // The stand-ins write what the services line sets (remote values, reminders) into the data dir,
    // so such a run needs one of its own as much as one with a store.
    const bool ownDataDir = s.Writes();
    if (ownDataDir && !ChooseOwnDataDir(s, o, scratch, error)) return false;
    if (s.HasStore() && !WriteStartingStore(s, o.dataDir, error)) return false;
    return CheckLevel(o.level, ownDataDir, o, error);
}

// ---- the recording -------------------------------------------------------------------------------

std::unique_ptr<SessionRecording> SessionRecording::Begin(Options& o, std::string& error) {
    // The configuration the session would load, with the calendar's start written into it.
    zq::Json services = zq::Json::object();
    if (!o.servicesJson.empty()) {
        services = zq::Json::parse(o.servicesJson, nullptr, false);
    } else if (const std::filesystem::path file = ServicesFile(o); !file.empty()) {
        const auto errors = sdk::ServiceConfig::ReadFile(file, file.string(), services);
        if (!errors.empty()) {
            error = "cannot use the service configuration " + file.string() + ":";
            for (const auto& e : errors) error += "\n" + e.ToString();
            return nullptr;
        }
    }
    if (!services.is_object()) services = zq::Json::object();
    const int64_t now = WallClockMs();
    for (const char* section : {"cloud", "notifications"}) {
        zq::Json& s = services[section];
        if (!s.is_object()) s = zq::Json::object();
        if (!s.contains("clock_start")) s["clock_start"] = now;
    }
    o.servicesJson = services.dump();
    if (!o.gameSeed && !o.seedGiven)
        o.gameSeed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());

    std::unique_ptr<SessionRecording> r(new SessionRecording);
    r->m_Path = o.record;
    r->m_File.open(o.record, std::ios::trunc);
    if (!r->m_File) {
        error = "cannot write the recording to " + o.record;
        return nullptr;
    }
    return r;
}

void SessionRecording::Start(const Options& o, zq::Engine& engine, Session& session) {
    std::ofstream& f = m_File;
    f << "# A session of Zavo Quorvane " << engine.Config().version << ", recorded in the window on "
      << sdk::FormatDeviceTime(WallClockMs()) << " UTC.\n"
      << "# Play it again: zavo --headless --script " << m_Path.filename().string() << " --trace run.jsonl\n"
      << "# (in a data dir of its own; the same trace, event for event, as the window's)\n";
    f << "seed " << o.seed << "\n";
    if (o.gameSeed) f << "game-seed " << *o.gameSeed << "\n";
    if (o.progress >= 0) f << "progress " << o.progress << "\n";
    if (!o.level.empty()) f << "level " << o.level << "\n";
    f << "services " << ScriptJson(zq::Json::parse(o.servicesJson, nullptr, false)) << "\n";
    f << "own-store\n";
    for (const auto& e : engine.Settings().Entries())
        f << "store " << e.key << " " << (e.isInt ? std::to_string(e.i) : ScriptJson(e.s)) << "\n";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(engine.Config().dataDir, ec)) {
        if (!IsStartFile(entry)) continue;
        const std::string name = entry.path().filename().string();
        zq::Json content;
        std::vector<zq::AssetError> errors;
        if (!zq::ReadJsonFile(entry.path(), name, content, errors))
            f << "# " << name << " is not JSON: the session found it damaged\n";
        else f << "data-file " << name << " " << ScriptJson(content) << "\n";
    }
    f << "# What the player did: each touch and key in the frame whose step took it.\n";
    m_MarkAt = f.tellp();
    Mark(0);
    session.SetFrameListener(
        [this](uint64_t frame, const zq::Input& queued, bool steps) { Frame(frame, queued, steps); });
}

SessionRecording::~SessionRecording() {
    if (!m_File.is_open()) return;
    Mark(m_Next, true);
    m_File.close();
    std::error_code ec;
    std::filesystem::resize_file(
        m_Path, static_cast<uintmax_t>(m_MarkAt) + ("frame " + std::to_string(m_Next) + "\n").size(), ec);
}

// Marks `frame` itself, not the one after, because that frame has yet to run. A touch later taken
// by the same frame goes under the same `frame` line.
void SessionRecording::Service(uint64_t frame, const std::string& key, const std::string& value) {
    Append(frame, "service " + key + " " + value + "\n");
    Mark(frame);
}

void SessionRecording::Frame(uint64_t frame, const zq::Input& queued, bool steps) {
    // While an advert covers the game the queue waits for the step after it: so does the script.
    if (steps) {
        for (const zq::Vec2& p : queued.QueuedTouches())
            Append(frame, "touch " + Number(p.x) + " " + Number(p.y) + "\n");
        for (zq::Key k : queued.QueuedKeys()) Append(frame, "press " + std::string(zq::KeyName(k)) + "\n");
    }
    m_Next = frame + 1;
    // A crash in this frame's step leaves a script that plays this frame too.
    Mark(m_Next);
}

// Writes over the closing `frame` line and leaves the file without one, so a call to Mark has to
// follow. The new mark starts further on and has the same width, so it covers what is left of the
// old one.
void SessionRecording::Append(uint64_t frame, const std::string& line) {
    m_File.seekp(m_MarkAt);
    // m_FrameWritten starts empty, so frame 0 gets its `frame` line as well.
    if (m_FrameWritten != frame) {
        m_File << "frame " << frame << "\n";
        m_FrameWritten = frame;
    }
    m_File << line;
    m_MarkAt = m_File.tellp();
}

// Leaves m_MarkAt alone, so the next write replaces this line. The padding never cuts a number:
// "frame " and the 20 digits of the largest uint64_t make 26 characters, and 27 are kept before
// the newline.
void SessionRecording::Mark(uint64_t next, bool last) {
    std::string line = "frame " + std::to_string(next);
    if (!last) line.resize(kMarkWidth - 1, ' ');
    m_File.seekp(m_MarkAt);
    m_File << line << "\n";
    // Flushed on each call, so the lines are out of the process's own buffer if it dies during the
    // step.
    m_File.flush();
}

}  // namespace app
