#include "sdk/core/DataFile.h"

#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"

namespace sdk {

DataFile::DataFile(const std::string& name) {
    if (auto* engine = zq::Engine::CurrentOrNull(); engine && !engine->Config().dataDir.empty())
        m_File = engine->Config().dataDir / name;
}

DataFile::Read DataFile::Load(nlohmann::json& out) const {
    if (m_File.empty()) return Read::Missing;
    std::ifstream in(m_File);
    if (!in) return Read::Missing;
    std::stringstream ss;
    ss << in.rdbuf();
    nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return Read::Unreadable;
    out = std::move(j);
    return Read::Ok;
}

void DataFile::Save(const nlohmann::json& content) const {
    if (m_File.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(m_File.parent_path(), ec);
    const auto tmp = m_File.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << content.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        if (!out) return;
    }
    std::filesystem::rename(tmp, m_File, ec);
}

}  // namespace sdk
