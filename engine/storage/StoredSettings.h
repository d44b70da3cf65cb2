#pragma once
// Stored settings: integers and strings by key, with defaults, kept in an SQLite file. Every write
// is its own committed transaction, so a process killed at any moment leaves the last committed
// values. A file that is damaged or is not ours is moved aside (never deleted) and the game goes
// on with defaults, after one clear log line.
//
// Without a file (tests, or a store that cannot be opened at all) values live in memory only.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zq {

class StoredSettings {
public:
    StoredSettings() = default;
    ~StoredSettings();
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;

    // Opens (or creates) the store at `file`. False when it had to fall back to memory.
    bool Open(const std::filesystem::path& file);
    void Close();
    bool IsPersistent() const { return m_Db != nullptr; }
    // Where a damaged file was moved, if that happened at Open.
    const std::filesystem::path& MovedAside() const { return m_MovedAside; }

    int GetInt(std::string_view key, int defaultValue) const;
    std::string GetString(std::string_view key, std::string_view defaultValue) const;
    bool HasKey(std::string_view key) const;
    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);

    // Every stored value, in key order (a recording of a session starts from them).
    struct Entry {
        std::string key;
        bool isInt = true;
        int i = 0;
        std::string s;
    };
    std::vector<Entry> Entries() const;

private:
    struct Value {
        bool isInt = true;
        int i = 0;
        std::string s;
    };
    bool OpenFile(const std::filesystem::path& file, std::string& why);
    // The journal mode of this game's settings files, and with `sync` their syncing.
    void UseJournal(bool sync);
    void Write(std::string_view key, const Value& v);

    sqlite3* m_Db = nullptr;
    sqlite3_stmt* m_Upsert = nullptr;
    std::filesystem::path m_MovedAside;
    std::map<std::string, Value, std::less<>> m_Values;  // the whole store, read once at Open
};

}  // namespace zq
