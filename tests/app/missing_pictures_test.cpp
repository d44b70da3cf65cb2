// The window when a source of pictures is missing: the game still starts and plays, drawing its
// simple shapes, and says so once in the log.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/TestSupport.h"

namespace {

struct WindowOutcome {
    int status = -1;
    std::string output;
};

WindowOutcome Zavo(const std::string& env, const std::string& args) {
    WindowOutcome r;
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + env + " " +
                                std::string(ZQ_ZAVO_BINARY) + " " + args + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, p)) r.output.append(buffer, n);
    const int w = pclose(p);
    r.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
    return r;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    // The search resumes one character after a match, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(MissingPictures, WithoutTheEmojiFontTheGameStartsWithSimpleShapesAndOneLogLine) {
    zqtest::TempDir dir;
    const std::string shot = (dir.Path() / "shot.png").string();
    const WindowOutcome run = Zavo(
        "ZQ_EMOJI_FONT=" + (dir.Path() / "NoSuchEmoji.ttf").string(),
        "--verbose --progress 0 --seconds 4 --screenshot " + shot + " --data-dir " + (dir.Path() / "data").string());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_EQ(Count(run.output, "emoji font"), 1u) << run.output;
    EXPECT_NE(run.output.find("drawn as simple shapes"), std::string::npos) << run.output;
}

TEST(MissingPictures, WithoutTheEmojiFontNoCardOrTextOfAnyLevelIsDrawnAsEmptyBoxes) {
    // Every choice, result and popup of the whole game, checked: an emoji no font has must fall
    // back to its drawn shape or be left out, and each card still pictures its action.
    zqtest::TempDir dir;
    const WindowOutcome run =
        Zavo("ZQ_EMOJI_FONT=" + (dir.Path() / "NoSuchEmoji.ttf").string(),
             "--autoplay right --shots-lenient sight,state,small --shots " + (dir.Path() / "shots").string() +
                 " --data-dir " + (dir.Path() / "data").string());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Count(run.output, "empty boxes"), 0u) << run.output;
    EXPECT_EQ(Count(run.output, ": card \""), 0u) << run.output;
    EXPECT_NE(run.output.find("level 15: won"), std::string::npos) << run.output;
}
