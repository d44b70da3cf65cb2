#include "engine/storage/StoredSettings.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/log/Log.h"
#include "engine/log/Trace.h"
#include "engine/storage/Durability.h"
#include "engine/storage/SafeFile.h"
#include "engine/storage/StoreSnapshot.h"

namespace zq {

namespace {
// Marks the file as ours ("ZQST"); a database with another id is somebody else's.
constexpr int kApplicationId = 0x5A515354;
constexpr int kSchemaVersion = 1;

namespace fs = std::filesystem;

constexpr const char* kCreateTable =
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT);";

// The values a player would miss after a power cut: progress, the chosen skins, the rate answer.
// Writing one of them checkpoints the log into the file.
bool CheckpointsOn(std::string_view key) {
    static constexpr std::string_view keys[] = {"key_level", "skin_mask",  "skin_body",
                                                "skin_quan", "skin_shoes", "k_rate_game"};
    for (std::string_view k : keys)
        if (k == key) return true;
    return false;
}

fs::path Beside(const fs::path& file, const char* suffix) {
    fs::path p = file;
    p += suffix;
    return p;
}

uint64_t SizeOf(const fs::path& p) {
    std::error_code ec;
    const auto n = fs::file_size(p, ec);
    return ec ? 0 : static_cast<uint64_t>(n);
}

// SQLite's result codes that say the file's content is bad, against those that say it could not
// be reached (a full disk, no permission, a lock).
bool SaysDamaged(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

std::string Listed(const std::vector<StoredSettings::Entry>& rows) {
    std::string out;
    for (const auto& r : rows) {
        if (!out.empty()) out += ", ";
        out += r.key + " " + (r.isInt ? std::to_string(r.i) : "\"" + r.s + "\"");
    }
    return out;
}

// Everything that can be read of a store from its file and its log, without writing: each int the
// highest any reading gives (progress only moves forward), each text the first found.
std::vector<StoredSettings::Entry> Salvage(const fs::path& file, std::string& why) {
    std::string main, log;
    files::ReadWhole(file, main);
    files::ReadWhole(Beside(file, "-wal"), log);
    std::map<std::string, StoredSettings::Entry, std::less<>> merged;
    bool any = false;
    const std::pair<std::string_view, std::string_view> readings[] = {{main, log}, {main, {}}, {{}, log}};
    for (const auto& [m, l] : readings) {
        if (m.empty() && l.empty()) continue;
        std::vector<store::Row> rows;
        std::string w;
        if (!store::ReadRows(m, l, rows, w)) {
            if (why.empty()) why = w;
            continue;
        }
        any = true;
        for (auto& r : rows) {
            auto [it, fresh] = merged.try_emplace(r.key, StoredSettings::Entry{r.key, r.isInt, r.i, r.s});
            if (!fresh && r.isInt && it->second.isInt) it->second.i = std::max(it->second.i, r.i);
        }
    }
    if (any) why.clear();
    std::vector<StoredSettings::Entry> out;
    for (auto& [k, e] : merged) out.push_back(std::move(e));
    return out;
}

void RemoveStoreFiles(const fs::path& file) {
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(Beside(file, suffix), ec);
}

// Files a process that died mid-write left in the folder (temporary files of a whole-file write
// or of a new store). Only the holder of the folder's lock removes them: nobody else writes there.
void SweepTemporaries(const fs::path& dir) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        std::string name = e.path().filename().string();
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            if (name.size() > std::strlen(suffix) &&
                name.compare(name.size() - std::strlen(suffix), std::string::npos, suffix) == 0)
                name.resize(name.size() - std::strlen(suffix));
        if (files::IsTempName(name)) fs::remove(e.path(), ec);
    }
}

}  // namespace

