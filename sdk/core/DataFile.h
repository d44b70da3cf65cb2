#pragma once
// A JSON file of a service stand-in in the data dir (the phone's own storage): read whole, written
// whole through a temporary file and a rename, so a killed process leaves the old file or the new;
// a save that would write what the file already holds writes nothing.
// A file that cannot be used is never written over: it is moved aside (name.damaged-<time>) and one
// log line says so, as the stored settings do with a damaged database.

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sdk {

class DataFile {
public:
    // `name` in the current engine's data dir; an engine without a data dir keeps nothing.
    DataFile() = default;
    explicit DataFile(const std::string& name);

    enum class Read { Missing, Unreadable, Ok };
    // Unreadable: not JSON, or not an object; the file has then been set aside, and the log line
    // ends with `consequence` ("the phone starts with no notifications").
    Read Load(nlohmann::json& out, std::string_view consequence) const;
    // For a file that read as JSON but whose content cannot be used: sets it aside the same way.
    void SetAside(std::string_view why, std::string_view consequence) const;
    void Save(const nlohmann::json& content) const;
    bool Keeps() const { return !m_File.empty(); }
    const std::filesystem::path& Path() const { return m_File; }

private:
    std::filesystem::path m_File;
    mutable std::string m_OnDisk;  // the text last read or written: the same text is not written again
};

}  // namespace sdk
