#pragma once
// Stored settings: integers and strings by key, with defaults, kept in an SQLite file with a
// write-ahead log beside it. Every write is its own committed transaction, so a process killed at
// any moment leaves the last committed values. The log is emptied into the file (a checkpoint,
// synced to the disk) whenever progress, a skin or the rate answer is written and when the store
// closes: a power cut loses at most the other writes since then.
//
// One game per data folder: the store takes the folder's lock (FolderLock). A store whose folder
// another game holds, or that may not be written (read-only, no permission, a full disk that
// leaves no room for the log's index), is read and played but nothing is stored, after one log
// line. A file that is damaged or is not ours is moved aside under a name that names nothing yet
// (never deleted), what can still be read of it is carried into a new store, and one log line
// names what was recovered. A write-ahead log cut short or garbled is said in one line; what it
// held up to there is kept.
//
// Without a file (tests, or a store that cannot be opened at all) values live in memory only.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/FolderLock.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zq {

class StoredSettings {
public:
    StoredSettings();
    ~StoredSettings();
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;

    // Opens (or creates) the store at `file`. False when it had to fall back to memory; true when
    // the values come from the file, also when it may only be read (IsReadOnly).
    bool Open(const std::filesystem::path& file);
    // Checkpoints, then closes (and lets go of the folder).
    void Close();
    bool IsPersistent() const { return m_Db != nullptr; }
    // Read from the file but written to memory only, for the reason ReadOnlyWhy gives.
    bool IsReadOnly() const { return m_ReadOnly; }
    // The folder's lock is another game's: this one plays without storing anything.
    bool HeldByAnotherGame() const { return m_Lock.Get() == FolderLock::State::HeldElsewhere; }
    const std::string& ReadOnlyWhy() const { return m_ReadOnlyWhy; }
    // Whether files may be written to the store's folder (the service stand-ins' files too).
    bool MayWriteFolder() const { return m_Lock.Get() == FolderLock::State::Held; }
    // The write-ahead log emptied into the file and both synced; false (after a log line) when
    // that failed and the values stay in the log.
    bool Checkpoint();
    // Waits until the checkpoints that writes asked for are done (they run beside the game).
    void Settle();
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
    enum class Opened { Ok, Damaged, Unavailable };
    void CloseFile();  // Close, keeping the folder's lock
    Opened OpenFile(const std::filesystem::path& file, std::string& why);
    // A new store at `file` holding `rows`, made under a temporary name and renamed into place.
    bool CreateFile(const std::filesystem::path& file, const std::vector<Entry>& rows, std::string& why);
    // Moves the damaged store aside and starts a new one with what could be read of it.
    bool Recover(const std::filesystem::path& file, const std::string& why);
    // Reads what the store holds without writing, and stores nothing from now on.
    bool OpenReadOnly(const std::filesystem::path& file, const std::string& message);
    // Checks the write-ahead log before the store is opened; says so when it is damaged.
    void CheckLog(const std::filesystem::path& file);
    // The journal mode of this game's settings files, and with `sync` their syncing.
    bool UseJournal(bool sync);
    // False when the value was not stored (kept for this run only).
    bool Write(std::string_view key, const Value& v);
    void Emit(std::string_view key, const Value& v, bool stored) const;

    // Checkpoints asked for by writes run on a thread of their own with a connection of its own,
    // so that the game does not wait for the disk to sync.
    class Checkpointer;
    void AskCheckpoint();
    void ReportCheckpointFailure();
    std::unique_ptr<Checkpointer> m_Checkpointer;

    FolderLock m_Lock;
    bool m_ReadOnly = false;
    std::string m_ReadOnlyWhy;

    sqlite3* m_Db = nullptr;
    sqlite3_stmt* m_Upsert = nullptr;
    std::filesystem::path m_MovedAside;
    std::map<std::string, Value, std::less<>> m_Values;  // the whole store, read once at Open
};

}  // namespace zq