// Runs the checkpoints that writes ask for, one at a time, beside the game: a passive checkpoint
// copies the log into the file and syncs both without holding up the game's next writes.
class StoredSettings::Checkpointer {
public:
    explicit Checkpointer(std::string file) : m_File(std::move(file)), m_Thread([this] { Run(); }) {}
    ~Checkpointer() {
        {
            std::lock_guard lock(m_Mutex);
            m_Stop = true;
        }
        m_Wake.notify_one();
        m_Thread.join();
        if (m_Db) sqlite3_close(m_Db);
    }
    void Ask() {
        {
            std::lock_guard lock(m_Mutex);
            m_Pending = true;
        }
        m_Wake.notify_one();
    }
    void Settle() {
        std::unique_lock lock(m_Mutex);
        m_Idle.wait(lock, [&] { return !m_Pending && !m_Running; });
    }
    // The last failure since asked, once ("" when none).
    std::string TakeFailure() {
        std::lock_guard lock(m_Mutex);
        return std::exchange(m_Failure, std::string());
    }

private:
    void Run() {
        std::unique_lock lock(m_Mutex);
        for (;;) {
            m_Wake.wait(lock, [&] { return m_Pending || m_Stop; });
            if (m_Stop) break;  // closing checkpoints the whole log itself
            m_Pending = false;
            m_Running = true;
            lock.unlock();
            std::string failure;
            if (!m_Db && sqlite3_open_v2(m_File.c_str(), &m_Db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
                sqlite3_db_config(m_Db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
                sqlite3_busy_timeout(m_Db, 2000);
                // A connection checkpoints only once it has read the store through its log.
                sqlite3_exec(m_Db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
            }
            if (!m_Db) failure = "cannot open";
            else if (PassiveCheckpoint() != SQLITE_OK) failure = sqlite3_errmsg(m_Db);
            lock.lock();
            if (!failure.empty()) m_Failure = failure;
            m_Running = false;
            m_Idle.notify_all();
        }
        m_Running = false;
        m_Pending = false;
        m_Idle.notify_all();
    }

    // A passive checkpoint leaves out every page a write going on at that moment may still read
    // the older copy of: SQLite stops short of that write's snapshot and skips the pages written
    // since. The file then holds some pages newer than others (a table's index ahead of its rows)
    // and is whole only together with its log. So it is run again until it copied all of the log
    // it saw: only then is the file a store by itself, holding what was asked. The game's own
    // connection may be checkpointing at the same moment too (it does when its log grows long);
    // a store still busy or still being written after a few seconds is left to the next
    // checkpoint and to closing, never reported as a failure (the values are safe in the log).
    int PassiveCheckpoint() {
        int rc = SQLITE_OK;
        for (int attempt = 0; attempt < 1000; ++attempt) {
            int logged = 0, copied = 0;
            rc = sqlite3_wal_checkpoint_v2(m_Db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
            if (rc == SQLITE_OK && copied >= logged) break;
            if (rc != SQLITE_OK && rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
            if (StopAsked()) break;  // closing checkpoints the whole log itself
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED ? SQLITE_OK : rc;
    }

    bool StopAsked() {
        std::lock_guard lock(m_Mutex);
        return m_Stop;
    }

    std::string m_File;
    sqlite3* m_Db = nullptr;
    std::mutex m_Mutex;
    std::condition_variable m_Wake, m_Idle;
    bool m_Pending = false, m_Running = false, m_Stop = false;
    std::string m_Failure;
    std::thread m_Thread;  // last: starts once the rest is made
};

StoredSettings::StoredSettings() = default;
StoredSettings::~StoredSettings() { Close(); }

void StoredSettings::AskCheckpoint() {
#ifndef __EMSCRIPTEN__
    if (!m_Db || !m_Upsert || m_ReadOnly) return;
    if (!m_Checkpointer) m_Checkpointer = std::make_unique<Checkpointer>(sqlite3_db_filename(m_Db, "main"));
    m_Checkpointer->Ask();
#endif
}

void StoredSettings::ReportCheckpointFailure() {
    if (!m_Checkpointer) return;
    if (const std::string failure = m_Checkpointer->TakeFailure(); !failure.empty())
        Log::Error(std::string("stored settings: the write-ahead log could not be saved into ") +
                   sqlite3_db_filename(m_Db, "main") + " (" + failure + "); the values stay in the log");
}

void StoredSettings::Settle() {
    if (m_Checkpointer) m_Checkpointer->Settle();
}

void StoredSettings::Close() {
    CloseFile();
    m_Lock.Release();
}

void StoredSettings::CloseFile() {
    if (m_Checkpointer) {
        m_Checkpointer->Settle();
        ReportCheckpointFailure();
        m_Checkpointer.reset();
    }
    // Only a store that opened whole is checkpointed: one SQLite found damaged is left as it is.
    if (m_Db && m_Upsert && !m_ReadOnly) Checkpoint();
    if (m_Upsert) sqlite3_finalize(m_Upsert);
    if (m_Db) sqlite3_close(m_Db);
    m_Upsert = nullptr;
    m_Db = nullptr;
}

bool StoredSettings::UseJournal(bool sync) {
#ifdef __EMSCRIPTEN__
    // The files live in memory until the web back end copies them out: syncing costs nothing.
    return sqlite3_exec(m_Db,
                        sync ? "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;" : "PRAGMA journal_mode=DELETE;",
                        nullptr, nullptr, nullptr) == SQLITE_OK;
#else
    // A write-ahead log with normal syncing: a write that returned is in the log, whatever happens
    // to the process afterwards, and the file is never left corrupt; a power cut may lose the
    // writes since the last checkpoint, which syncs. Closing checkpoints itself (Close) and keeps
    // the log's files for the next start, so that it needs no room on the disk to begin.
    const int rc =
        sqlite3_exec(m_Db, sync ? "PRAGMA synchronous=NORMAL; PRAGMA journal_mode=WAL;" : "PRAGMA journal_mode=WAL;",
                     nullptr, nullptr, nullptr);
    sqlite3_db_config(m_Db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return rc == SQLITE_OK;
#endif
}

bool StoredSettings::Checkpoint() {
#ifdef __EMSCRIPTEN__
    return true;  // no log: every write is in the file
#else
    if (!m_Db || !m_Upsert || m_ReadOnly) return false;
    const int rc = sqlite3_wal_checkpoint_v2(m_Db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    Log::Error(std::string("stored settings: the write-ahead log could not be saved into ") +
               sqlite3_db_filename(m_Db, "main") + " (" + sqlite3_errmsg(m_Db) + "); the values stay in the log");
    return false;
#endif
}

bool StoredSettings::CreateFile(const fs::path& file, const std::vector<Entry>& rows, std::string& why) {
    static uint64_t made = 0;
    const fs::path tmp = files::TempName(file, ++made);
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    auto run = [&](const std::string& sql) {
        if (ok && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) ok = false;
    };
    // Made whole under a name of its own and renamed into place: a process killed meanwhile
    // leaves no store, never a half-made one. A store that holds recovered values is synced
    // before the rename; an empty one has nothing to lose.
    run(rows.empty() ? "PRAGMA synchronous=OFF" : "PRAGMA synchronous=FULL");
    run("BEGIN IMMEDIATE; PRAGMA application_id=" + std::to_string(kApplicationId) +
        "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; " + kCreateTable);
    if (ok && !rows.empty()) {
        sqlite3_stmt* st = nullptr;
        ok = sqlite3_prepare_v2(db, "INSERT INTO settings(key, int_value, text_value) VALUES(?1, ?2, ?3)", -1, &st,
                                nullptr) == SQLITE_OK;
        for (const Entry& e : rows) {
            if (!ok) break;
            sqlite3_reset(st);
            sqlite3_bind_text(st, 1, e.key.data(), static_cast<int>(e.key.size()), SQLITE_TRANSIENT);
            if (e.isInt) {
                sqlite3_bind_int(st, 2, e.i);
                sqlite3_bind_null(st, 3);
            } else {
                sqlite3_bind_null(st, 2);
                sqlite3_bind_text(st, 3, e.s.data(), static_cast<int>(e.s.size()), SQLITE_TRANSIENT);
            }
            ok = sqlite3_step(st) == SQLITE_DONE;
        }
        sqlite3_finalize(st);
    }
    run("COMMIT");
#ifndef __EMSCRIPTEN__
    run("PRAGMA journal_mode=WAL");  // marks the file; closing empties the log into it
#endif
    if (!ok) why = db ? sqlite3_errmsg(db) : "cannot create";
    if (db && sqlite3_close(db) != SQLITE_OK) {
        if (ok) why = "close failed";
        ok = false;
    }
    std::string renameWhy;
    if (ok && !files::RenameNoReplace(tmp, file, renameWhy)) {
        why = renameWhy;
        ok = false;
    }
    if (!ok) RemoveStoreFiles(tmp);
    return ok;
}

void StoredSettings::CheckLog(const fs::path& file) {
    const fs::path wal = Beside(file, "-wal");
    if (SizeOf(wal) == 0) return;
    std::string log;
    if (!files::ReadWhole(wal, log)) return;
    const store::LogReport r = store::InspectLog(log);
    if (!r.damaged) return;
    // SQLite reads a log as far as it is whole and drops the rest; the rest is kept as a copy.
    std::string why;
    const fs::path copy = files::FreeName(wal, "damaged");
    const bool copied = files::WriteWhole(copy, log, why);
    Log::Error("stored settings: the write-ahead log " + wal.string() + " is " + r.what + " (" +
               std::to_string(r.size) + " bytes, " + std::to_string(r.transactions) + " whole writes in the first " +
               std::to_string(r.goodBytes) + "); what it holds up to there is kept, " +
               (copied ? "a copy of all of it is at " + copy.string() : "no copy could be made (" + why + ")"));
}

StoredSettings::Opened StoredSettings::OpenFile(const fs::path& file, std::string& why) {
    auto fail = [&](int rc) {
        why = m_Db ? sqlite3_errmsg(m_Db) : "cannot open";
        return SaysDamaged(rc) ? Opened::Damaged : Opened::Unavailable;
    };
    if (const int rc = sqlite3_open_v2(file.c_str(), &m_Db, SQLITE_OPEN_READWRITE, nullptr); rc != SQLITE_OK)
        return fail(rc);
    // Closing never writes a file found damaged: SQLite would otherwise empty the log into it.
    sqlite3_db_config(m_Db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_extended_result_codes(m_Db, 1);
    sqlite3_busy_timeout(m_Db, 2000);
    auto scalar = [&](const char* sql, int& out) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(m_Db, sql, -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) {
                out = sqlite3_column_int(st, 0);
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(st);
        return rc;
    };
    int appId = 0, tables = 0;
    if (int rc = scalar("PRAGMA application_id", appId); rc != SQLITE_OK) return fail(rc);
    if (int rc = scalar("SELECT count(*) FROM sqlite_master", tables); rc != SQLITE_OK) return fail(rc);
    if (appId != kApplicationId) {
        why = "not a settings file of this game";
        return Opened::Damaged;
    }
    if (tables == 0) {
        // Ours but without its table: made by an older build whose creation was cut short.
        if (int rc = sqlite3_exec(m_Db, kCreateTable, nullptr, nullptr, nullptr); rc != SQLITE_OK) return fail(rc);
    }
    // The whole check, which also holds each index against its table: a process killed while it
    // copied its log into the file leaves a file that is whole only together with that log, and
    // when the log is lost too the index may name rows the table lacks. A store opened so would
    // take no write of those keys ("malformed"); the quick check does not see it. The store is a
    // few pages: the whole check costs nothing that shows.
    sqlite3_stmt* st = nullptr;
    if (int rc = sqlite3_prepare_v2(m_Db, "PRAGMA integrity_check(1)", -1, &st, nullptr); rc != SQLITE_OK)
        return fail(rc);
    int rc = sqlite3_step(st);
    const bool healthy = rc == SQLITE_ROW && sqlite3_column_text(st, 0) &&
                         std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW) return fail(rc);
    if (!healthy) {
        why = "integrity check failed";
        return Opened::Damaged;
    }
    if (!UseJournal(true)) return fail(sqlite3_extended_errcode(m_Db));
    if (rc = sqlite3_prepare_v2(m_Db, "SELECT key, int_value, text_value FROM settings", -1, &st, nullptr);
        rc != SQLITE_OK)
        return fail(rc);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        Value v;
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (sqlite3_column_type(st, 2) != SQLITE_NULL) {
            v.isInt = false;
            v.s = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        } else {
            v.i = store::ClampToInt(sqlite3_column_int64(st, 1));
        }
        if (key) m_Values[key] = std::move(v);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return fail(rc);
    if (rc = sqlite3_prepare_v2(
            m_Db,
            "INSERT INTO settings(key, int_value, text_value) VALUES(?1, ?2, ?3) "
            "ON CONFLICT(key) DO UPDATE SET int_value=excluded.int_value, text_value=excluded.text_value",
            -1, &m_Upsert, nullptr);
        rc != SQLITE_OK)
        return fail(rc);
    return Opened::Ok;
}

bool StoredSettings::OpenReadOnly(const fs::path& file, const std::string& message) {
    CloseFile();
    m_Values.clear();
    m_ReadOnly = true;
    m_ReadOnlyWhy = message;
    std::string why;
    const auto rows = Salvage(file, why);
    for (const auto& e : rows) m_Values[e.key] = Value{e.isInt, e.i, e.s};
    const bool read = !rows.empty() || why.empty();
    Log::Error("stored settings at " + file.string() + ": " + message + "; " +
               (rows.empty() ? (why.empty() ? std::string("they hold nothing yet")
                                            : "nothing in them could be read (" + why + ")")
                             : "playing from what they hold") +
               ", storing nothing this run");
    return read;
}

bool StoredSettings::Recover(const fs::path& file, const std::string& why) {
    std::string salvageWhy;
    std::vector<Entry> rows = Salvage(file, salvageWhy);
    std::string moveWhy;
    const fs::path aside = files::MoveAside(file, "damaged", moveWhy);
    if (aside.empty())
        return OpenReadOnly(file, "they could not be used (" + why + ") nor moved aside (" + moveWhy + ")");
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const fs::path side = Beside(file, suffix);
        std::string ignored;
        if (fs::exists(side)) files::RenameNoReplace(side, Beside(aside, suffix), ignored);
    }
    m_MovedAside = aside;
    const std::string recovered =
        rows.empty() ? std::string("nothing in it could be read, starting from defaults") : "recovered " + Listed(rows);
    std::string createWhy, openWhy;
    if (!CreateFile(file, rows, createWhy) || OpenFile(file, openWhy) != Opened::Ok) {
        CloseFile();
        m_Values.clear();
        for (const auto& e : rows) m_Values[e.key] = Value{e.isInt, e.i, e.s};
        Log::Error("stored settings at " + file.string() + " could not be used (" + why + "); moved to " +
                   aside.string() + ", " + recovered + "; no new store could be made (" +
                   (createWhy.empty() ? openWhy : createWhy) + "), keeping them in memory");
        return false;
    }
    Log::Error("stored settings at " + file.string() + " could not be used (" + why + "); moved to " + aside.string() +
               ", " + recovered);
    return true;
}

bool StoredSettings::Open(const fs::path& file) {
    Close();
    m_Values.clear();
    m_MovedAside.clear();
    m_ReadOnly = false;
    m_ReadOnlyWhy.clear();
    std::error_code ec;
    const fs::path dir = file.parent_path();
    fs::create_directories(dir, ec);
    std::string why;
    switch (m_Lock.Take(dir, why)) {
        case FolderLock::State::HeldElsewhere:
            return OpenReadOnly(file, "another game is using the data folder " + dir.string());
        case FolderLock::State::Unwritable:
            return OpenReadOnly(file, "the data folder " + dir.string() + " cannot be written (" + why + ")");
        default: break;
    }
    SweepTemporaries(dir);
    const bool exists = fs::exists(file, ec);
    const uint64_t size = exists ? SizeOf(file) : 0;
    const uint64_t logSize = SizeOf(Beside(file, "-wal"));
    if (!exists || (size == 0 && logSize == 0)) {
        // No store yet (an empty file is one whose making was cut short before any value).
        if (exists) RemoveStoreFiles(file);
        std::string createWhy;
        if (!CreateFile(file, {}, createWhy)) {
            Log::Error("stored settings at " + file.string() + " could not be created (" + createWhy +
                       "); keeping them in memory");
            return false;
        }
    } else if (size == 0) {
        // Values in the log but no file: SQLite would take the store for a new one and drop the log.
        return Recover(file, "the file is empty");
    } else {
        CheckLog(file);
    }
    switch (OpenFile(file, why)) {
        case Opened::Ok: return true;
        case Opened::Damaged:
            CloseFile();
            m_Values.clear();
            return Recover(file, why);
        case Opened::Unavailable: break;
    }
    return OpenReadOnly(file, "they cannot be written (" + why + ")");
}

int StoredSettings::GetInt(std::string_view key, int defaultValue) const {
    auto it = m_Values.find(key);
    return it != m_Values.end() && it->second.isInt ? it->second.i : defaultValue;
}

std::string StoredSettings::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = m_Values.find(key);
    return it != m_Values.end() && !it->second.isInt ? it->second.s : std::string(defaultValue);
}

bool StoredSettings::HasKey(std::string_view key) const { return m_Values.count(key) != 0; }

std::vector<StoredSettings::Entry> StoredSettings::Entries() const {
    std::vector<Entry> out;
    out.reserve(m_Values.size());
    for (const auto& [key, v] : m_Values) out.push_back({key, v.isInt, v.i, v.s});
    return out;
}

void StoredSettings::SetInt(std::string_view key, int value) {
    Value v;
    v.i = value;
    Emit(key, v, Write(key, v));
}

void StoredSettings::SetString(std::string_view key, std::string_view value) {
    Value v;
    v.isInt = false;
    v.s = value;
    Emit(key, v, Write(key, v));
}

void StoredSettings::Emit(std::string_view key, const Value& v, bool stored) const {
    Json e = {{"key", std::string(key)}};
    if (v.isInt) e["value"] = v.i;
    else e["value"] = v.s;
    // A value the game goes on with but that did not reach the file says so.
    if (!stored) e["stored"] = false;
    Trace::Emit("setting", std::move(e));
}

bool StoredSettings::Write(std::string_view key, const Value& v) {
    m_Values[std::string(key)] = v;
    if (m_ReadOnly) return false;
    if (!m_Db || !m_Upsert) return true;  // a store in memory only: nothing more to reach
    sqlite3_reset(m_Upsert);
    sqlite3_bind_text(m_Upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (v.isInt) {
        sqlite3_bind_int(m_Upsert, 2, v.i);
        sqlite3_bind_null(m_Upsert, 3);
    } else {
        sqlite3_bind_null(m_Upsert, 2);
        sqlite3_bind_text(m_Upsert, 3, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT);
    }
    const bool ok = sqlite3_step(m_Upsert) == SQLITE_DONE;
    if (!ok)
        Log::Error(std::string("stored setting ") + std::string(key) + " was not written (" + sqlite3_errmsg(m_Db) +
                   "); it holds for this run only");
    sqlite3_reset(m_Upsert);
    if (!ok) return false;
    durability::NotifyCommitted();
    ReportCheckpointFailure();
    if (CheckpointsOn(key)) AskCheckpoint();
    return true;
}

}  // namespace zq
