// The zavo program on a disk that fails: every write call of a level-1 win failed in turn, a disk
// that fills up, a folder it may not write, two games on one folder, and each of its files cut
// short or garbled before a start. After each, the next start must have everything committed
// before the fault. The faults come from a file system layer preloaded into the program
// (tests/support/FaultFs.c), so none of this needs root.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/storage/FolderLock.h"
#include "engine/storage/SafeFile.h"
#include "engine/storage/StoredSettings.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using zqtest::RunZavo;

struct Fault {
    std::string mode = "once";  // once, from, partial, readonly
    long at = 0;                // 0: count only
    std::string file;           // only files whose name starts with this
};

std::string FaultEnv(const fs::path& dir, const Fault& f, const fs::path& count = {}) {
    std::string env = std::string("LD_PRELOAD=") + ZQ_FAULTFS +
                      " ASAN_OPTIONS=verify_asan_link_order=0 ZQ_FAULT_DIR=" + fs::weakly_canonical(dir).string() +
                      " ZQ_FAULT_AT=" + std::to_string(f.at) + " ZQ_FAULT_MODE=" + f.mode;
    if (!f.file.empty()) env += " ZQ_FAULT_FILE=" + f.file;
    if (!count.empty()) env += " ZQ_FAULT_COUNT=" + count.string();
    return env;
}

std::vector<nlohmann::json> Events(const fs::path& trace, const std::string& event = "") {
    std::vector<nlohmann::json> out;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        auto e = nlohmann::json::parse(line, nullptr, false);
        if (!e.is_discarded() && (event.empty() || e.value("event", "") == event)) out.push_back(std::move(e));
    }
    return out;
}

std::vector<std::string> LogLines(const fs::path& trace) {
    std::vector<std::string> out;
    for (const auto& e : Events(trace, "log")) out.push_back(e.value("text", ""));
    return out;
}

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

int BuiltLevel(const fs::path& trace) {
    const auto built = Events(trace, "level.built");
    return built.empty() ? -1 : built.front().value("level", -1);
}

// Names and contents of every file in `dir`.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out[e.path().filename().string()] = zqtest::ReadFile(e.path());
    return out;
}

void CopyDir(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(from)) fs::copy_file(e.path(), to / e.path().filename());
}

bool AnyNamed(const fs::path& dir, const std::string& part) {
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(part) != std::string::npos) return true;
    return false;
}

// A player's folder: a skin chosen, the rate offer declined, sound off, the service files of a
// first start; and, with `passed`, that many levels passed.
fs::path Seed(const zqtest::TempDir& work, int passed) {
    const fs::path dir = work.Path() / "seed", script = work.Path() / "seed.script";
    zqtest::WriteFile(script, "store skin_body \"body/red\"\nstore k_rate_game 2\nstore key_sound 0\nstore key_level " +
                                  std::to_string(passed) + "\nuntil level.built within 10\nwait 3\n");
    const auto run = RunZavo("--headless --script " + script.string() + " --data-dir " + dir.string());
    EXPECT_EQ(run.status, 0) << run.output;
    return dir;
}

const char* kWinLevel1 = "--headless --autoplay right --levels 1-1";

// What the next start finds after a run that failed somewhere: nothing committed before is lost.
void ExpectNothingLost(const fs::path& dir, const fs::path& trace, const std::map<std::string, std::string>& seed,
                       const std::map<std::string, std::string>& reference, const std::string& what) {
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        EXPECT_FALSE(zq::files::IsTempName(name)) << what << ": left " << name;
        EXPECT_EQ(name.find(".damaged-"), std::string::npos) << what << ": the fault damaged " << name;
    }
    // The last committed value of the passed level, and those tried after it that did not report
    // a commit (a sync that failed after its write went in may still have kept one).
    int committed = 0;
    std::set<int> maybe;
    for (const auto& e : Events(trace, "setting")) {
        if (e.value("key", "") != "key_level") continue;
        if (e.value("stored", true)) {
            committed = e["value"].get<int>();
            maybe.clear();
        } else {
            maybe.insert(e["value"].get<int>());
        }
    }
    maybe.insert(committed);
    {
        zq::StoredSettings next;
        ASSERT_TRUE(next.Open(dir / "settings.db")) << what;
        EXPECT_TRUE(next.MovedAside().empty()) << what;
        EXPECT_FALSE(next.IsReadOnly()) << what;
        EXPECT_EQ(next.GetString("skin_body", ""), "body/red") << what;
        EXPECT_EQ(next.GetInt("k_rate_game", 0), 2) << what;
        EXPECT_EQ(next.GetInt("key_sound", 1), 0) << what;
        const int level = next.GetInt("key_level", -1);
        EXPECT_TRUE(maybe.count(level)) << what << ": stored level " << level << ", committed " << committed;
    }
    // Each service file is what it was before the run or what the run committed, and reads.
    for (const char* name : {"notifications.json", "remote_config.json"}) {
        const std::string now = zqtest::ReadFile(dir / name);
        const auto was = seed.find(name), then = reference.find(name);
        EXPECT_TRUE((was != seed.end() && now == was->second) || (then != reference.end() && now == then->second))
            << what << ": " << name << " holds " << now;
    }
    // The analytics log holds whole lines only.
    std::ifstream in(dir / "analytics.jsonl");
    for (std::string line; std::getline(in, line);)
        EXPECT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded()) << what << ": " << line;
    const std::string log = zqtest::ReadFile(dir / "analytics.jsonl");
    EXPECT_TRUE(log.empty() || log.back() == '\n') << what;
}

