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

// A file read as another's base, kept for the session: its JSON, and the notes a parser made on
// it while reading a file that extends it, for the next file that extends it too (every level's
// set-up of the hero extends the same base).
struct BaseFile {
    Json json;
    mutable std::shared_ptr<void> notes;
};

// Reads another asset a file refers to (a base it extends) by resource path, as ReadAssetJson; null
// (with the errors added) when it cannot be had. What it gives stays put while the parse runs.
using AssetReader = std::function<const BaseFile*(std::string_view resourcePath, std::vector<AssetError>& errors)>;

// T provides: static std::unique_ptr<T> Parse(const Json&, const std::string& file, std::vector<AssetError>&),
// or, for files that may extend others, Parse(const BaseFile&, file, errors, const AssetReader*)
// with a reader of the files a file refers to.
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
        const std::string file = AssetFileName(resourcePath);
        if constexpr (requires(const AssetReader* reader) { T::Parse(BaseFile{}, file, r.errors, reader); }) {
            // Files that may extend others: each is kept as it was read, for whichever file
            // names it as its base later (or named it already), so that it is read once.
            const AssetReader reader = [this](std::string_view path, std::vector<AssetError>& errors) {
                return ReadOnce(path, errors);
            };
            if (const BaseFile* self = ReadOnce(resourcePath, r.errors))
                r.value = T::Parse(*self, file, r.errors, &reader);
        } else {
            Json json;
            if (ReadAssetJson(m_Dir, resourcePath, json, r.errors)) r.value = T::Parse(json, file, r.errors);
        }
        if (!r.errors.empty()) r.value.reset();  // refused whole
        return r;
    }
    const std::filesystem::path& AssetsDir() const { return m_Dir; }
    void Clear() {
        m_Cache.clear();
        m_Bases.clear();
    }

private:
    const BaseFile* ReadOnce(std::string_view path, std::vector<AssetError>& errors) {
        if (auto it = m_Bases.find(path); it != m_Bases.end()) return &it->second;
        BaseFile base;
        if (!ReadAssetJson(m_Dir, path, base.json, errors)) return nullptr;
        return &m_Bases.emplace(std::string(path), std::move(base)).first->second;
    }

    std::filesystem::path m_Dir;
    std::map<std::string, Result, std::less<>> m_Cache;    // nodes never move: results stay put
    std::map<std::string, BaseFile, std::less<>> m_Bases;  // files as read (ReadOnce); nodes stay put
};

}  // namespace zq
