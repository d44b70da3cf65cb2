/*
 * Turns options into the engine's configuration and data dir, and connects a trace file, when one
 * is asked for, to the engine's trace.
 */
#include "app/SessionSetup.h"

#include <cstdio>

#include "app/Headless.h"
#include "engine/log/Trace.h"

namespace app {

zq::EngineConfig EngineConfigFor(const Options& o, const std::filesystem::path& dataDir) {
    zq::EngineConfig config;
    config.assetsDir = AssetsDir(o);
    config.dataDir = dataDir;
    config.version = ZQ_VERSION_STRING;
    return config;
}

std::filesystem::path DataDirFor(const Options& o) {
    return o.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(o.dataDir);
}

bool OpenTraceFile(const std::string& path, std::ofstream& file) {
    if (path.empty()) return true;
    file.open(path, std::ios::trunc);
    if (file) return true;
    std::fprintf(stderr, "zavo: cannot write the trace to %s\n", path.c_str());
    return false;
}

void AddTraceFileSink(zq::Engine& engine, std::ofstream& file, bool flushEach) {
    // Without a requested file the stream was never opened and no sink is added. The sink keeps a
    // reference, so the stream must outlive it or the sinks must be cleared first.
    if (!file.is_open()) return;
    engine.GetTrace().AddSink([&file, flushEach](const zq::Json& e) {
        file << zq::TraceLine(e) << '\n';
        if (flushEach) file.flush();
    });
}

}  // namespace app
