/*
 * Keeps one JSON object per file in the engine's data dir. Load hands out the parsed object and
 * remembers the exact text it came from; Save compares new text with that memory and writes only
 * when they differ. SetAside renames an unusable file and forgets the remembered text, and Load
 * calls it itself when the text does not parse or is not an object.
 */
#include "sdk/core/DataFile.h"

#include <chrono>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/scene/AssetFile.h"
#include "engine/storage/Durability.h"

namespace sdk {

DataFile::DataFile(const std::string& name) {
    // Without a current engine or a data dir the path stays empty, and Load, SetAside and Save
    // then return early.
    if (auto* engine = zq::Engine::CurrentOrNull(); engine && !engine->Config().dataDir.empty())
        m_File = engine->Config().dataDir / name;
}

DataFile::Read DataFile::Load(nlohmann::json& out, std::string_view consequence) const {
    if (m_File.empty()) return Read::Missing;
    std::ifstream in(m_File, std::ios::binary);
    if (!in) return Read::Missing;
    std::stringstream ss;
    ss << in.rdbuf();
    // Closed before a possible SetAside, because some platforms refuse to rename a file that is
    // still open.
    in.close();
    std::string text = ss.str();
    nlohmann::json j;
    std::vector<zq::AssetError> errors;
    if (!zq::ParseJsonText(text, m_File.filename().string(), j, errors)) {
        SetAside(errors.front().message, consequence);
        return Read::Unreadable;
    }
    if (!j.is_object()) {
        SetAside("not a JSON object", consequence);
        return Read::Unreadable;
    }
    // `out` is assigned only here, so a caller's value survives a Missing or Unreadable result.
    out = std::move(j);
    m_OnDisk = std::move(text);
    return Read::Ok;
}

void DataFile::SetAside(std::string_view why, std::string_view consequence) const {
    if (m_File.empty()) return;
    // The file is about to leave its name, so the next Save must write even if its text equals
    // what was read.
    m_OnDisk.clear();
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count();
    std::filesystem::path aside = m_File;
    aside += ".damaged-" + std::to_string(stamp);
    std::error_code ec;
    std::filesystem::rename(m_File, aside, ec);
    const std::string name = m_File.filename().string();
    if (ec)
        zq::Log::Error(name + " in the data dir could not be used (" + std::string(why) + ") nor moved aside (" +
                       ec.message() + "); " + std::string(consequence));
    else
        zq::Log::Error(name + " in the data dir could not be used (" + std::string(why) + "); moved to " +
                       aside.filename().string() + ", " + std::string(consequence));
}

void DataFile::Save(const nlohmann::json& content) const {
    if (m_File.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(m_File.parent_path(), ec);
    // With the replace handler, bytes that are not UTF-8 become replacement characters; the
    // default handler would throw.
    std::string text = content.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
    if (text == m_OnDisk) return;
    const auto tmp = m_File.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << text;
        if (!out) return;
    }
    std::filesystem::rename(tmp, m_File, ec);
    if (ec) return;
    // Remembered only after the rename succeeded, so a failed save is tried again when the same
    // content comes back.
    m_OnDisk = std::move(text);
    zq::durability::NotifyCommitted();
}

}  // namespace sdk
