// Files watched for changes: a write, a file that appears or goes, and a change made while the
// host was busy with the last one, are each told once; nothing is told for files left alone.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/application/FileWatch.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::trunc) << text; }

// The changes told within `within` (empty when none came).
std::vector<fs::path> NextChanges(zq::FileWatch& watch, std::chrono::milliseconds within = 5000ms) {
    const auto until = std::chrono::steady_clock::now() + within;
    while (!watch.Changed() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
    return watch.TakeChanges();
}

TEST(FileWatchTest, AWriteAnAppearanceAndARemovalAreEachToldOnce) {
    zqtest::TempDir dir;
    const fs::path a = dir.Path() / "a.json", b = dir.Path() / "b.json", missing = dir.Path() / "later.json";
    Write(a, "{}");
    Write(b, "{}");
    zq::FileWatch watch(10ms);
    watch.Watch({a, b, missing});

    std::this_thread::sleep_for(60ms);  // several looks at files nobody touches
    EXPECT_FALSE(watch.Changed());

    Write(b, "{\"x\": 1}");
    EXPECT_EQ(NextChanges(watch), std::vector<fs::path>{b});
    EXPECT_FALSE(watch.Changed()) << "taken changes are told again";

    Write(missing, "{}");
    EXPECT_EQ(NextChanges(watch), std::vector<fs::path>{missing});
    fs::remove(a);
    EXPECT_EQ(NextChanges(watch), std::vector<fs::path>{a});
    EXPECT_TRUE(NextChanges(watch, 60ms).empty());
}

TEST(FileWatchTest, AChangeWhileTheHostRebuildsIsNotLostAndANewFileStartsAsItIs) {
    zqtest::TempDir dir;
    const fs::path a = dir.Path() / "a.json", b = dir.Path() / "b.json";
    Write(a, "{}");
    Write(b, "{}");
    zq::FileWatch watch(10ms);
    watch.Watch({a});
    // The host, busy, gives the list again (as after a rebuild) right after a was written: the
    // write still counts. b, new to the list, counts from now on, not from before.
    Write(a, "{\"y\": 2}");
    Write(b, "{\"z\": 3}");
    watch.Watch({a, b});
    EXPECT_EQ(NextChanges(watch), std::vector<fs::path>{a});
    EXPECT_TRUE(NextChanges(watch, 60ms).empty());

    // A file no longer watched is not told about.
    watch.Watch({b});
    Write(a, "{\"y\": 22}");
    EXPECT_TRUE(NextChanges(watch, 60ms).empty());
}

}  // namespace
