// Levels that cannot be played: not installed yet, broken, or stored progress edited past the
// last level. The game plays the nearest level below that builds and says so on the start screen,
// whose way to the level selection stays.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/common/EventManager.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"
#include "game/ui/PanelIngame.h"
#include "tests/support/TestSupport.h"

using game::IngameManager;
namespace fs = std::filesystem;

namespace {

// The game's assets with a levels folder of our own: level 1 is the three-situation fixture level,
// level 2 is broken, level 3 has no Level on its root, the others are missing.
struct UnplayableLevel : ::testing::Test {
    zqtest::TempDir assets;
    std::unique_ptr<zqtest::EngineFixture> fx;
    IngameManager* manager = nullptr;
    game::PanelIngame* panel = nullptr;

    void SetUp() override {
        for (const auto& entry : fs::directory_iterator(ZQ_ASSETS_DIR))
            if (entry.path().filename() != "Levels")
                fs::create_directory_symlink(entry.path(), assets.Path() / entry.path().filename());
        std::string level1 = zqtest::ReadFile(fs::path(ZQ_TEST_FIXTURES) / "game/Levels/Level_Fixture.json");
        level1.replace(level1.find("\"m_LevelID\": 4"), 14, "\"m_LevelID\": 1");
        zqtest::WriteFile(assets.Path() / "Levels/Level_1.json", level1);
        zqtest::WriteFile(assets.Path() / "Levels/Level_2.json", "{ \"name\": \"Level_2\", ");
        zqtest::WriteFile(assets.Path() / "Levels/Level_3.json", "{ \"name\": \"Level_3\" }");
        fx = std::make_unique<zqtest::EngineFixture>(assets.Path());
    }

    // A start as a player who has passed `passed` levels: the next one is selected.
    void Boot(int passed) {
        fx->E().Settings().SetInt("key_level", passed);
        zq::SceneObject::Create("EventManager")->Add<game::EventManager>();
        ASSERT_TRUE(fx->E().LoadScene("MainScene", zq::SceneLoadMode::Additive));
        fx->Frames(1);
        manager = IngameManager::Instance();
        ASSERT_TRUE(manager);
        panel = manager->m_PanelIngame.Get();
    }
    bool OnScreen(const std::string& control) {
        return fx->E().System<zq::UiSystem>().FindControl(control).has_value();
    }
    void Tap(const std::string& control) {
        auto rect = fx->E().System<zq::UiSystem>().FindControl(control);
        ASSERT_TRUE(rect) << control << " is not on screen";
        fx->E().GetInput().QueueTouch(rect->Centre());
        fx->Frames(1);
    }
    std::string Message() const {
        return panel->m_TextLevelMessage->GetText() + " / " + panel->m_TextLevelMessageDetail->GetText();
    }
};

}  // namespace

TEST_F(UnplayableLevel, ProgressPastTheLastLevelPlaysTheHighestThatBuilds) {
    Boot(999);
    ASSERT_EQ(fx->trace.Count("level.built"), 1u);
    EXPECT_EQ(fx->trace.Find("level.built")[0]["level"], 1) << "15 to 4 are missing, 3 and 2 do not build";
    auto reported = fx->trace.Find("level.unplayable");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0]["level"], 15);
    EXPECT_EQ(reported[0]["playing"], 1);
    EXPECT_TRUE(OnScreen("LevelMessage"));
    EXPECT_EQ(Message(), "Level 15 cannot be played yet / Here is level 1");
    EXPECT_EQ(fx->E().Settings().GetInt("key_level", 0), 999) << "nothing stored is lost";
    EXPECT_EQ(manager->GetSelectedLevel(), 15);

    Tap("TapToStart");
    fx->Until("options.shown", {{"level", 1}, {"situation", 1}});
}

TEST_F(UnplayableLevel, ABrokenLevelIsReplacedAndTheLevelSelectionStaysReachable) {
    Boot(1);
    auto reported = fx->trace.Find("level.unplayable");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0]["level"], 2);
    EXPECT_EQ(reported[0]["playing"], 1);
    EXPECT_EQ(Message(), "Level 2 cannot be played yet / Here is level 1");

    Tap("OpenLevels");
    fx->Run(0.5);
    Tap("LevelButton1");
    EXPECT_FALSE(OnScreen("LevelMessage")) << "level 1 builds as selected";
    EXPECT_EQ(fx->trace.Count("level.unplayable"), 1u);
}

TEST_F(UnplayableLevel, WithNoLevelThatBuildsTheStartScreenStaysAndStartsNothing) {
    fs::remove(assets.Path() / "Levels/Level_1.json");
    Boot(0);
    EXPECT_EQ(fx->trace.Count("level.built"), 0u);
    auto reported = fx->trace.Find("level.unplayable");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0]["playing"], 0);
    EXPECT_EQ(Message(), "Level 1 cannot be played yet / Choose another level");
    Tap("TapToStart");
    EXPECT_TRUE(OnScreen("OpenLevels")) << "a tap starts nothing and takes nothing away";
    EXPECT_TRUE(OnScreen("LevelMessage"));
}
