#pragma once
// Data files of the animation module (animator controllers, skin data) are parsed once per engine
// and shared by every behaviour that names them. A bad file is remembered with its errors, so it is
// read once, reported by everyone who asks, and never half-used. The bases that files extend are
// read once too: every level's set-up of the hero extends the same file.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/AssetFile.h"

namespace zq {

// "Animators/Zavo" -> "assets/Animators/Zavo.json", the name errors use.
std::string AssetFileName(std::string_view resourcePath);
// Reads assets/<resourcePath>.json (comments allowed). On failure adds an error naming the file
// (and, for malformed JSON, the place it broke) and returns false.
bool ReadAssetJson(const std::filesystem::path& assetsDir, std::string_view resourcePath, Json& out,
                   std::vector<AssetError>& errors);
std::string ErrorText(const std::vector<AssetError>& errors);

// Reads another asset a file refers to (a base it extends) by resource path, as ReadAssetJson.
using AssetReader = std::function<bool(std::string_view resourcePath, Json& out, std::vector<AssetError>& errors)>;

// T provides: static std::unique_ptr<T> Parse(const Json&, const std::string& file, std::vector<AssetError>&),
// optionally with a fourth parameter, const AssetReader*, to read the files a file refers to.
template <class T>
class DataCache {
public:
    struct Result {
        std::unique_ptr<T> value;
        std::vector<AssetError> errors;
        explicit operator bool() const { return value != nullptr; }
        std::string ErrorText() const { return zq::ErrorText(errors); }
    };

    explicit DataCache(std::filesystem::path assetsDir) : m_Dir(std::move(assetsDir)) {}

    const Result& Load(std::string_view resourcePath) {
        if (auto it = m_Cache.find(resourcePath); it != m_Cache.end()) return it->second;
        Result& r = m_Cache[std::string(resourcePath)];
        Json json;
        if (ReadAssetJson(m_Dir, resourcePath, json, r.errors)) {
            const std::string file = AssetFileName(resourcePath);
            if constexpr (requires(const AssetReader* reader) { T::Parse(json, file, r.errors, reader); }) {
                const AssetReader reader = [this](std::string_view path, Json& out, std::vector<AssetError>& errors) {
                    if (auto it = m_Bases.find(path); it != m_Bases.end()) {
                        out = it->second;
                        return true;
                    }
                    if (!ReadAssetJson(m_Dir, path, out, errors)) return false;
                    m_Bases.emplace(std::string(path), out);
                    return true;
                };
                r.value = T::Parse(json, file, r.errors, &reader);
            } else {
                r.value = T::Parse(json, file, r.errors);
            }
            if (!r.errors.empty()) r.value.reset();  // refused whole
        }
        return r;
    }
    const std::filesystem::path& AssetsDir() const { return m_Dir; }
    void Clear() {
        m_Cache.clear();
        m_Bases.clear();
    }

private:
    std::filesystem::path m_Dir;
    std::map<std::string, Result, std::less<>> m_Cache;  // nodes never move: results stay put
    std::map<std::string, Json, std::less<>> m_Bases;    // files read as another's base
};

}  // namespace zq
