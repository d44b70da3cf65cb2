/*
 * Exercises the key and value settings store against real SQLite files in temporary directories:
 * typed reads with defaults, values that last, the commit hook, unusable files and a writer killed
 * in the middle of its work. The tests that check persistence write through one StoredSettings and
 * read through another on the same path, so the answer has to come from the file. Raw sqlite3
 * calls prepare or inspect databases where the store's own interface cannot.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>

#include "engine/storage/Durability.h"
#include "engine/storage/StoredSettings.h"
#include "tests/support/TestSupport.h"

using zq::StoredSettings;

TEST(StoredSettings, DefaultsThenValuesThatSurviveAReopen) {
    zqtest::TempDir dir;
    const auto file = dir.Path() / "settings.db";
    {
        // The inner scope destroys this store before the second one opens, so nothing read later
        // can come from its memory.
        StoredSettings s;
        ASSERT_TRUE(s.Open(file));
        EXPECT_EQ(s.GetInt("key_level", 0), 0);
        EXPECT_EQ(s.GetString("skin_body", "body/basic"), "body/basic");
        s.SetInt("key_level", 7);
        s.SetString("skin_body", "body/red");
        // Writing a key again must replace its value: Entries() below has to hold two items, not
        // three, and key_level has to read 8.
        s.SetInt("key_level", 8);
        EXPECT_EQ(s.GetString("key_level", "x"), "x");  // an int is not a string
    }
    StoredSettings again;
    ASSERT_TRUE(again.Open(file));
    EXPECT_EQ(again.GetInt("key_level", 0), 8);
    EXPECT_EQ(again.GetString("skin_body", ""), "body/red");
    const auto all = again.Entries();  // every value, in key order, each of its own kind
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(all[0].key == "key_level" && all[0].isInt && all[0].i == 8);
    EXPECT_TRUE(all[1].key == "skin_body" && !all[1].isInt && all[1].s == "body/red");
}

// The browser back end copies the files to lasting storage when it hears of a commit: every
// committed write is told once, and a store held in memory only tells nothing.
TEST(StoredSettings, EachCommittedWriteIsToldToThePlatform) {
    int told = 0;
    zq::durability::SetCommitHook([&] { ++told; });
    zqtest::TempDir dir;
    {
        StoredSettings s;
        ASSERT_TRUE(s.Open(dir.Path() / "settings.db"));
        told = 0;  // opening may write the store's own records
        s.SetInt("key_level", 3);
        s.SetString("skin_body", "body/red");
        EXPECT_EQ(told, 2);
    }
    StoredSettings memoryOnly;
    // This store is never opened, so it has no file to commit to. The hook is still set here, and
    // the count must stay at 2.
    memoryOnly.SetInt("key_level", 4);
    EXPECT_EQ(told, 2);
    // The hook refers to the local told, so it has to be cleared before the test returns; a later
    // commit would otherwise write to a variable that is gone.
    zq::durability::SetCommitHook({});
}

TEST(StoredSettings, ADamagedOrForeignFileIsMovedAsideNotDeleted) {
    struct Case {
        const char* name;
        std::string content;
    };
    // The explicit length 16 keeps the zero byte that ends the header string. With 100 zeros after
    // it the file is 116 bytes long: it starts like a database but has nothing usable behind that.
    const Case cases[] = {
        {"garbage", std::string(4096, 'x')},
        {"truncated database", std::string("SQLite format 3\0", 16) + std::string(100, '\0')},
    };
    for (const Case& c : cases) {
        zqtest::TempDir dir;
        const auto file = dir.Path() / "settings.db";
        zqtest::WriteFile(file, c.content);
        StoredSettings s;
        // Open succeeds although the file is unusable: a fresh store takes over the path, and
        // MovedAside() names where the old bytes went.
        EXPECT_TRUE(s.Open(file)) << c.name;
        EXPECT_EQ(s.GetInt("key_level", 0), 0) << c.name;
        ASSERT_FALSE(s.MovedAside().empty()) << c.name;
        EXPECT_EQ(zqtest::ReadFile(s.MovedAside()), c.content) << c.name;
        s.SetInt("key_level", 2);
        StoredSettings again;
        ASSERT_TRUE(again.Open(file));
        EXPECT_EQ(again.GetInt("key_level", 0), 2) << c.name;
    }
    // Another program's database is moved aside as well, untouched.
    zqtest::TempDir dir;
    const auto file = dir.Path() / "settings.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // This is a healthy SQLite file, so what it holds, not damage, must be the reason to move it
    // aside.
    sqlite3_exec(db, "CREATE TABLE notes(x); INSERT INTO notes VALUES (42);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    StoredSettings s;
    EXPECT_TRUE(s.Open(file));
    ASSERT_FALSE(s.MovedAside().empty());
    ASSERT_EQ(sqlite3_open(s.MovedAside().c_str(), &db), SQLITE_OK);
    int value = 0;
    // SQLite takes a plain function pointer, so the lambda cannot capture and the result travels
    // through the void pointer. If the table or row were lost, value would stay 0 and the check
    // below would fail.
    sqlite3_exec(
        db, "SELECT x FROM notes",
        [](void* out, int, char** v, char**) {
            *static_cast<int*>(out) = std::atoi(v[0]);
            return 0;
        },
        &value, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(value, 42);
}

// A child process writes rising numbers and reports each through a pipe once SetInt has returned;
// the parent kills it and compares the file with the last report. If 23 was reported last, the
// file must hold 23, or 24 when the kill fell between commit and report.
TEST(StoredSettings, AKilledWriterLeavesTheLastCommittedValue) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "no processes to kill in WebAssembly";
#endif
    zqtest::TempDir dir;
    const auto file = dir.Path() / "settings.db";
    // The kill comes after up to 20, 27, 34, 41 and 48 reports, so it falls at different points.
    // All rounds share one file, so each also opens what a killed writer left.
    for (int round = 0; round < 5; ++round) {
        int pipefd[2];
        ASSERT_EQ(pipe(pipefd), 0);
        pid_t pid = fork();
        if (pid == 0) {
            close(pipefd[0]);
            StoredSettings s;
            s.Open(file);
            for (int i = 1;; ++i) {
                s.SetInt("key_level", i);
                // Report what has been committed.
                if (write(pipefd[1], &i, sizeof i) != sizeof i) _exit(1);
            }
        }
        // The parent must close its own write end: read() reports the end of the pipe only when no
        // write end is open, so the draining loop below would otherwise hang.
        close(pipefd[1]);
        int last = 0, v;
        for (int reads = 0; reads < 20 + round * 7 && read(pipefd[0], &v, sizeof v) == sizeof v; ++reads) last = v;
        // SIGKILL lets no destructor or handler run. Reports already in the pipe stay readable,
        // and the next line drains them to find the true last one.
        kill(pid, SIGKILL);
        while (read(pipefd[0], &v, sizeof v) == sizeof v) last = v;
        close(pipefd[0]);
        // Waits until the child is fully gone, and its file locks with it, before the file is
        // opened here.
        waitpid(pid, nullptr, 0);
        StoredSettings s;
        ASSERT_TRUE(s.Open(file));
        EXPECT_TRUE(s.MovedAside().empty());
        const int stored = s.GetInt("key_level", -1);
        // The value reported last was committed; one more may have committed before the report.
        EXPECT_TRUE(stored == last || stored == last + 1) << "stored " << stored << " last reported " << last;
    }
}

TEST(StoredSettings, AFileMarkedAsOursWithoutItsTableIsHealedNotMovedAside) {
    // What a store whose creation was cut short looked like before creation became one transaction.
    zqtest::TempDir dir;
    const auto file = dir.Path() / "settings.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Only the mark is written, no table. Unlike the notes database above, such a file must be
    // kept in place and made usable.
    sqlite3_exec(db, "PRAGMA application_id=1515279188", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    StoredSettings s;
    ASSERT_TRUE(s.Open(file));
    EXPECT_TRUE(s.MovedAside().empty());
    s.SetInt("key_level", 3);
    StoredSettings again;
    ASSERT_TRUE(again.Open(file));
    EXPECT_EQ(again.GetInt("key_level", 0), 3);
}
