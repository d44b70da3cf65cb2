// `zavo new-level N` on a small checkout holding the game's own level templates: the files of the
// new level under its names, and a level that exists, a bad number, a broken template or a file
// that cannot be written leaving the checkout as it was. tests/app/NewLevelBuild.cmake builds and
// plays such a level in a whole copy of the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "engine/log/Trace.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using zqtest::RunZavo;

// What a checkout needs for new-level: the game's templates, and the folders levels go in.
struct Checkout {
    zqtest::TempDir dir;
    fs::path root = dir.Path() / "src";

    Checkout() {
        const fs::path from = ZQ_SOURCE_DIR;
        for (const char* p : {"game/levels/template", "assets/Levels/Level_Template.json",
                              "assets/Sprites/Template.json", "assets/Animators/Level_Template", "CMakeLists.txt"}) {
            fs::create_directories((root / p).parent_path());
            fs::copy(from / p, root / p, fs::copy_options::recursive);
        }
        fs::create_directories(root / "tests/levels");
    }
    // Every folder and file below the root, with the files' text.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(root))
            out[fs::relative(e.path(), root).generic_string()] =
                e.is_regular_file() ? zqtest::ReadFile(e.path()) : std::string("(folder)");
        return out;
    }
    zq::Json Json(const std::string& rel) const { return zq::Json::parse(zqtest::ReadFile(root / rel)); }
    zqtest::ZavoRun NewLevel(const std::string& args) const {
        return RunZavo("new-level " + args + " --source " + root.string());
    }
};

TEST(NewLevel, WritesTheLevelsScriptsTemplatePicturesAndScenarioUnderItsNames) {
    Checkout c;
    const auto before = c.Snapshot();
    const auto r = c.NewLevel("16");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("level 16 written in " + fs::weakly_canonical(c.root).string() + " (--source)"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("--level Levels/Level_16"), std::string::npos) << r.output;

    // Exactly these are new: nothing else written, no staging folder left behind.
    std::set<std::string> added;
    for (const auto& [path, text] : c.Snapshot())
        if (!before.count(path)) added.insert(path);
    const std::set<std::string> expected = {
        "game/levels/level_16",
        "game/levels/level_16/Level_16.h",
        "game/levels/level_16/Level_16.cpp",
        "game/levels/level_16/Situation_16_1.h",
        "game/levels/level_16/Situation_16_1.cpp",
        "game/levels/level_16/Situation_16_2.h",
        "game/levels/level_16/Situation_16_2.cpp",
        "game/levels/level_16/Situation_16_3.h",
        "game/levels/level_16/Situation_16_3.cpp",
        "assets/Levels/Level_16.json",
        "assets/Animators/Level_16",
        "assets/Animators/Level_16/Zavo.json",
        "assets/Sprites/Level_16.json",
        "tests/levels/level_16.script",
    };
    EXPECT_EQ(added, expected);

    // The scripts: each class under its name, registered by it, including its own header.
    for (const std::string name : {"Level_16", "Situation_16_1", "Situation_16_2", "Situation_16_3"}) {
        const std::string header = zqtest::ReadFile(c.root / "game/levels/level_16" / (name + ".h"));
        const std::string source = zqtest::ReadFile(c.root / "game/levels/level_16" / (name + ".cpp"));
        EXPECT_NE(header.find("class " + name + " : public"), std::string::npos) << header;
        EXPECT_NE(source.find("#include \"game/levels/level_16/" + name + ".h\""), std::string::npos) << source;
        EXPECT_NE(source.find("ZQ_REGISTER_BEHAVIOUR(" + name + ");"), std::string::npos) << source;
        for (const std::string* text : {&header, &source})
            EXPECT_EQ(text->find("Template"), std::string::npos) << *text;
    }

    // The template: the level's types and number, one situation type per situation in order, the
    // level's own animator extension, and only pictures its own sprite file describes.
    const zq::Json level = c.Json("assets/Levels/Level_16.json");
    EXPECT_EQ(level["name"], "Level_16");
    EXPECT_EQ(level["behaviours"][0]["type"], "Level_16");
    EXPECT_EQ(level["behaviours"][0]["m_LevelID"], 16);
    const zq::Json sprites = c.Json("assets/Sprites/Level_16.json")["sprites"];
    const zq::Json templateSprites = c.Json("assets/Sprites/Template.json")["sprites"];
    ASSERT_EQ(sprites.size(), templateSprites.size());
    EXPECT_EQ(sprites["l16_opt_1a"], templateSprites["opt_template_1a"]);
    EXPECT_EQ(sprites["l16_prop_crate"], templateSprites["prop_crate"]);
    int situation = 0;
    for (const auto& child : level["children"]) {
        const std::string name = child["name"];
        if (name == "Zavo") {
            EXPECT_EQ(child["behaviours"][0]["m_Controller"], "Animators/Level_16/Zavo");
        }
        if (!name.starts_with("Situation")) continue;
        const zq::Json& s = child["behaviours"][0];
        EXPECT_EQ(s["type"], "Situation_16_" + std::to_string(++situation));
        for (const auto& card : s["m_OptionSprites"]) EXPECT_TRUE(sprites.contains(card)) << card;
        for (const auto& grandchild : child["children"])
            for (const auto& b : grandchild["behaviours"])
                if (b.contains("m_Sprite") && b["m_Sprite"] != "." && b["m_Sprite"] != "marker_start") {
                    EXPECT_TRUE(sprites.contains(b["m_Sprite"])) << b;
                }
    }
    EXPECT_EQ(situation, 3);
    EXPECT_EQ(c.Json("assets/Animators/Level_16/Zavo.json")["parameters"]["triggers"], zq::Json({"Level_16_Wave"}));
    for (const char* file :
         {"assets/Levels/Level_16.json", "assets/Sprites/Level_16.json", "assets/Animators/Level_16/Zavo.json"}) {
        const std::string text = zqtest::ReadFile(c.root / file);
        EXPECT_EQ(text.find("Template"), std::string::npos) << file;
        EXPECT_EQ(text.find("template_"), std::string::npos) << file;
    }

    // The scenario starts the level by its template.
    const std::string scenario = zqtest::ReadFile(c.root / "tests/levels/level_16.script");
    EXPECT_TRUE(scenario.starts_with("# zavo: --level Levels/Level_16\n")) << scenario;
}

