// The store and the game's other files when something went wrong before this start: a log cut
// short or garbled, a file emptied, another game on the folder, a name already taken.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/storage/FolderLock.h"
#include "engine/storage/SafeFile.h"
#include "engine/storage/StoredSettings.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using zq::StoredSettings;

// An engine without a data dir, only to hear the log lines.
struct Listening {
    Listening() : engine(zq::EngineConfig{}) { trace.Attach(engine.GetTrace()); }
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const auto& e : trace.Find("log")) out.push_back(e["text"]);
        return out;
    }
    zq::TraceRecorder trace;
    zq::Engine engine;
};

fs::path Beside(const fs::path& f, const char* suffix) { return fs::path(f.string() + suffix); }

// The files of an open store as a killed process would leave them: copied while it is open.
void CopyOpenStore(const fs::path& from, const fs::path& to) {
    for (const char* suffix : {"", "-wal"})
        if (fs::exists(Beside(from, suffix))) fs::copy_file(Beside(from, suffix), Beside(to, suffix));
}

std::vector<fs::path> Named(const fs::path& dir, const std::string& part) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(part) != std::string::npos) out.push_back(e.path());
    return out;
}

TEST(StoreDamage, ProgressSkinsAndTheRateAnswerAreInTheFileItselfOnceWritten) {
    zqtest::TempDir dir;
    const auto file = dir.Path() / "settings.db";
    StoredSettings s;
    ASSERT_TRUE(s.Open(file));
    s.SetInt("key_level", 4);
    s.SetString("skin_body", "body/red");
    s.SetInt("k_rate_game", 2);
    s.SetInt("key_select_level", 5);  // not checkpointed: recomputed at every start anyway
    s.Settle();                       // the checkpoints run beside the game
    // Without its log (a power cut loses what the log held since the last checkpoint).
    zqtest::TempDir other;
    fs::copy_file(file, other.Path() / "settings.db");
    StoredSettings fileOnly;
    ASSERT_TRUE(fileOnly.Open(other.Path() / "settings.db"));
    EXPECT_EQ(fileOnly.GetInt("key_level", 0), 4);
    EXPECT_EQ(fileOnly.GetString("skin_body", ""), "body/red");
    EXPECT_EQ(fileOnly.GetInt("k_rate_game", 0), 2);
    s.Close();
    // A clean close leaves everything in the file and the log empty.
    EXPECT_EQ(fs::file_size(Beside(file, "-wal")), 0u);
    zqtest::TempDir third;
    fs::copy_file(file, third.Path() / "settings.db");
    StoredSettings closed;
    ASSERT_TRUE(closed.Open(third.Path() / "settings.db"));
    EXPECT_EQ(closed.GetInt("key_select_level", 0), 5);
}

TEST(StoreDamage, ALogCutShortOrGarbledIsSaidAndWhatItHeldUpToThereIsKept) {
    struct Case {
        const char* name;
        const char* says;
    };
    const Case cases[] = {{"cut", "is cut short"}, {"garbage", "is not a log"}, {"garbled frame", "is garbled"}};
    for (const Case& c : cases) {
        zqtest::TempDir live, copy;
        const auto file = live.Path() / "settings.db", damaged = copy.Path() / "settings.db";
        StoredSettings s;
        ASSERT_TRUE(s.Open(file));
        s.SetInt("key_level", 3);                                       // checkpointed: in the file
        for (int i = 1; i <= 40; ++i) s.SetInt("key_select_level", i);  // in the log only
        s.Settle();
        CopyOpenStore(file, damaged);
        const auto log = Beside(damaged, "-wal");
        std::string bytes = zqtest::ReadFile(log);
        ASSERT_GT(bytes.size(), 60000u);
        const std::string original = bytes;
        if (std::string(c.name) == "cut") bytes.resize(30000);
        else if (std::string(c.name) == "garbage") bytes.assign(bytes.size(), 'x');
        else bytes[32 + 24 + 4120 * 5 + 100] ^= 0x55;  // a byte of the sixth frame's page
        zqtest::WriteFile(log, bytes);

        Listening heard;
        StoredSettings again;
        ASSERT_TRUE(again.Open(damaged)) << c.name;
        EXPECT_TRUE(again.MovedAside().empty()) << c.name;
        EXPECT_FALSE(again.IsReadOnly()) << c.name;
        EXPECT_EQ(again.GetInt("key_level", 0), 3) << c.name;
        const int select = again.GetInt("key_select_level", 0);
        EXPECT_TRUE(select >= 0 && select <= 40) << c.name << ": " << select;  // as far as the file or the log got
        const auto lines = heard.Lines();
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_NE(lines[0].find("write-ahead log " + log.string() + " " + c.says), std::string::npos) << lines[0];
        // The whole damaged log is kept as a copy beside it.
        const auto copies = Named(copy.Path(), "-wal.damaged-");
        ASSERT_EQ(copies.size(), 1u) << c.name;
        EXPECT_EQ(zqtest::ReadFile(copies[0]), bytes) << c.name;
        // What was kept is in the file from now on.
        again.SetInt("key_level", 4);
        again.Close();
        StoredSettings third;
        ASSERT_TRUE(third.Open(damaged));
        EXPECT_EQ(third.GetInt("key_level", 0), 4);
    }
}

