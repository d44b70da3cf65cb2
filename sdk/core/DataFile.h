#pragma once
// A JSON file of a service stand-in in the data dir (the phone's own storage): read whole, written
// whole through a temporary file of this process and a rename, every step checked, so a killed
// process or a full disk leaves the old file or the new; a save that would write what the file
// already holds writes nothing.
// A file that cannot be used is never written over: it is moved aside (name.damaged-<time>, never
// over an earlier one) and one log line says so, as the stored settings do with a damaged database.
// Nothing is written or moved while the stored settings may only be read (a read-only data dir,
// or one that another game holds).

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
    // False when the file was not written (one log line says why, unless the data dir may not be
    // written at all); it then holds what it held.
    bool Save(const nlohmann::json& content) const;
    bool Keeps() const { return !m_File.empty(); }
    const std::filesystem::path& Path() const { return m_File; }

private:
    std::filesystem::path m_File;
    mutable std::string m_OnDisk;  // the text last read or written: the same text is not written again
};

}  // namespace sdk