TEST(NewLevel, TheCheckoutIsTheWorkingDirectorysWithoutSource) {
    Checkout c;
    const auto r = RunZavo("new-level 7", "cd " + (c.root / "game/levels").string() + " &&");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("(the working directory)"), std::string::npos) << r.output;
    EXPECT_TRUE(fs::exists(c.root / "game/levels/level_07/Situation_7_3.cpp"));
    EXPECT_EQ(c.Json("assets/Levels/Level_7.json")["behaviours"][0]["m_LevelID"], 7);
    EXPECT_TRUE(fs::exists(c.root / "tests/levels/level_07.script"));

    const auto bad = RunZavo("new-level 8 --source " + (c.root / "game").string());
    EXPECT_EQ(bad.status, 2) << bad.output;
    EXPECT_NE(bad.output.find("is no source checkout"), std::string::npos) << bad.output;
}

// Any one of a level's files makes it a level that exists: refused, named, nothing written.
TEST(NewLevel, ALevelThatExistsIsRefusedWithItsFilesNamedAndNothingWritten) {
    for (const std::string there : {"game/levels/level_16", "assets/Levels/Level_16.json", "assets/Animators/Level_16",
                                    "assets/Sprites/Level_16.json", "tests/levels/level_16.script"}) {
        Checkout c;
        if (fs::path(there).has_extension()) zqtest::WriteFile(c.root / there, "{}");
        else fs::create_directories(c.root / there);
        const auto before = c.Snapshot();
        const auto r = c.NewLevel("16");
        EXPECT_EQ(r.status, 1) << there << ": " << r.output;
        EXPECT_NE(r.output.find("level 16 exists"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("  " + there + "\n"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("nothing written"), std::string::npos) << r.output;
        EXPECT_EQ(c.Snapshot(), before) << there;
    }
    // A second run over a level the first one wrote.
    Checkout c;
    ASSERT_EQ(c.NewLevel("12").status, 0);
    const auto before = c.Snapshot();
    const auto again = c.NewLevel("12");
    EXPECT_EQ(again.status, 1) << again.output;
    EXPECT_EQ(c.Snapshot(), before);
}

TEST(NewLevel, ABadNumberOrCommandLineWritesNothing) {
    Checkout c;
    const auto before = c.Snapshot();
    struct Case {
        std::string args;
        std::string inOutput;
    };
    const Case cases[] = {
        {"0", "\"0\" is no level number"},
        {"100", "\"100\" is no level number"},
        {"-3", "unexpected -3"},
        {"abc", "\"abc\" is no level number"},
        {"16x", "\"16x\" is no level number"},
        {"016", "\"016\" is no level number"},
        {"1.5", "\"1.5\" is no level number"},
        {"+4", "\"+4\" is no level number"},
        {"''", "\"\" is no level number"},
        {"", "nothing is no level number"},
        {"16 17", "unexpected 17"},
        {"16 --levels 1-3", "unexpected --levels"},
    };
    for (const Case& k : cases) {
        const auto r = c.NewLevel(k.args);
        EXPECT_EQ(r.status, 2) << k.args << ": " << r.output;
        EXPECT_NE(r.output.find(k.inOutput), std::string::npos) << k.args << ": " << r.output;
    }
    EXPECT_EQ(c.Snapshot(), before);
}

// A template the names cannot be made from, or a place that cannot be written late in the move
// (the scenario's folder is a file): the checkout as it was, the files moved before taken back.
TEST(NewLevel, AFailureOnTheWayLeavesTheCheckoutAsItWas) {
    struct Case {
        std::string what;
        std::string file, text;
        std::string inOutput;
    };
    const Case cases[] = {
        {"the scenario's folder is a file", "tests/levels", "", "cannot write tests/levels/level_16.script"},
        {"a template that is no JSON", "assets/Sprites/Template.json", "{", "has no \"sprites\" object"},
        {"a level template without situations", "assets/Levels/Level_Template.json",
         R"({"name": "Level_Template", "behaviours": [{"type": "Level_Template", "m_LevelID": 0}]})",
         "no longer has what a new level is made from"},
        {"a picture of the template that its sprite file does not describe",
         "game/levels/template/Situation_Template.h", "// shows opt_template_9z\n",
         "would still hold the template's name \"_template\""},
    };
    for (const Case& k : cases) {
        Checkout c;
        fs::remove_all(c.root / k.file);
        zqtest::WriteFile(c.root / k.file, k.text);
        const auto before = c.Snapshot();
        const auto r = c.NewLevel("16");
        EXPECT_EQ(r.status, 1) << k.what << ": " << r.output;
        EXPECT_NE(r.output.find(k.inOutput), std::string::npos) << k.what << ": " << r.output;
        EXPECT_NE(r.output.find("nothing written"), std::string::npos) << k.what << ": " << r.output;
        EXPECT_EQ(c.Snapshot(), before) << k.what;
    }
}

}  // namespace
