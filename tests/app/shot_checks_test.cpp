// The screenshot series sees what a player would miss: run on a copy of the assets spoilt in one
// way, level 1 played right in the window (offscreen), it fails and names the fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "engine/scene/Registry.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using zq::Json;

namespace {

zqtest::ZavoRun Shots(const fs::path& assets, const fs::path& work) {
    return zqtest::RunZavo("--autoplay right --levels 1-1 --shots " + (work / "shots").string() + " --data-dir " +
                               (work / "data").string(),
                           "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ZQ_ASSETS=" + assets.string());
}

// Edits one JSON file of the copied assets.
void Edit(const fs::path& file, const std::function<void(Json&)>& change) {
    Json j = Json::parse(zqtest::ReadFile(file));
    change(j);
    zqtest::WriteFile(file, j.dump(2));
}

Json* Child(Json& object, const std::string& name) {
    for (Json& c : object["children"])
        if (c.value("name", "") == name) return &c;
    return nullptr;
}

}  // namespace

TEST(ShotChecks, ASpoiltCopyOfTheAssetsFailsTheSeriesWithItsFaultNamed) {
    struct Case {
        const char* what;
        const char* file;
        std::function<void(Json&)> spoil;
        const char* problem;
    };
    const Case cases[] = {
        {"two dogs on one spot", "Levels/Level_1.json",
         [](Json& level) {
             Json twin = *Child(level, "Dog");
             twin["name"] = "Dog2";
             level["children"].push_back(twin);
         },
         "is hidden behind actor \"Level_1/Dog"},
        {"the dog behind the option panel", "Levels/Level_1.json",
         // So deep that the view cannot lift it above the panel without losing the hero's head.
         [](Json& level) {
             (*Child(level, "Dog"))["position"] = {2.5, -11.5, 0};
         },
         "actor \"Level_1/Dog\" stands behind the option panel"},
        {"a card with a symbol for its picture", "Sprites/Level_1.json",
         [](Json& sprites) {
             Json& card = sprites["sprites"]["l1_opt_free_dog"];
             card.erase("picture");
             card["icon"] = "◐";
         },
         "card \"l1_opt_free_dog\" (Free the dog) draws only the symbol \"◐\""},
    };
    for (const Case& c : cases) {
        zqtest::TempDir dir;
        const fs::path assets = dir.Path() / "assets";
        fs::copy(ZQ_ASSETS_DIR, assets, fs::copy_options::recursive);
        Edit(assets / c.file, c.spoil);
        const zqtest::ZavoRun run = Shots(assets, dir.Path());
        EXPECT_EQ(run.status, 1) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find(c.problem), std::string::npos) << c.what << "\n" << run.output;
        std::string written, line;
        std::istringstream checks(zqtest::ReadFile(dir.Path() / "shots" / "checks.jsonl"));
        while (std::getline(checks, line)) {
            const Json shot = Json::parse(line);
            for (const auto& p : shot["problems"]) written += p.get<std::string>() + "\n";
        }
        EXPECT_NE(written.find(c.problem), std::string::npos) << c.what << "\n" << written;
    }
}
