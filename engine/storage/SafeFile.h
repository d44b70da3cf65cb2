#pragma once
// Writing the files that must outlive the game, with every step checked: a file is replaced whole
// or not at all, an append-only log grows by whole lines only and within a cap, and a file that is
// set aside never takes the name of one set aside before.
//
// Each function reports a failure in `why` ("write: No space left on device") and leaves what was
// on disk as it was; the caller writes the one log line that says so.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace zq::files {

// `file` replaced by `text`: written to a temporary file of this process beside it, flushed to the
// disk, closed and renamed over the old one (and the folder synced, so the rename lasts a power
// cut). On any failure the old file is untouched and the temporary one removed.
bool WriteWhole(const std::filesystem::path& file, std::string_view text, std::string& why);

// The temporary name WriteWhole uses for `file` in this process (for the n-th write).
std::filesystem::path TempName(const std::filesystem::path& file, uint64_t n);
// Whether `name` is one of those temporary names (left by a process that died mid-write).
bool IsTempName(std::string_view name);

// A name beside `file` that names nothing yet: `file` + "." + tag + "-" + seconds since 1970,
// then "-2", "-3" ... within the same second.
std::filesystem::path FreeName(const std::filesystem::path& file, std::string_view tag);
// Renames `from` to `to` only if `to` does not exist; never replaces a file.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to, std::string& why);
// Moves `file` to FreeName(file, tag); the new path, or empty (with `why`) when it could not.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::string_view tag, std::string& why);

// An append-only log of lines, kept under `cap` bytes: when a line would take it past the cap, the
// log is rotated (the full one becomes `file`.1, replacing the one rotated before) and the line
// starts a new one. A line is written whole or not at all.
class LineLog {
public:
    LineLog(std::filesystem::path file, uint64_t cap) : m_File(std::move(file)), m_Cap(cap) {}
    // False (with `why`) when the line could not be written; the log then ends as before it.
    bool Append(std::string_view line, std::string& why);
    // Set once the first append found the log ending in a part of a line (a write cut short
    // before this game ran): that part was dropped, and this says how many bytes it was.
    uint64_t DroppedTail() const { return m_DroppedTail; }
    const std::filesystem::path& File() const { return m_File; }

private:
    std::filesystem::path m_File;
    uint64_t m_Cap;
    bool m_Checked = false;
    uint64_t m_DroppedTail = 0;
};

// Reads a whole file; false when it cannot be read (missing, a folder, an error).
bool ReadWhole(const std::filesystem::path& file, std::string& out);

}  // namespace zq::files