TEST(StoreDamage, AFileWholeOnlyWithItsLostLogIsMovedAsideNotRunOn) {
    // A process killed after a checkpoint that copied only part of its log: SQLite leaves out the
    // pages a write going on still reads the older copies of, so the file gets the key's index
    // entry but not its row. Once that log is lost too, the file by itself is damaged.
    zqtest::TempDir live, copy;
    const auto file = live.Path() / "settings.db", damaged = copy.Path() / "settings.db";
    {
        StoredSettings s;
        ASSERT_TRUE(s.Open(file));
    }
    auto run = [](sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); };
    sqlite3 *writer = nullptr, *reader = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_open(file.c_str(), &reader), SQLITE_OK);
    sqlite3_db_config(writer, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_db_config(reader, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(run(writer, "INSERT INTO settings(key, int_value) VALUES('key_level', 3)"), SQLITE_OK);
    ASSERT_EQ(run(reader, "BEGIN; SELECT count(*) FROM settings"), SQLITE_OK);                   // holds that snapshot
    ASSERT_EQ(run(writer, "UPDATE settings SET int_value=4 WHERE key='key_level'"), SQLITE_OK);  // the row's page
    int logged = 0, copied = 0;
    ASSERT_EQ(sqlite3_wal_checkpoint_v2(writer, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied), SQLITE_OK);
    ASSERT_LT(copied, logged);
    CopyOpenStore(file, damaged);  // killed here
    run(reader, "COMMIT");
    sqlite3_close(reader);
    sqlite3_close(writer);
    const std::string main = zqtest::ReadFile(damaged);
    const auto log = Beside(damaged, "-wal");
    zqtest::WriteFile(log, std::string(zqtest::ReadFile(log).size(), 'x'));

    Listening heard;
    StoredSettings again;
    ASSERT_TRUE(again.Open(damaged));
    EXPECT_FALSE(again.IsReadOnly());
    ASSERT_FALSE(again.MovedAside().empty());
    EXPECT_TRUE(zqtest::ReadFile(again.MovedAside()) == main);
    auto lines = heard.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("is not a log"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("could not be used (integrity check failed); moved to " + again.MovedAside().string()),
              std::string::npos)
        << lines[1];
    // The new store takes writes of every key, and keeps them.
    again.SetInt("key_level", 5);
    EXPECT_EQ(heard.Lines().size(), 2u) << heard.Lines().back();
    again.Close();
    StoredSettings third;
    ASSERT_TRUE(third.Open(damaged));
    EXPECT_TRUE(third.MovedAside().empty());
    EXPECT_EQ(third.GetInt("key_level", 0), 5);
}

TEST(StoreDamage, ADamagedStoreIsMovedAsideAndWhatCanBeReadIsCarriedOver) {
    // An emptied file beside a log that holds the values (SQLite alone would take the store for a
    // new one and drop the log), and a file whose first page is gone.
    struct Case {
        const char* name;
        bool emptyFile;
    };
    for (const Case& c : {Case{"empty file", true}, Case{"first page garbled", false}}) {
        zqtest::TempDir live, copy;
        const auto file = live.Path() / "settings.db", damaged = copy.Path() / "settings.db";
        StoredSettings s;
        ASSERT_TRUE(s.Open(file));
        s.SetInt("key_level", 5);
        s.SetString("skin_quan", "quan/red");
        s.SetInt("k_rate_game", 1);
        s.SetInt("key_select_level", 6);
        s.Settle();
        CopyOpenStore(file, damaged);
        std::string main = zqtest::ReadFile(damaged);
        if (c.emptyFile) main.clear();
        else std::fill(main.begin(), main.begin() + 4096, '\x5a');
        zqtest::WriteFile(damaged, main);

        Listening heard;
        StoredSettings again;
        ASSERT_TRUE(again.Open(damaged)) << c.name;
        ASSERT_FALSE(again.MovedAside().empty()) << c.name;
        const std::string movedBytes = zqtest::ReadFile(again.MovedAside());
        EXPECT_EQ(movedBytes.size(), main.size()) << c.name;
        EXPECT_TRUE(movedBytes == main)
            << c.name << ": differs from byte "
            << std::mismatch(movedBytes.begin(), movedBytes.end(), main.begin(), main.end()).first - movedBytes.begin();
        EXPECT_EQ(again.GetInt("key_level", 0), 5) << c.name;
        EXPECT_EQ(again.GetString("skin_quan", ""), "quan/red") << c.name;
        EXPECT_EQ(again.GetInt("k_rate_game", 0), 1) << c.name;
        const auto lines = heard.Lines();
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_NE(lines[0].find("moved to " + again.MovedAside().string()), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("recovered k_rate_game 1, key_level 5"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("skin_quan \"quan/red\""), std::string::npos) << lines[0];
        again.Close();
        StoredSettings third;  // the new store holds them by itself
        ASSERT_TRUE(third.Open(damaged));
        EXPECT_TRUE(third.MovedAside().empty());
        EXPECT_EQ(third.GetInt("key_level", 0), 5);
    }
}

TEST(StoreDamage, ANameSetAsideIsNeverTakenAgain) {
    // Two damaged stores in the same second: both kept whole, under two names.
    zqtest::TempDir dir;
    const auto file = dir.Path() / "settings.db";
    std::vector<fs::path> aside;
    for (const char* content : {"first damaged store", "second damaged store", "third"}) {
        zqtest::WriteFile(file, std::string(content) + std::string(4096, 'x'));
        StoredSettings s;
        ASSERT_TRUE(s.Open(file));
        aside.push_back(s.MovedAside());
    }
    ASSERT_EQ(aside.size(), 3u);
    EXPECT_NE(aside[0], aside[1]);
    EXPECT_NE(aside[1], aside[2]);
    EXPECT_EQ(zqtest::ReadFile(aside[0]).substr(0, 19), "first damaged store");
    EXPECT_EQ(zqtest::ReadFile(aside[1]).substr(0, 20), "second damaged store");
    std::string why;
    zqtest::WriteFile(dir.Path() / "a", "a");
    EXPECT_FALSE(zq::files::RenameNoReplace(dir.Path() / "a", aside[0], why));
    EXPECT_EQ(zqtest::ReadFile(aside[0]).substr(0, 19), "first damaged store");
}

TEST(StoreDamage, AFolderAnotherGameHoldsIsReadButNotWritten) {
    zqtest::TempDir dir;
    const auto file = dir.Path() / "settings.db";
    {
        StoredSettings s;
        ASSERT_TRUE(s.Open(file));
        s.SetInt("key_level", 6);
    }
    const std::string before = zqtest::ReadFile(file);
    zq::FolderLock other;  // the other game
    std::string why;
    ASSERT_EQ(other.Take(dir.Path(), why), zq::FolderLock::State::Held);
    Listening heard;
    StoredSettings second;
    EXPECT_TRUE(second.Open(file));
    EXPECT_TRUE(second.IsReadOnly());
    EXPECT_TRUE(second.HeldByAnotherGame());
    EXPECT_FALSE(second.MayWriteFolder());
    EXPECT_EQ(second.GetInt("key_level", 0), 6);
    second.SetInt("key_level", 7);  // played on, not stored
    EXPECT_EQ(second.GetInt("key_level", 0), 7);
    const auto stored = heard.trace.Find("setting");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].value("stored", true), false);
    second.Close();
    EXPECT_EQ(zqtest::ReadFile(file), before);
    ASSERT_EQ(heard.Lines().size(), 1u);
    EXPECT_NE(heard.Lines()[0].find("another game is using the data folder"), std::string::npos) << heard.Lines()[0];
    // Once the other game is gone, the folder is this one's.
    other.Release();
    StoredSettings after;
    ASSERT_TRUE(after.Open(file));
    EXPECT_FALSE(after.IsReadOnly());
    EXPECT_EQ(after.GetInt("key_level", 0), 6);
}

