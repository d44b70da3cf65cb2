// What the dressing level does that its scenario cannot see in the trace: which option buttons
// show, the hero's skins in memory and in store, and the restart routine once its level is gone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/Button.h"
#include "game/common/EventManager.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"
#include "game/ui/PanelIngame.h"
#include "game/ui/UIPanelSelect.h"
#include "tests/game/levels/LevelFixture.h"
#include "tests/support/TestSupport.h"

using game::IngameManager;

namespace {

struct Level7Test : zqtest::LevelTest {
    Level7Test() : LevelTest(7, {}) {}

    game::UIPanelSelect& Select() const { return *panel->m_UIPanelSelect; }
    bool ThirdShown() const { return Select().m_ButtonOpts[2]->Object().ActiveInHierarchy(); }
};

}  // namespace

// The third card is offered with the trousers and the shoes only, and every outfit passes.
TEST_F(Level7Test, TheThirdCardComesWithTheTrousersAndTheShoesOnly) {
    panel->StartGame();
    const bool expected[] = {false, true, true};
    for (int s = 1; s <= 3; ++s) {
        Until("options.shown", {{"situation", s}});
        EXPECT_EQ(ThirdShown(), expected[s - 1]) << "situation " << s;
        Choose(s == 2 ? 1 : 2);
        Until("result", {{"correct", true}});
        EXPECT_EQ(Level()->m_CurrentSitID, s);
    }
    Until("popup", {{"name", "win"}, {"shown", true}});
    EXPECT_FALSE(Level()->IsShowedLastInter) << "the level records no last interstitial";
    EXPECT_EQ(manager->m_Skins, (std::vector<std::string>{"default", "body/tshirt", "quan/jeans", "shoes/sneakers"}));
    EXPECT_EQ(fx.E().Settings().GetString("skin_shoes", ""), "shoes/sneakers");
}

// Starting over: the panel marks the card right at once, and 2 s later the level is built anew
// behind the tap-to-start screen, with nothing started and the skins already chosen kept.
TEST_F(Level7Test, StartingOverRebuildsTheLevelBehindTheStartScreenKeepingTheSkins) {
    panel->StartGame();
    Until("options.shown", {{"situation", 1}});
    Choose(1);
    Until("options.shown", {{"situation", 2}});
    game::Level* first = Level();
    Choose(3);
    const auto marks = fx.trace.Find("result", {{"option", 3}, {"correct", true}});
    ASSERT_EQ(marks.size(), 1u) << "marked in the tap's own frame";
    const double marked = marks[0]["t"].get<double>();
    const double built = Until("level.built", {{"level", 7}});
    EXPECT_NEAR(built - marked, 2, 0.02);
    EXPECT_NE(Level(), first);
    EXPECT_EQ(Level()->m_CurrentSitID, 0);
    EXPECT_TRUE(panel->m_PanelTapToStart->ActiveSelf());
    fx.Run(3);
    EXPECT_EQ(fx.trace.Count("options.shown"), 2u) << "nothing starts before the tap";
    EXPECT_EQ(manager->m_Skins[1], "body/coat");

    panel->StartGame();
    fx.Frames(1);
    EXPECT_EQ(fx.trace.Count("options.shown", {{"situation", 1}}), 2u) << "from the upper body again";
}

// The restart routine belongs to the situation that started it: a level left for another during
// the 2 s wait (the level selection, say) ends it, and the new level is not rebuilt under the
// player.
TEST_F(Level7Test, ALevelLeftDuringTheWaitIsNotRebuiltAgain) {
    panel->StartGame();
    Until("options.shown", {{"situation", 1}});
    Choose(2);
    Until("options.shown", {{"situation", 2}});
    Choose(3);
    fx.Run(1);
    manager->ResetLevel(false);
    panel->ActiveTapToStart(true);
    const size_t built = fx.trace.Count("level.built");
    game::Level* replacement = Level();
    fx.Run(3);
    EXPECT_EQ(fx.trace.Count("level.built"), built);
    EXPECT_EQ(Level(), replacement);
}
