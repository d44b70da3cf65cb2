#pragma once
// Shared test helpers: an engine with a fresh temporary data dir and an in-memory trace.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Trace.h"

namespace zqtest {

// A fresh, empty directory removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

struct EngineFixture {
    explicit EngineFixture(std::filesystem::path assets = ZQ_ASSETS_DIR, bool persistent = false);
    zq::Engine& E() { return *engine; }
    // Steps whole frames of 1/60 s until `seconds` of device time have passed.
    void Run(double seconds, float dt = 1.0f / 60.0f);
    void Frames(int n, float dt = 1.0f / 60.0f);
    // Steps frames of 1/60 s until `event` (with `match`) has been traced `count` times in all (the
    // next one when 0), for at most `within` seconds of frames; its game time, or -1 after a test
    // failure naming what did not come.
    double Until(const std::string& event, const zq::Json& match = zq::Json::object(), size_t count = 0,
                 double within = 40);

    TempDir data;
    zq::TraceRecorder trace;  // outlives the engine
    std::unique_ptr<zq::Engine> engine;
};

std::string ReadFile(const std::filesystem::path& p);

// The `zavo` program run with `args` (and `env`, "NAME=value ..." before it): its exit status and
// what it wrote to both of its outputs.
struct ZavoRun {
    int status = -1;
    std::string output;
};
ZavoRun RunZavo(const std::string& args, const std::string& env = "");
void WriteFile(const std::filesystem::path& p, const std::string& text);

}  // namespace zqtest