TEST(StorageFaults, AFailureAtAnyWriteOfALevelWinLosesNothingCommittedBefore) {
    zqtest::TempDir work;
    const fs::path seed = Seed(work, 0);
    const auto seedFiles = Snapshot(seed);

    // The undisturbed run: how many write calls a level-1 win makes, and what it leaves.
    const fs::path ref = work.Path() / "ref", count = work.Path() / "count";
    CopyDir(seed, ref);
    const auto clean = RunZavo(std::string(kWinLevel1) + " --data-dir " + ref.string(), FaultEnv(ref, {}, count));
    ASSERT_EQ(clean.status, 0) << clean.output;
    const long calls = std::stol(zqtest::ReadFile(count));
    ASSERT_GT(calls, 10);
    const auto refFiles = Snapshot(ref);
    {
        zq::StoredSettings s;
        ASSERT_TRUE(s.Open(ref / "settings.db"));
        ASSERT_EQ(s.GetInt("key_level", 0), 1);
    }

    // Every call failed in turn, a few runs at a time.
    int failedRuns = 0;
    const long batch = 4;
    for (long first = 1; first <= calls; first += batch) {
        std::vector<std::thread> runs;
        std::vector<zqtest::ZavoRun> results(batch);
        for (long n = first; n < first + batch && n <= calls; ++n) {
            const fs::path dir = work.Path() / ("n" + std::to_string(n));
            CopyDir(seed, dir);
            const std::string args = std::string(kWinLevel1) + " --data-dir " + dir.string() + " --trace " +
                                     (work.Path() / ("t" + std::to_string(n) + ".jsonl")).string();
            runs.emplace_back([&results, n, first, args, env = FaultEnv(dir, {"once", n, ""})] {
                results[n - first] = RunZavo(args, env);
            });
        }
        for (auto& t : runs) t.join();
        for (long n = first; n < first + batch && n <= calls; ++n) {
            const std::string what = "write call " + std::to_string(n) + " of " + std::to_string(calls) + " failed";
            EXPECT_EQ(results[n - first].status, 0) << what << ": " << results[n - first].output;
            const fs::path dir = work.Path() / ("n" + std::to_string(n)),
                           trace = work.Path() / ("t" + std::to_string(n) + ".jsonl");
            ExpectNothingLost(dir, trace, seedFiles, refFiles, what);
            failedRuns += ::testing::Test::HasFailure();
            fs::remove_all(dir);
        }
        if (failedRuns) break;  // one broken call is enough to read
    }
    RecordProperty("write_calls", static_cast<int>(calls));
    std::printf("fault sweep: %ld write calls of a level-1 win, each failed in turn\n", calls);
}

