// Stored progress as the zavo program meets it at start: numbers out of range, damaged files, a
// folder it may not write, another game on the same folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

using zqtest::RunZavo;

// Every event of a trace file.
std::vector<nlohmann::json> Events(const fs::path& trace) {
    std::vector<nlohmann::json> out;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        auto e = nlohmann::json::parse(line, nullptr, false);
        if (!e.is_discarded()) out.push_back(std::move(e));
    }
    return out;
}

int BuiltLevel(const fs::path& trace) {
    for (const auto& e : Events(trace))
        if (e.value("event", "") == "level.built") return e.value("level", -1);
    return -1;
}

TEST(StoredProgress, StoredNumbersOutOfRangePlayTheNearestLevel) {
    struct Case {
        const char* stored;
        int plays;
    };
    const Case cases[] = {
        {"2147483647", 15},  // the largest int: passed + 1 must not overflow
        {"99", 15},
        {"-2147483648", 1},
        {"-5", 1},
    };
    for (const Case& c : cases) {
        zqtest::TempDir dir;
        const fs::path script = dir.Path() / "s.script";
        zqtest::WriteFile(script, std::string("store key_level ") + c.stored + "\nuntil level.built within 10\n");
        const auto run = RunZavo("--headless --script " + script.string() + " --data-dir " +
                                 (dir.Path() / "d").string() + " --trace " + (dir.Path() / "t.jsonl").string());
        EXPECT_EQ(run.status, 0) << c.stored << ": " << run.output;
        EXPECT_EQ(BuiltLevel(dir.Path() / "t.jsonl"), c.plays) << c.stored;
    }
}

}  // namespace
