// The files of a level in play, as the window with --watch follows them: what belongs to level 1,
// and the problems of a copy of the assets with one file broken at a time, named as the loader
// names them; a broken file of another level is none of level 1's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/LevelFiles.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Whole names are compared, so "Levels/Level_1" is not found through a longer name that begins
// with it.
bool Has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Resources are listed by their path below the assets folder, without ".json". The lists here are
// samples of what must and must not be followed, so a new resource of level 1 does not break the
// test.
TEST(LevelFilesTest, LevelOneIsItsTemplateWhatItNamesTheScenesAndThePictures) {
    zqtest::EngineFixture f;
    const app::LevelFiles files = app::FilesOfLevel(ZQ_ASSETS_DIR, "Levels/Level_1");
    for (const char* mine : {"Levels/Level_1", "Actors/Zavo", "Animators/Zavo", "Animators/ThinkBubble",
                             "Animators/Level_1/Dog", "Animators/Level_1/Police", "Skins/Zavo", "Scenes/MainScene",
                             "Scenes/StartScene", "UI/Interface", "UI/PopupWin", "Sprites/Level_1", "Sprites/UI"})
        EXPECT_TRUE(Has(files.resources, mine)) << mine;
    for (const char* other : {"Levels/Level_2", "Levels/Level_Template", "Animators/Level_2/Rabbit", "Config/services"})
        EXPECT_FALSE(Has(files.resources, other)) << other;
    // A level from the assets has no file of its own, so Paths gives one path for each resource
    // and nothing more.
    EXPECT_TRUE(files.ownFile.empty());
    EXPECT_EQ(files.Paths().size(), files.resources.size());
}

TEST(LevelFilesTest, EachBrokenFileOfTheLevelIsNamedWithItsPathAndAnotherLevelsIsNot) {
    zqtest::TempDir dir;
    const fs::path assets = dir.Path() / "assets";
    fs::copy(ZQ_ASSETS_DIR, assets, fs::copy_options::recursive);
    zqtest::EngineFixture f(assets);
    const app::LevelFiles files = app::FilesOfLevel(assets, "Levels/Level_1");
    // The untouched copy must have no problems; otherwise a problem found below could not be put
    // down to the edit that was made.
    ASSERT_TRUE(app::CheckLevelFiles(files).empty());

    struct Case {
        std::string file, from, to;  // the first `from` in the file becomes `to`
        std::string problem;         // the problem's file, path and message as one line; empty for none
    };
    // Indices in a problem's path count from zero: "/children/2/position/1" is the second number
    // of the third child, where -2.35 became "low". The edit of Actors/Zavo.json keeps the JSON
    // readable: the first "name" becomes 3 and its old value moves to a key "x", so only the type
    // is wrong. Edits such as "{," break the syntax itself.
    const Case cases[] = {
        {"Levels/Level_1.json", "\"position\": [3.5, -2.35, 0]", "\"position\": [3.5, \"low\", 0]",
         "assets/Levels/Level_1.json: /children/2/position/1: expected a number, got a string"},
        {"Levels/Level_1.json", "\"m_Controller\": \"Animators/Level_1/Dog\"",
         "\"m_Controller\": \"Animators/Level_1/Cat\"", "Animators/Level_1/Cat"},
        {"Animators/Level_1/Dog.json", "{", "{,", "assets/Animators/Level_1/Dog.json"},
        {"Actors/Zavo.json", "\"name\"", "\"name\": 3, \"x\"", "assets/Actors/Zavo.json"},
        {"UI/PopupWin.json", "{", "[", "assets/UI/PopupWin.json"},
        {"Sprites/Level_1.json", "{", "{,", "assets/Sprites/Level_1.json"},
        {"Levels/Level_2.json", "{", "{,", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + ": " + c.to);
        const fs::path file = assets / c.file;
        const std::string good = zqtest::ReadFile(file);
        std::string bad = good;
        // An edit whose text is no longer in the asset must stop here, since replace would throw
        // on a position of npos.
        ASSERT_NE(bad.find(c.from), std::string::npos);
        bad.replace(bad.find(c.from), c.from.size(), c.to);
        // The unnamed stream closes at the end of the statement, so the text is on disk before the
        // check reads it.
        std::ofstream(file, std::ios::trunc) << bad;
        std::string all;
        // The list of files is built anew for each case because an edit can change it: with the
        // controller renamed to Cat, the template names another file than before.
        for (const auto& p : app::CheckLevelFiles(app::FilesOfLevel(assets, "Levels/Level_1")))
            all += p.ToString() + "\n";
        // An empty expectation demands no problem at all. The others look for their text anywhere
        // in the joined lines, so further problems caused by the same edit are allowed.
        if (c.problem.empty()) EXPECT_EQ(all, "");
        else EXPECT_NE(all.find(c.problem), std::string::npos) << all;
        // The good text goes back before the next case, so that one file at a time is broken.
        std::ofstream(file, std::ios::trunc) << good;
    }
}

TEST(LevelFilesTest, ALevelOfItsOwnIsWatchedBesideTheAssetsItNames) {
    zqtest::TempDir dir;
    zqtest::EngineFixture f;
    const fs::path own = dir.Path() / "my_level.json";
    std::ofstream(own) << R"({"name": "Mine", "children": [{"name": "Zavo", "extends": "Actors/Zavo"}]})";
    // The level is given here without its extension and further down with it; both must lead to
    // the same file. Its "extends" is what brings Actors/Zavo into the resources.
    const app::LevelFiles files = app::FilesOfLevel(ZQ_ASSETS_DIR, (dir.Path() / "my_level").string());
    EXPECT_EQ(files.ownFile, own);
    EXPECT_EQ(files.Paths().front(), own);
    EXPECT_TRUE(Has(files.resources, "Actors/Zavo"));
    EXPECT_FALSE(Has(files.resources, "Levels/Level_1"));
    EXPECT_TRUE(app::CheckLevelFiles(files).empty());

    // A position that is a word instead of an array is reported at the field itself, with no index
    // after it, and under the level's own path rather than one in the assets.
    std::ofstream(own, std::ios::trunc) << R"({"name": "Mine", "children": [{"name": "Zavo", "position": "here"}]})";
    const auto problems = app::CheckLevelFiles(app::FilesOfLevel(ZQ_ASSETS_DIR, own.string()));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].file, own.string());
    EXPECT_EQ(problems[0].path, "/children/0/position");
}

}  // namespace