TEST(StorageFaults, AFullDiskWithoutTheLogsFilesPlaysTheStoredLevelAndMovesNothing) {
    zqtest::TempDir work;
    const fs::path dir = Seed(work, 5);
    // As after a copy of the store, or after another tool opened and closed it.
    fs::remove(dir / "settings.db-wal");
    fs::remove(dir / "settings.db-shm");
    const fs::path script = work.Path() / "start.script";
    zqtest::WriteFile(script, "until level.built within 10\nwait 2\n");
    for (int start = 1; start <= 2; ++start) {  // twice within a second, as before
        const auto before = Snapshot(dir);
        const fs::path trace = work.Path() / ("t" + std::to_string(start) + ".jsonl");
        const auto run = RunZavo(
            "--headless --script " + script.string() + " --data-dir " + dir.string() + " --trace " + trace.string(),
            FaultEnv(dir, {"from", 1, ""}));
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(BuiltLevel(trace), 6) << "start " << start;
        EXPECT_FALSE(AnyNamed(dir, ".damaged-")) << "start " << start;
        // The store and the files beside it as they were (the log's files may have been made).
        auto after = Snapshot(dir);
        for (const char* made : {"settings.db-wal", "settings.db-shm", "zavo.lock"}) after.erase(made);
        auto was = before;
        for (const char* made : {"settings.db-wal", "settings.db-shm", "zavo.lock"}) was.erase(made);
        EXPECT_EQ(after, was) << "start " << start;
        // The store's line comes before the trace begins: it is on the program's output.
        EXPECT_EQ(Occurrences(run.output, "settings.db"), 1) << "start " << start << ": " << run.output;
        EXPECT_EQ(Occurrences(run.output, "cannot be written"), 1) << run.output;
    }
    const fs::path trace = work.Path() / "t3.jsonl";
    ASSERT_EQ(
        RunZavo("--headless --script " + script.string() + " --data-dir " + dir.string() + " --trace " + trace.string())
            .status,
        0);
    EXPECT_EQ(BuiltLevel(trace), 6) << "with room again";
}

TEST(StorageFaults, AReadOnlyFolderIsReadAndPlayedWithOneLineAndNothingMoved) {
    zqtest::TempDir work;
    const fs::path dir = Seed(work, 5);
    fs::remove(dir / "settings.db-wal");
    fs::remove(dir / "settings.db-shm");
    const auto before = Snapshot(dir);
    const fs::path script = work.Path() / "start.script", trace = work.Path() / "t.jsonl";
    zqtest::WriteFile(script, "until level.built within 10\nwait 2\n");
    const auto run =
        RunZavo("--headless --script " + script.string() + " --data-dir " + dir.string() + " --trace " + trace.string(),
                FaultEnv(dir, {"readonly", 0, ""}));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(BuiltLevel(trace), 6);
    EXPECT_EQ(Snapshot(dir), before);
    EXPECT_EQ(run.output.find("moved"), std::string::npos) << run.output;
    EXPECT_EQ(Occurrences(run.output, "cannot be written"), 1) << run.output;
}

TEST(StorageFaults, TwoGamesOnOneFolder) {
    zqtest::TempDir work;
    const fs::path dir = Seed(work, 4);
    const auto before = Snapshot(dir);
    {
        // While another game holds the folder, a headless run refuses and writes nothing.
        zq::FolderLock other;
        std::string why;
        ASSERT_EQ(other.Take(dir, why), zq::FolderLock::State::Held);
        const auto run = RunZavo(std::string(kWinLevel1) + " --data-dir " + dir.string());
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find("another game is using the data folder " + dir.string()), std::string::npos)
            << run.output;
        EXPECT_EQ(Snapshot(dir), before);
    }
    // Pairs started at once on a fresh folder: one plays and stores, the other plays only if the
    // first is done; never a store made twice, moved aside, or a temporary file shared.
    for (int round = 0; round < 12; ++round) {
        const fs::path fresh = work.Path() / ("pair" + std::to_string(round));
        zqtest::ZavoRun a, b;
        std::thread ta([&] { a = RunZavo(std::string(kWinLevel1) + " --data-dir " + fresh.string()); });
        std::thread tb([&] { b = RunZavo(std::string(kWinLevel1) + " --data-dir " + fresh.string()); });
        ta.join();
        tb.join();
        EXPECT_TRUE((a.status == 0 || a.status == 2) && (b.status == 0 || b.status == 2) &&
                    (a.status == 0 || b.status == 0))
            << "round " << round << ": " << a.output << b.output;
        EXPECT_FALSE(AnyNamed(fresh, ".damaged-")) << "round " << round;
        EXPECT_FALSE(AnyNamed(fresh, ".tmp")) << "round " << round;
        zq::StoredSettings s;
        ASSERT_TRUE(s.Open(fresh / "settings.db"));
        EXPECT_EQ(s.GetInt("key_level", 0), 1) << "round " << round;
    }
}

