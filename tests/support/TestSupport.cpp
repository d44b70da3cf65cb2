/*
 * Drives an engine by hand for tests: no frame passes unless a helper calls Step, and progress is
 * judged by what the attached trace recorder has collected. Run turns seconds into a frame count
 * for Frames, while Until steps by itself and rereads the trace before each frame. The remaining
 * helpers handle temporary directories, whole files and a child process.
 */
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

namespace zqtest {

TempDir::TempDir() {
    std::random_device rd;
    m_Path = std::filesystem::temp_directory_path() / ("zq-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(m_Path);
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_Path, ec);
}

EngineFixture::EngineFixture(std::filesystem::path assets, bool persistent) {
    zq::EngineConfig config;
    config.assetsDir = std::move(assets);
    if (persistent) config.dataDir = data.Path();
    engine = std::make_unique<zq::Engine>(config);
    trace.Attach(engine->GetTrace());
}

void EngineFixture::Run(double seconds, float dt) {
    // Adding 0.5 rounds to the nearest frame: 0.04 s at 1/60 is 2.4, so 2 frames run.
    const int n = static_cast<int>(seconds / dt + 0.5);
    Frames(n, dt);
}

void EngineFixture::Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) engine->Step(dt);
}

double EngineFixture::Until(const std::string& event, const zq::Json& match, size_t count, double within) {
    // With two matches already traced, 0 becomes 3. An explicit count includes past matches, so it
    // may be met without stepping.
    if (count == 0) count = trace.Count(event, match) + 1;
    constexpr float kFrame = 1.0f / 60.0f;
    for (int frames = 0; trace.Count(event, match) < count && frames < within / kFrame; ++frames) engine->Step(kFrame);
    auto found = trace.Find(event, match);
    EXPECT_GE(found.size(), count) << "no " << event << " " << match.dump() << " within " << within << " s";
    return found.size() >= count ? found[count - 1]["t"].get<double>() : -1;
}

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

ZavoRun RunZavo(const std::string& args, const std::string& env) {
    ZavoRun r;
    FILE* p = popen((env + " " + ZQ_ZAVO_BINARY + " " + args + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, p)) r.output.append(buffer, n);
    const int w = pclose(p);
    // Anything but a normal exit reads as -1, like a failed popen.
    r.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
    return r;
}

void WriteFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace zqtest
