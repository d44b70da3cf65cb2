#pragma once
// What every entry point sets up the same way before its session: the engine's configuration
// and the trace file with its sink. The browser's page takes its options from the page's address
// and its folders from the page (app/WebMain.cpp), and builds its configuration here too.

#include <filesystem>
#include <fstream>
#include <string>

#include "app/Options.h"
#include "engine/core/Engine.h"

namespace app {

// The assets of the options (or the built-in ones), `dataDir`, and this build's version; the
// platform's name is the caller's.
zq::EngineConfig EngineConfigFor(const Options& o, const std::filesystem::path& dataDir);
// The data dir of the options, or the player's own.
std::filesystem::path DataDirFor(const Options& o);

// Opens the trace file asked for (none when `path` is empty); false, said on stderr, when it
// cannot be written.
bool OpenTraceFile(const std::string& path, std::ofstream& file);
// Writes every event of the engine's trace to `file`, a line each, when it is open. `flushEach`
// flushes every line, so that a run killed at any moment leaves a trace up to its last event.
void AddTraceFileSink(zq::Engine& engine, std::ofstream& file, bool flushEach = true);

}  // namespace app
