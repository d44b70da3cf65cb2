#include "engine/storage/StoredSettings.h"

#include <sqlite3.h>

#include <chrono>
#include <system_error>

#include "engine/log/Log.h"
#include "engine/log/Trace.h"
#include "engine/storage/Durability.h"

namespace zq {

namespace {
// Marks the file as ours ("ZQST"); a database with another id is somebody else's.
constexpr int kApplicationId = 0x5A515354;
constexpr int kSchemaVersion = 1;
}  // namespace

StoredSettings::~StoredSettings() { Close(); }

void StoredSettings::Close() {
    if (m_Upsert) sqlite3_finalize(m_Upsert);
    if (m_Db) sqlite3_close(m_Db);
    m_Upsert = nullptr;
    m_Db = nullptr;
}

void StoredSettings::UseJournal(bool sync) {
#ifdef __EMSCRIPTEN__
    // The files live in memory until the web back end copies them out: syncing costs nothing.
    sqlite3_exec(m_Db, sync ? "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;" : "PRAGMA journal_mode=DELETE;",
                 nullptr, nullptr, nullptr);
#else
    // A write-ahead log with normal syncing: a write that returned is in the log, whatever happens
    // to the process afterwards, and the file is never left corrupt; only a power cut may lose the
    // last writes, which reach the disk at the log's checkpoints rather than one by one. Closing
    // leaves the log for the next start instead of checkpointing (and syncing) on the way out.
    sqlite3_exec(m_Db, sync ? "PRAGMA synchronous=NORMAL; PRAGMA journal_mode=WAL;" : "PRAGMA journal_mode=WAL;",
                 nullptr, nullptr, nullptr);
    sqlite3_db_config(m_Db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
#endif
}

bool StoredSettings::OpenFile(const std::filesystem::path& file, std::string& why) {
    if (sqlite3_open_v2(file.c_str(), &m_Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        why = m_Db ? sqlite3_errmsg(m_Db) : "cannot open";
        return false;
    }
    sqlite3_busy_timeout(m_Db, 2000);
    auto scalar = [&](const char* sql, int& out) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_Db, sql, -1, &st, nullptr) != SQLITE_OK) return false;
        bool ok = sqlite3_step(st) == SQLITE_ROW;
        if (ok) out = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return ok;
    };
    int appId = 0, tables = 0;
    if (!scalar("PRAGMA application_id", appId) ||
        !scalar("SELECT count(*) FROM sqlite_master", tables)) {
        why = sqlite3_errmsg(m_Db);
        return false;
    }
    if (tables == 0 && appId == 0) {
        // A new file of ours, made in its journal mode from the start and without syncing: until
        // it holds a value there is nothing to lose, and a file a power cut left damaged is moved
        // aside at the next start like any other.
        sqlite3_exec(m_Db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        UseJournal(false);
        // One transaction: a process killed while it makes the file leaves an empty database,
        // never one that is marked as ours but has no table.
        const std::string init = "BEGIN IMMEDIATE; PRAGMA application_id=" + std::to_string(kApplicationId) +
                                 "; PRAGMA user_version=" + std::to_string(kSchemaVersion) +
                                 "; CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT);"
                                 " COMMIT;";
        if (sqlite3_exec(m_Db, init.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            why = sqlite3_errmsg(m_Db);
            return false;
        }
    } else if (appId != kApplicationId) {
        why = "not a settings file of this game";
        return false;
    } else if (tables == 0) {
        // Ours but without its table: made by an older build whose creation was cut short.
        if (sqlite3_exec(m_Db, "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT);",
                         nullptr, nullptr, nullptr) != SQLITE_OK) {
            why = sqlite3_errmsg(m_Db);
            return false;
        }
    }
    int check = 0;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_Db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(m_Db);
        return false;
    }
    bool healthy = sqlite3_step(st) == SQLITE_ROW &&
                   std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    (void)check;
    if (!healthy) {
        why = "integrity check failed";
        return false;
    }
    UseJournal(true);
    if (sqlite3_prepare_v2(m_Db, "SELECT key, int_value, text_value FROM settings", -1, &st, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(m_Db);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        Value v;
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (sqlite3_column_type(st, 2) != SQLITE_NULL) {
            v.isInt = false;
            v.s = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        } else {
            v.i = sqlite3_column_int(st, 1);
        }
        if (key) m_Values[key] = std::move(v);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        why = sqlite3_errmsg(m_Db);
        return false;
    }
    if (sqlite3_prepare_v2(m_Db,
                           "INSERT INTO settings(key, int_value, text_value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET int_value=excluded.int_value, text_value=excluded.text_value",
                           -1, &m_Upsert, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(m_Db);
        return false;
    }
    return true;
}

bool StoredSettings::Open(const std::filesystem::path& file) {
    Close();
    m_Values.clear();
    m_MovedAside.clear();
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::string why;
    if (OpenFile(file, why)) return true;
    Close();
    m_Values.clear();
    if (std::filesystem::exists(file)) {
        const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch()).count();
        std::filesystem::path aside = file;
        aside += ".damaged-" + std::to_string(stamp);
        std::filesystem::rename(file, aside, ec);
        for (const char* suffix : {"-journal", "-wal", "-shm"}) {
            std::filesystem::path side = file;
            side += suffix;
            if (std::filesystem::exists(side)) {
                std::filesystem::path sideAside = aside;
                sideAside += suffix;
                std::filesystem::rename(side, sideAside, ec);
            }
        }
        if (!ec) m_MovedAside = aside;
        Log::Error("stored settings at " + file.string() + " could not be used (" + why + "); moved to " +
                   aside.string() + ", starting from defaults");
        std::string again;
        if (!ec && OpenFile(file, again)) return true;
        Close();
    } else {
        Log::Error("stored settings at " + file.string() + " could not be opened (" + why + "); keeping them in memory");
    }
    return false;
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
    Write(key, v);
    Trace::Emit("setting", {{"key", std::string(key)}, {"value", value}});
}

void StoredSettings::SetString(std::string_view key, std::string_view value) {
    Value v;
    v.isInt = false;
    v.s = value;
    Write(key, v);
    Trace::Emit("setting", {{"key", std::string(key)}, {"value", std::string(value)}});
}

void StoredSettings::Write(std::string_view key, const Value& v) {
    if (m_Db && m_Upsert) {
        sqlite3_reset(m_Upsert);
        sqlite3_bind_text(m_Upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (v.isInt) {
            sqlite3_bind_int(m_Upsert, 2, v.i);
            sqlite3_bind_null(m_Upsert, 3);
        } else {
            sqlite3_bind_null(m_Upsert, 2);
            sqlite3_bind_text(m_Upsert, 3, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT);
        }
        if (sqlite3_step(m_Upsert) != SQLITE_DONE)
            Log::Error(std::string("stored setting ") + std::string(key) + " was not written: " + sqlite3_errmsg(m_Db));
        else
            durability::NotifyCommitted();
        sqlite3_reset(m_Upsert);
    }
    m_Values[std::string(key)] = v;
}

}  // namespace zq
