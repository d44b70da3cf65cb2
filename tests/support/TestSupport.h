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

    TempDir data;
    zq::TraceRecorder trace;  // outlives the engine
    std::unique_ptr<zq::Engine> engine;
};

std::string ReadFile(const std::filesystem::path& p);
void WriteFile(const std::filesystem::path& p, const std::string& text);

}  // namespace zqtest
