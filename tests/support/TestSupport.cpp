#include "tests/support/TestSupport.h"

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
    const int n = static_cast<int>(seconds / dt + 0.5);
    Frames(n, dt);
}

void EngineFixture::Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) engine->Step(dt);
}

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace zqtest
