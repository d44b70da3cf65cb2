/*
 * Runs the game without a window, from options to exit code, and finds the data and asset folders.
 * A run goes through a strict order: the script is read and parsed, its setup changes the options,
 * and only then are the engine and session made from them. After that either the automatic player
 * or the script drives the session. Bad input exits with 2 and a run that fails otherwise mostly
 * with 1, while a script's own status is passed on.
 */
#include "app/Headless.h"

#include "app/Autoplay.h"
#include "app/Record.h"
#include "app/Session.h"
#include "app/SessionSetup.h"
#include "engine/storage/StoredSettings.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/headless/ScriptPlayer.h"
#include "engine/scene/AssetFile.h"

namespace app {

std::filesystem::path DefaultDataDir() {
    // A variable that is set but empty counts as unset, here and for HOME; the last resort is a
    // folder under the current directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "zavo-quorvane";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "zavo-quorvane";
    return std::filesystem::current_path() / "zavo-quorvane-data";
}

// An installed game keeps its assets at PREFIX/share/zavo-quorvane/assets beside PREFIX/bin/zavo;
// a game run from its build tree reads the project's own assets/.
std::filesystem::path AssetsDir(const Options& o) {
    // The first hit wins: the option, then ZQ_ASSETS, then an installed folder, then the path
    // built in. The first two are taken without testing that they exist.
    if (!o.assetsDir.empty()) return o.assetsDir;
    if (const char* env = std::getenv("ZQ_ASSETS"); env && *env) return env;
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto installed = self.parent_path().parent_path() / ZQ_INSTALLED_ASSETS_DIR;
        // Passing ec makes an unreadable path count as not installed instead of throwing.
        if (std::filesystem::is_directory(installed, ec)) return installed;
    }
    return ZQ_ASSETS_DIR;
}

int RunHeadless(const Options& given) {
    // A copy, because the script's setup may alter the options that the configuration and the
    // session are made from.
    Options o = given;
    zq::Log::SetEcho(o.verbose);

    // Declared before the engine, so it is destroyed after it and the sink added below has a
    // stream for as long as the engine lives.
    std::ofstream traceFile;
    if (!OpenTraceFile(o.trace, traceFile)) return 1;

    zq::ParsedScript script;
    if (!o.script.empty()) {
        std::string text, why;
        if (!zq::ReadTextFile(o.script, zq::ScriptPlayer::kMaxScriptBytes, text, why)) {
            std::fprintf(stderr, "zavo: the script %s %s\n", o.script.c_str(), why.c_str());
            return 2;
        }
        script = zq::ParseScript(text);
        if (!script.Ok()) {
            std::fprintf(stderr, "zavo: %s: %s\n", o.script.c_str(), script.error.c_str());
            return 2;
        }
    }
    ScratchDir scratch;  // the data dir of a script that brings its own store, unless one is given
    // Must come before EngineConfigFor, which reads the options this step may have changed.
    if (std::string error; !ApplyScriptSetup(script.setup, o, scratch, error)) {
        std::fprintf(stderr, "zavo: %s: %s\n", o.script.c_str(), error.c_str());
        return 2;
    }
    const zq::EngineConfig config = EngineConfigFor(o, DataDirFor(o));

    zq::TraceRecorder recorder;  // outlives the engine
    zq::Engine engine(config);
    if (engine.Settings().HeldByAnotherGame()) {
        // A headless run plays for a result; one that could store nothing is refused instead.
        std::fprintf(stderr, "zavo: another game is using the data folder %s: give another --data-dir\n",
                     config.dataDir.string().c_str());
        return 2;
    }
    recorder.Attach(engine.GetTrace());
    AddTraceFileSink(engine, traceFile);

    Session session(engine, o);
    if (!session.Boot()) return session.BadOptions() ? 2 : 1;

    if (!o.autoplay.empty()) {
        Autoplay autoplay(*Autoplay::ModeFromName(o.autoplay), o.levelFrom, o.levelTo, o.seed, session.MakeDevice(),
                          recorder, stdout);
        // Without a given time, 900 s for each level, both ends counted: levels 3 to 5 get 2700 s.
        const double budget = o.seconds ? *o.seconds : 900.0 * (o.levelTo - o.levelFrom + 1);
        return autoplay.Play(budget) ? 0 : 1;
    }

    zq::ScriptPlayer player(session.MakeDevice(), recorder);
    int status = 0;
    if (!o.script.empty()) {
        std::string message;
        status = player.Run(script, message);
        if (status != 0) std::fprintf(stderr, "zavo: %s: %s\n", o.script.c_str(), message.c_str());
    }
    // The extra time runs after a script that succeeded; a failed one stops at once and keeps its
    // status. With neither script nor time the game runs for 5 s.
    if (status == 0 && o.seconds) player.RunFor(*o.seconds);
    if (status == 0 && o.script.empty() && !o.seconds) player.RunFor(5.0);
    return status;
}

}  // namespace app
