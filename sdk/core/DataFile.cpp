/*
 * Reads and writes one JSON object file in the data dir. Load passes content it cannot use to
 * SetAside, which moves the file away, and Save writes a whole new text. They share m_OnDisk, the
 * text last known to be in the file, by which Save spots an unchanged one. Moving and writing both
 * ask MayWrite first.
 */
#include "sdk/core/DataFile.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/scene/AssetFile.h"
#include "engine/storage/Durability.h"
#include "engine/storage/SafeFile.h"
#include "engine/storage/StoredSettings.h"

namespace sdk {

DataFile::DataFile(const std::string& name) {
    // Without an engine or a data dir m_File stays empty, and then Load answers Missing, SetAside
    // does nothing and Save returns true.
    if (auto* engine = zq::Engine::CurrentOrNull(); engine && !engine->Config().dataDir.empty())
        m_File = engine->Config().dataDir / name;
}

namespace {
// Whether this game may write the data dir: not when it may only be read, nor when another game
// holds it (the stored settings said so once, at start).
bool MayWrite() {
    auto* engine = zq::Engine::CurrentOrNull();
    return !engine || !engine->Settings().IsReadOnly();
}
}  // namespace

DataFile::Read DataFile::Load(nlohmann::json& out, std::string_view consequence) const {
    if (m_File.empty()) return Read::Missing;
    std::string text;
    if (!zq::files::ReadWhole(m_File, text)) return Read::Missing;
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
    // Reached only after both checks, so the caller's value is untouched unless Ok is returned.
    out = std::move(j);
    m_OnDisk = std::move(text);
    return Read::Ok;
}

void DataFile::SetAside(std::string_view why, std::string_view consequence) const {
    if (m_File.empty()) return;
    // Forgotten first, or a later Save of the same text would count as already written although
    // the file has moved away.
    m_OnDisk.clear();
    const std::string name = m_File.filename().string();
    if (!MayWrite()) {
        zq::Log::Error(name + " in the data dir could not be used (" + std::string(why) + "); left as it is, " +
                       std::string(consequence));
        return;
    }
    std::string moveWhy;
    const std::filesystem::path aside = zq::files::MoveAside(m_File, "damaged", moveWhy);
    if (aside.empty())
        zq::Log::Error(name + " in the data dir could not be used (" + std::string(why) + ") nor moved aside (" +
                       moveWhy + "); " + std::string(consequence));
    else
        zq::Log::Error(name + " in the data dir could not be used (" + std::string(why) + "); moved to " +
                       aside.filename().string() + ", " + std::string(consequence));
}

bool DataFile::Save(const nlohmann::json& content) const {
    if (m_File.empty()) return true;
    if (!MayWrite()) return false;
    // With the default handler dump throws on a string that is not UTF-8; replace substitutes the
    // bad bytes instead.
    std::string text = content.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
    if (text == m_OnDisk) return true;
    std::error_code ec;
    std::filesystem::create_directories(m_File.parent_path(), ec);
    std::string why;
    if (!zq::files::WriteWhole(m_File, text, why)) {
        zq::Log::Error(m_File.filename().string() + " in the data dir was not saved (" + why +
                       "); it keeps what it held");
        return false;
    }
    // Set only after a successful write, so a failed save is tried again when the same content
    // comes next.
    m_OnDisk = std::move(text);
    zq::durability::NotifyCommitted();
    return true;
}

}  // namespace sdk
