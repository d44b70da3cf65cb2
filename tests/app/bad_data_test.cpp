// Bad data met by the `zavo` binary itself: every asset file that cannot be read is reported with
// its file and JSON path, and the program ends with a status, never an abort.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The status stays -1 when the program could not be started, which matches no status the tests
// expect.
struct Outcome {
    int status = -1;  // exit status; 128 + signal when killed by one
    std::string output;
};

// Runs the binary through the shell and waits for it to end. The arguments are pasted in unquoted,
// so a path with a space in it would split in two.
Outcome Zavo(const std::string& args) {
    Outcome r;
    // popen captures standard output only, so errors are sent there as well.
    const std::string command = std::string(ZQ_ZAVO_BINARY) + " " + args + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    // Reading to the end before pclose keeps the pipe drained, so a program with much to say
    // doesn't block on a full one.
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, p)) r.output.append(buffer, n);
    const int w = pclose(p);
    // The shell reports a child killed by a signal as 128 plus the signal, and the same sum is
    // used when the signal ended the shell's own process. An abort (signal 6) is thus 134 either
    // way and fails the comparisons with 1 or 2.
    r.status = WIFEXITED(w) ? WEXITSTATUS(w) : WIFSIGNALED(w) ? 128 + WTERMSIG(w) : -1;
    return r;
}

// A copy of the game's assets to spoil.
struct AssetsCopy {
    // Each test spoils its own copy, so the shipped assets stay as they are. `dir` is declared
    // last but is still initialised before this body runs.
    AssetsCopy() { fs::copy(ZQ_ASSETS_DIR, dir.Path() / "assets", fs::copy_options::recursive); }
    fs::path File(const std::string& resource) const { return dir.Path() / "assets" / (resource + ".json"); }
    std::string Args() const { return "--assets " + (dir.Path() / "assets").string(); }
    zqtest::TempDir dir;
};

// `text` with its first number (the first one after ':', '[' or ',') written as 1e999.
std::string WithFirstNumberTooLarge(const std::string& text) {
    // Works on the text because a parsed document could not hold 1e999. In {"a": -12.5, "b": 3}
    // the first ':' leads to the minus, the number ends at the comma, and the result is {"a":
    // 1e999, "b": 3}. Text without a number comes back unchanged.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != ':' && text[i] != '[' && text[i] != ',') continue;
        size_t at = text.find_first_not_of(" \t\r\n", i + 1);
        if (at == std::string::npos) break;
        // Steps over a minus sign, so that it is replaced along with the digits.
        size_t end = at + (text[at] == '-');
        if (end >= text.size() || !std::isdigit(static_cast<unsigned char>(text[end]))) continue;
        while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.')) ++end;
        return text.substr(0, at) + "1e999" + text.substr(end);
    }
    return text;
}

TEST(BadData, ANumberTooLargeForADoubleInAnyAssetIsReportedWithFileAndPath) {
    // All the files are spoilt before a single run, which shows that the check goes on past the
    // first bad one.
    AssetsCopy assets;
    const char* spoilt[] = {"Levels/Level_1", "Scenes/MainScene", "UI/PopupWin",
                            "Sprites/Common", "Animators/Zavo",   "Skins/Zavo"};
    for (const char* r : spoilt) {
        const std::string text = zqtest::ReadFile(assets.File(r));
        const std::string bad = WithFirstNumberTooLarge(text);
        // Fails here if the asset had no number to spoil, rather than later as a missing report.
        ASSERT_NE(bad, text) << r;
        zqtest::WriteFile(assets.File(r), bad);
    }
    const Outcome run = Zavo("--check-assets " + assets.Args());
    EXPECT_EQ(run.status, 2) << run.output;
    for (const char* r : spoilt) {
        // One line: the file, a JSON path, the parser's words.
        const size_t at = run.output.find("assets/" + std::string(r) + ".json: /");
        ASSERT_NE(at, std::string::npos) << r << " not reported in:\n" << run.output;
        const std::string line = run.output.substr(at, run.output.find('\n', at) - at);
        EXPECT_NE(line.find(": malformed JSON: number overflow parsing '1e999'"), std::string::npos) << line;
        // An error placed at the document's root would read ".json: /: malformed"; a real path has
        // a key or an index between the slash and the colon.
        EXPECT_EQ(line.find("/: malformed"), std::string::npos) << "a path, not the whole file: " << line;
    }
}

