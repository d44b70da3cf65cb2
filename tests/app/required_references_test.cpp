// A level file that lacks a reference its script uses: the loader and --check-assets name it by
// file and JSON path, and the game shows the level as one that cannot be played, never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/Registry.h"
#include "engine/scene/Template.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

struct Reference {
    std::string pointer;  // of the behaviour in the level file
    std::string field;
};

// Every required reference a level file gives itself (its actors' own files are theirs).
void CollectReferences(const zq::Json& node, const std::string& pointer, std::vector<Reference>& out) {
    if (!node.is_object()) return;
    if (auto bs = node.find("behaviours"); bs != node.end() && bs->is_array())
        for (size_t i = 0; i < bs->size(); ++i) {
            const zq::Json& b = (*bs)[i];
            const zq::TypeInfo* type =
                b.contains("type") ? zq::TypeRegistry::Get().Find(b["type"].get<std::string>()) : nullptr;
            if (!type) continue;
            for (const zq::FieldInfo& f : type->fields)
                if (f.required && b.contains(f.name))
                    out.push_back({pointer + "/behaviours/" + std::to_string(i), f.name});
        }
    if (auto cs = node.find("children"); cs != node.end() && cs->is_array())
        for (size_t i = 0; i < cs->size(); ++i)
            CollectReferences((*cs)[i], pointer + "/children/" + std::to_string(i), out);
}

zq::Json& At(zq::Json& root, const std::string& pointer) {
    return pointer.empty() ? root : root[zq::Json::json_pointer(pointer)];
}

TEST(RequiredReferences, EachReferenceLeftOutOfLevel4IsNamedByTheLoader) {
    zqtest::TempDir dir;
    const fs::path assets = dir.Path() / "assets";
    fs::copy(ZQ_ASSETS_DIR, assets, fs::copy_options::recursive);
    zqtest::EngineFixture fx(assets);
    const fs::path file = assets / "Levels" / "Level_4.json";
    const zq::Json level = zq::Json::parse(zqtest::ReadFile(file), nullptr, true, true);
    std::vector<Reference> references;
    CollectReferences(level, "", references);
    ASSERT_GT(references.size(), 20u) << "Level 4 wires its story by references";

    for (const Reference& r : references) {
        zq::Json spoilt = level;
        At(spoilt, r.pointer).erase(r.field);
        zqtest::WriteFile(file, spoilt.dump(1));
        zq::Templates templates(assets);
        const auto& result = templates.Load("Levels/Level_4");
        EXPECT_FALSE(result) << r.pointer << "/" << r.field << " left out, yet the level loaded";
        bool named = false;
        for (const zq::AssetError& e : result.errors)
            named = named || (e.file == "assets/Levels/Level_4.json" && e.path == r.pointer + "/" + r.field &&
                              e.message.find("missing reference " + r.field) != std::string::npos);
        EXPECT_TRUE(named) << r.pointer << "/" << r.field << ":\n" << result.ErrorText();
    }
}

// The issue's own case: m_FirstDoor gone from level 4. --check-assets names it; the game plays on
// with the level shown as unplayable.
TEST(RequiredReferences, ALevelWithoutItsDoorIsReportedAndNotPlayed) {
    zqtest::TempDir dir;
    const fs::path assets = dir.Path() / "assets";
    fs::copy(ZQ_ASSETS_DIR, assets, fs::copy_options::recursive);
    const fs::path file = assets / "Levels" / "Level_4.json";
    std::string text = zqtest::ReadFile(file);
    const std::string door = "\"m_FirstDoor\": \"Outside/FirstDoor\",";
    const size_t at = text.find(door);
    ASSERT_NE(at, std::string::npos);
    text.erase(at, door.size());
    zqtest::WriteFile(file, text);

    const auto check = zqtest::RunZavo("--check-assets --assets " + assets.string());
    EXPECT_EQ(check.status, 2) << check.output;
    EXPECT_NE(check.output.find("assets/Levels/Level_4.json: /behaviours/0/m_FirstDoor: missing reference m_FirstDoor"),
              std::string::npos)
        << check.output;

    const fs::path script = dir.Path() / "level4.script";
    zqtest::WriteFile(script, "progress 3\nuntil level.unplayable level=4 within 10\nexpect level.built level=3\n");
    const auto play = zqtest::RunZavo("--headless --script " + script.string() + " --assets " + assets.string() +
                                      " --data-dir " + (dir.Path() / "data").string());
    EXPECT_EQ(play.status, 0) << play.output;
}

}  // namespace
