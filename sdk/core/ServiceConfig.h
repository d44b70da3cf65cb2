#pragma once
// Configuration of the service stand-ins: assets/Config/services.json (or --services FILE), with
// dotted keys such as "ads.fill" for single values. The headless script's `service KEY VALUE`
// changes a value from that moment on. One seeded random source serves every stand-in, so a run
// is repeatable for a given script and seed.
//
// Every setting has a kind and a range (ServiceConfig.cpp holds the table): a file or a script
// value that names an unknown setting, or gives one a value of the wrong type or out of range, is
// refused whole with its path, so the stand-ins only ever read values they can use.

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Random.h"
#include "engine/scene/AssetFile.h"

namespace sdk {

using Json = nlohmann::json;

class ServiceConfig {
public:
    static ServiceConfig& Get();

    // Replaces the whole configuration; false (and the reasons, one a line) when the file is
    // unusable, which leaves the configuration as it was.
    bool LoadFile(const std::filesystem::path& file, std::string& error);
    // Reads and checks a configuration file; `fileName` names it in the errors.
    static std::vector<zq::AssetError> ReadFile(const std::filesystem::path& file, const std::string& fileName,
                                                Json& out);
    // What is wrong with a whole configuration.
    static std::vector<zq::AssetError> Check(const Json& root, const std::string& fileName);
    // Tests set up a configuration directly; it is not checked.
    void LoadJson(Json json) { m_Root = std::move(json); }
    void Seed(uint64_t seed) {
        m_Random.seed(seed);
        m_Seed = seed;
    }
    uint64_t SeedValue() const { return m_Seed; }

    // A value by dotted key ("ads.fill"); the default when absent or of another type.
    double Number(std::string_view key, double defaultValue) const;
    bool Flag(std::string_view key, bool defaultValue) const;
    std::string Text(std::string_view key, std::string_view defaultValue) const;
    const Json* Find(std::string_view key) const;

    // Sets a dotted key from script text: a JSON literal (0.5, true, "x", {...}) or plain text. A
    // value the setting cannot take is refused (false, with the reason) and changes nothing.
    bool Set(std::string_view key, std::string_view value, std::string& error);

    // Deterministic draws for the stand-ins.
    double Uniform() { return zq::UniformUnit(m_Random); }
    bool Chance(double p) { return p >= 1.0 || (p > 0.0 && Uniform() < p); }

private:
    Json m_Root = Json::object();
    std::mt19937_64 m_Random{1};
    uint64_t m_Seed = 1;
};

}  // namespace sdk