TEST(BadData, ABadAnimatorIsReportedOnceAndAMissingOneWhereItIsNamed) {
    AssetsCopy assets;
    // The list and the object are never closed, so the file exists but cannot be parsed, unlike
    // the missing one below.
    zqtest::WriteFile(assets.File("Animators/Level_1/Dog"), "{\"states\": [");
    // The hero's thought bubble is named in his actor template: it is reported in every level that uses it.
    std::string hero = zqtest::ReadFile(assets.File("Actors/Zavo"));
    const std::string think = "\"Animators/ThinkBubble\"";
    // If the template no longer names this animator, find gives npos and replace throws, so the
    // test fails instead of checking an unspoilt file.
    hero.replace(hero.find(think), think.size(), "\"Animators/Nowhere\"");
    zqtest::WriteFile(assets.File("Actors/Zavo"), hero);

    const Outcome run = Zavo("--check-assets " + assets.Args());
    EXPECT_EQ(run.status, 2) << run.output;
    size_t dog = 0;
    // Counts every mention of the path in the output; stepping on by one character keeps the
    // search from finding the same place again.
    for (size_t at = 0; (at = run.output.find("Animators/Level_1/Dog", at)) != std::string::npos; ++at) ++dog;
    EXPECT_EQ(dog, 1u) << run.output;
    // The report leads from the level through the object that names the animator to the file that
    // isn't there.
    EXPECT_NE(run.output.find("assets/Levels/Level_1.json: Level_1/Zavo/Thinking: animator \"Animators/Nowhere\": "
                              "assets/Animators/Nowhere.json: /: missing file"),
              std::string::npos)
        << run.output;
}

TEST(BadData, TheServiceConfigurationIsCheckedWithTheAssetsAndRefusedByTheGame) {
    AssetsCopy assets;
    std::string services = zqtest::ReadFile(assets.File("Config/services"));
    auto replace = [&](const std::string& from, const std::string& to) {
        services.replace(services.find(from), from.size(), to);
    };
    // One value of the wrong type and one of the right type but out of range; a single check has
    // to report both.
    replace("\"fill\": 1.0", "\"fill\": \"lots\"");
    replace("\"video_seconds\": 15", "\"video_seconds\": -15");
    zqtest::WriteFile(assets.File("Config/services"), services);

    const Outcome check = Zavo("--check-assets " + assets.Args());
    EXPECT_EQ(check.status, 2) << check.output;
    EXPECT_NE(check.output.find("assets/Config/services.json: /ads/fill: expected a number from 0 to 1, got a string"),
              std::string::npos)
        << check.output;
    EXPECT_NE(check.output.find(
                  "assets/Config/services.json: /ads/video_seconds: expected a number from 0 to 1000000, got -15"),
              std::string::npos)
        << check.output;

    zqtest::TempDir data;
    // The same spoilt assets, now played: the game itself ends with 1, where the check ends with
    // 2.
    const Outcome game = Zavo("--headless --seconds 1 " + assets.Args() + " --data-dir " + data.Path().string());
    EXPECT_EQ(game.status, 1) << game.output;
    EXPECT_NE(game.output.find("/ads/video_seconds: expected a number"), std::string::npos) << game.output;
}

TEST(BadData, AServiceValueThatIsNotTextIsABadScriptLine) {
    zqtest::TempDir dir;
    // The bytes 0xff and 0xfe never occur in UTF-8. They stand on the script's second line, which
    // is the one the message must name.
    zqtest::WriteFile(dir.Path() / "bad.script", "wait 0.1\nservice cloud.remote.key_inters \xff\xfe\nwait 3\n");
    const Outcome refused = Zavo("--headless --script " + (dir.Path() / "bad.script").string() + " --data-dir " +
                                 (dir.Path() / "data").string());
    EXPECT_EQ(refused.status, 2) << refused.output;
    EXPECT_NE(refused.output.find("line 2: the value is not UTF-8 text"), std::string::npos) << refused.output;
}

TEST(BadData, OnePlayerAtATimeAndMisspeltControlsAreNamedAsSuch) {
    zqtest::TempDir dir;
    zqtest::WriteFile(dir.Path() / "tap.script", "until level.built within 10\nwait 0.5\ntap TapToStrat\n");
    const std::string script = "--script " + (dir.Path() / "tap.script").string();
    const std::string data = " --data-dir " + (dir.Path() / "data").string();
    // The script is one player, and autoplay or the monkey would be a second. The expected message
    // is about that clash and not about the misspelling, which the script also holds.
    for (const char* other : {"--autoplay right", "--monkey 1"}) {
        const Outcome both = Zavo("--headless " + script + " " + std::string(other) + data);
        EXPECT_EQ(both.status, 2) << other << ": " << both.output;
        EXPECT_NE(both.output.find("give one of them"), std::string::npos) << both.output;
    }
    // The same script on its own, so now the control's name is what gets refused.
    const Outcome misspelt = Zavo("--headless " + script + data);
    EXPECT_EQ(misspelt.status, 2) << misspelt.output;
    EXPECT_NE(misspelt.output.find("line 3: no control is named \"TapToStrat\" (did you mean TapToStart?)"),
              std::string::npos)
        << misspelt.output;
}

}  // namespace
