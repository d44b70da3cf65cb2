#pragma once
// A JSON file of a service stand-in in the data dir (the phone's own storage): read whole, written
// whole through a temporary file and a rename, so a killed process leaves the old file or the new.

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace sdk {

class DataFile {
public:
    // `name` in the current engine's data dir; an engine without a data dir keeps nothing.
    DataFile() = default;
    explicit DataFile(const std::string& name);

    enum class Read { Missing, Unreadable, Ok };
    // Unreadable: not JSON, or not an object.
    Read Load(nlohmann::json& out) const;
    void Save(const nlohmann::json& content) const;
    bool Keeps() const { return !m_File.empty(); }

private:
    std::filesystem::path m_File;
};

}  // namespace sdk