TEST(LineLog, WholeLinesOnlyAndRotatedPastItsCap) {
    zqtest::TempDir dir;
    const auto file = dir.Path() / "events.jsonl";
    // A line cut short by an earlier run is dropped at the first append.
    zqtest::WriteFile(file, "{\"a\":1}\n{\"b\":");
    zq::files::LineLog log(file, 40);
    std::string why;
    ASSERT_TRUE(log.Append("{\"c\":3}", why)) << why;
    EXPECT_EQ(log.DroppedTail(), 5u);
    EXPECT_EQ(zqtest::ReadFile(file), "{\"a\":1}\n{\"c\":3}\n");
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(log.Append("{\"line\":" + std::to_string(i) + "}", why));
    // 40 bytes at most: the full log became events.jsonl.1 and a new one started.
    EXPECT_LE(fs::file_size(file), 40u);
    EXPECT_EQ(zqtest::ReadFile(fs::path(file.string() + ".1")), "{\"a\":1}\n{\"c\":3}\n{\"line\":0}\n{\"line\":1}\n");
    EXPECT_EQ(zqtest::ReadFile(file), "{\"line\":2}\n{\"line\":3}\n{\"line\":4}\n");
    EXPECT_EQ(log.DroppedTail(), 5u);
}

TEST(SafeFile, TemporaryNamesAreThisProcesssOwn) {
    const fs::path f = "/data/notifications.json";
    const auto a = zq::files::TempName(f, 1), b = zq::files::TempName(f, 2);
    EXPECT_NE(a, b);
    EXPECT_NE(a.string().find(std::to_string(::getpid())), std::string::npos);
    EXPECT_TRUE(zq::files::IsTempName(a.filename().string()));
    for (const char* name : {"notifications.json", "notifications.json.tmp", "settings.db.damaged-17", "x.tmp-1-",
                             "x.tmp--2", "x.tmp-1-2a"})
        EXPECT_FALSE(zq::files::IsTempName(name)) << name;
}

}  // namespace
