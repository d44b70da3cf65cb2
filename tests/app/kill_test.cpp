// The stored progress under faults: the game is killed (SIGKILL) at random moments while it plays
// and writes progress; every time, the store must open as it is and hold a value the game had
// committed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/storage/StoredSettings.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

pid_t StartGame(const fs::path& data) {
    pid_t pid = fork();
    if (pid == 0) {
        const std::string dir = data.string(), trace = (data / "trace.jsonl").string();
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execl(ZQ_ZAVO_BINARY, ZQ_ZAVO_BINARY, "--headless", "--autoplay", "right", "--levels", "1-1", "--data-dir",
              dir.c_str(), "--trace", trace.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// The last value of a stored key that the trace saw written, or `fallback`.
int LastTraced(const fs::path& trace, const std::string& key, int fallback) {
    std::ifstream in(trace);
    std::string line;
    int last = fallback;
    while (std::getline(in, line)) {
        auto e = nlohmann::json::parse(line, nullptr, false);
        if (e.is_discarded()) continue;  // the line being written when the process died
        if (e.value("event", "") == "setting" && e.value("key", "") == key && e["value"].is_number_integer())
            last = e["value"].get<int>();
    }
    return last;
}

}  // namespace

TEST(StoredProgressUnderFaults, AKilledGameLeavesCommittedProgress) {
    if (!fs::exists(fs::path(ZQ_ASSETS_DIR) / "Levels" / "Level_1.json")) GTEST_SKIP() << "no level to play yet";
    // How long an undisturbed run takes tells where the writes fall.
    zqtest::TempDir probe;
    const auto begin = std::chrono::steady_clock::now();
    int status = 0;
    waitpid(StartGame(probe.Path()), &status, 0);
    const auto runMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the undisturbed run failed";
    ASSERT_EQ(LastTraced(probe.Path() / "trace.jsonl", "key_level", 0), 1);

    std::mt19937 rng(20261223);
    // A hundred kills that landed while the game was still playing; runs that ended first do not
    // count, and the cap only keeps a strangely fast machine from looping for ever.
    int killedWhilePlaying = 0;
    for (int round = 0; killedWhilePlaying < 100 && round < 1000; ++round) {
        zqtest::TempDir data;
        pid_t pid = StartGame(data.Path());
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<long>(0, runMs)(rng)));
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        killedWhilePlaying += WIFSIGNALED(status);

        const int traced = LastTraced(data.Path() / "trace.jsonl", "key_level", 0);
        zq::StoredSettings store;
        if (!fs::exists(data.Path() / "settings.db")) continue;  // killed before the store was made
        store.Open(data.Path() / "settings.db");
        EXPECT_TRUE(store.MovedAside().empty()) << "round " << round << ": the store was damaged";
        const int stored = store.GetInt("key_level", 0);
        // Written before it is traced: a kill between the two leaves the store one step ahead.
        EXPECT_TRUE(stored == traced || stored == traced + 1)
            << "round " << round << ": stored " << stored << ", traced " << traced;
    }
    RecordProperty("kills", killedWhilePlaying);
}