TEST(StorageFaults, ADiskFullWhileSavingAServiceFileKeepsTheOldFileAndSaysSo) {
    zqtest::TempDir work;
    const fs::path dir = Seed(work, 0);
    // A remote configuration the fetch will change.
    const std::string old = "{\n  \"applied\": {\n    \"key_inters\": 5\n  },\n  \"throttledUntil\": 0\n}\n";
    zqtest::WriteFile(dir / "remote_config.json", old);
    const fs::path trace = work.Path() / "t.jsonl";
    const auto run = RunZavo(std::string(kWinLevel1) + " --data-dir " + dir.string() + " --trace " + trace.string(),
                             FaultEnv(dir, {"from", 1, "remote_config.json"}));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(zqtest::ReadFile(dir / "remote_config.json"), old);
    int said = 0;
    for (const auto& line : LogLines(trace))
        said += line.find("remote_config.json in the data dir was not saved (") != std::string::npos;
    EXPECT_GE(said, 1);
    EXPECT_FALSE(AnyNamed(dir, ".tmp"));

    // The analytics log on a disk that fills up mid-line: whole lines only.
    zqtest::TempDir other;
    const fs::path full = Seed(other, 0);
    const auto cut = RunZavo(std::string(kWinLevel1) + " --data-dir " + full.string(),
                             FaultEnv(full, {"partial", 3, "analytics.jsonl"}));
    EXPECT_EQ(cut.status, 0) << cut.output;
    const std::string log = zqtest::ReadFile(full / "analytics.jsonl");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), '\n');
    std::ifstream in(full / "analytics.jsonl");
    for (std::string line; std::getline(in, line);)
        EXPECT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded()) << line;
}

TEST(StorageFaults, EachFileCutShortOrGarbledBeforeAStart) {
    zqtest::TempDir work;
    const fs::path seed = Seed(work, 5);
    {
        // A log with values in it, as a killed game leaves it: a level-6 win, then killed.
        zq::StoredSettings s;
        ASSERT_TRUE(s.Open(seed / "settings.db"));
        for (int i = 1; i <= 20; ++i) s.SetInt("key_select_level", i);
        s.Settle();
        fs::copy_file(seed / "settings.db-wal", work.Path() / "wal");
    }
    fs::copy_file(work.Path() / "wal", seed / "settings.db-wal", fs::copy_options::overwrite_existing);
    fs::remove(seed / "settings.db-shm");
    const fs::path script = work.Path() / "start.script";
    zqtest::WriteFile(script, "until level.built within 10\nwait 2\n");
    struct Case {
        const char* file;
        bool cut;
        const char* says;
        int plays;
    };
    const Case cases[] = {
        {"settings.db", true, "settings.db could not be used", 6},
        {"settings.db", false, "settings.db could not be used", 6},
        {"settings.db-wal", true, "write-ahead log", 6},
        {"settings.db-wal", false, "write-ahead log", 6},
        {"notifications.json", true, "notifications.json in the data dir could not be used", 6},
        {"notifications.json", false, "notifications.json in the data dir could not be used", 6},
        {"remote_config.json", true, "remote_config.json in the data dir could not be used", 6},
        {"remote_config.json", false, "remote_config.json in the data dir could not be used", 6},
    };
    int round = 0;
    for (const Case& c : cases) {
        const fs::path dir = work.Path() / ("d" + std::to_string(++round)),
                       trace = work.Path() / ("t" + std::to_string(round));
        CopyDir(seed, dir);
        std::string bytes = zqtest::ReadFile(dir / c.file);
        ASSERT_GT(bytes.size(), 64u) << c.file;
        if (c.cut) {
            bytes.resize(bytes.size() / 2 + 3);
        } else if (std::string(c.file) == "settings.db") {
            std::fill(bytes.begin(), bytes.begin() + 100, '#');  // its header
        } else {
            for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + bytes.size() / 4; ++i) bytes[i] = '\x01';
        }
        zqtest::WriteFile(dir / c.file, bytes);
        const auto run = RunZavo("--headless --script " + script.string() + " --data-dir " + dir.string() +
                                 " --trace " + trace.string());
        const std::string what = std::string(c.file) + (c.cut ? " cut short" : " garbled");
        EXPECT_EQ(run.status, 0) << what << ": " << run.output;
        EXPECT_EQ(BuiltLevel(trace), c.plays) << what;
        EXPECT_EQ(Occurrences(run.output, c.says), 1) << what << ": " << run.output;
        // The damaged file is kept whole beside it.
        EXPECT_TRUE(AnyNamed(dir, std::string(c.file) + ".damaged-")) << what;
        zq::StoredSettings s;
        ASSERT_TRUE(s.Open(dir / "settings.db"));
        EXPECT_EQ(s.GetString("skin_body", ""), "body/red") << what;
        EXPECT_EQ(s.GetInt("k_rate_game", 0), 2) << what;
    }
}

}  // namespace
