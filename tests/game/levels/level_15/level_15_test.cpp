// What the last level does that its scenario cannot see in the trace: where a rescue puts the
// ship, how the fuel gauge drains and is put away, the stone's blows timed alike for both ways,
// the hero on the popups, and the game after the last level is won (replayed, never a level 16).

#include <gtest/gtest.h>

#include <string>

#include "engine/animation/Skeleton.h"
#include "engine/animation/Tween.h"
#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/StoredSettings.h"
#include "game/common/EventManager.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"
#include "game/ui/PanelIngame.h"
#include "game/ui/PopupLevel.h"
#include "game/ui/PopupLose.h"
#include "game/ui/PopupRescue.h"
#include "game/ui/PopupWin.h"
#include "game/ui/UIPanelSelect.h"
#include "tests/game/levels/LevelFixture.h"
#include "tests/support/TestSupport.h"

using game::IngameManager;
using zq::Vec3;

namespace {

struct Level15Test : zqtest::LevelTest {
    Level15Test() : LevelTest(15, {1, 2, 1}) {}

    zq::SceneObject& Ship() const { return Level()->m_MainCharacter->Object(); }
    int OrderOf(const std::string& name) const { return Find(name).Get<zq::Skeleton>()->SortingOrder(); }
    Vec3 Start(int situation) const {
        return Find("Situation" + std::to_string(situation)).FindChild("StartPosition")->Position();
    }

    void WinFrom(int situation) {
        Reach(situation);
        for (int s = situation; s <= 3; ++s) {
            if (s > situation) Until("options.shown", {{"situation", s}});
            Choose(s == 2 ? 2 : 1);
        }
        Until("popup", {{"name", "win"}, {"shown", true}});
    }
};

}  // namespace

// Both ways through the stone take the same blows; only their endings differ.
TEST_F(Level15Test, TheBlowsOnTheStoneTakeTheSameTimeEitherWayAndLeaveItInRubble) {
    Reach(2);
    Choose(1);
    const double rammed = Until("trigger", {{"object", "Stone"}, {"name", "Break1"}});
    const double wrecked = Until("trigger", {{"object", "Ship"}, {"name", "Level_15_2_Opt1a"}});
    // Measured from the first blow, not from the tap, so the ship's way to the stone does not
    // count.
    EXPECT_NEAR(wrecked - rammed, 4.9, 0.02);
    EXPECT_TRUE(Find("Rubble").ActiveSelf());
    EXPECT_FALSE(Find("Boulder").ActiveSelf());

    // Taken as the wreck begins and compared exactly after the rescue, so the ship must not move
    // while the popup is on its way.
    const Vec3 before = Ship().Position();
    Rescue();
    EXPECT_EQ(Ship().Position(), (Vec3{before.x - 20, before.y, before.z})) << "20 to the left of where it stood";
    // The ship's place is checked straight after the reset, the stone only after one more frame.
    fx.Frames(1);
    EXPECT_TRUE(Find("Boulder").ActiveSelf()) << "the stone stands whole again";
    Until("options.shown", {{"situation", 2}});
    EXPECT_NEAR(Ship().Position().x, Start(2).x, 0.1f);

    // The second way is played on the stone the rescue restored, so a half-done reset would show
    // here too.
    Choose(2);
    const double drilled = Until("trigger", {{"object", "Stone"}, {"name", "Break1"}});
    const double idle = Until("trigger", {{"object", "Ship"}, {"name", "Idle"}});
    // The same 4.9 seconds of blows, then one more before the ship goes idle: 5.9 in all.
    EXPECT_NEAR(idle - drilled, 4.9 + 1, 0.02);
    EXPECT_TRUE(Find("Rubble").ActiveSelf());
}

TEST_F(Level15Test, TheFuelGaugeDrainsFromGreenToRedAndARescuePutsItAwayWithTheIce) {
    Reach(3);
    // These references are used again after the rescue, which works because a rescue resets the
    // situation within the same level.
    zq::SceneObject& level = Find("FuelLevel");
    zq::SpriteRenderer& fill = *Find("FuelFill").Get<zq::SpriteRenderer>();
    auto& blink = *Find("FuelFrame").Get<zq::TweenAnimation>();
    // Zavo is sorted just below the ship both before and during the gauge: 3 under 5, then 21
    // under 22.
    EXPECT_EQ(OrderOf("Zavo"), 3);
    EXPECT_EQ(OrderOf("Ship"), 5);
    Choose(2);
    Until("trigger", {{"object", "Ship"}, {"name", "Level_15_3_Opt2"}});
    // The gauge appears some frames after the trigger, so it is polled frame by frame. Stopping on
    // the very frame it shows lets the full scale and pure green be compared exactly; the limit of
    // 200 makes a gauge that never comes fail the assertion below instead of looping forever.
    for (int i = 0; i < 200 && !Find("FuelBar").ActiveSelf(); ++i) fx.Frames(1);
    ASSERT_TRUE(Find("FuelBar").ActiveSelf());
    EXPECT_EQ(level.LocalScale(), (Vec3{4, 1, 1}));
    EXPECT_EQ(fill.GetColor(), (zq::Color{0, 1, 0, 1}));
    EXPECT_EQ(OrderOf("Zavo"), 21);
    EXPECT_EQ(OrderOf("Ship"), 22);
    Until("trigger", {{"object", "Ship"}, {"name", "Level_15_3_Opt2a"}});
    // Drained from 4 to a sixteenth of that, not to nothing.
    EXPECT_NEAR(level.LocalScale().x, 0.25f, 1e-3f);
    EXPECT_NEAR(fill.GetColor().r, 1, 1e-3f);
    EXPECT_NEAR(fill.GetColor().g, 0, 1e-3f);
    EXPECT_TRUE(blink.IsPlaying());
    EXPECT_TRUE(Find("Ice2").ActiveSelf()) << "only cracked";

    Rescue();
    // No frame runs between the reset and these checks, so the reset itself must hide the gauge,
    // stop the blinking and restore the ice and the sorting orders.
    EXPECT_FALSE(Find("FuelBar").ActiveSelf());
    EXPECT_FALSE(blink.IsPlaying());
    EXPECT_TRUE(Find("Ice1").ActiveSelf());
    EXPECT_FALSE(Find("Ice2").ActiveSelf());
    EXPECT_EQ(OrderOf("Zavo"), 3);
    EXPECT_EQ(OrderOf("Ship"), 5);
    const Vec3 start = Start(3);
    // Only x and y come from the start mark; the ship's own z is used, so depth is left unchecked.
    EXPECT_EQ(Ship().Position(), (Vec3{start.x - 15, start.y, Ship().Position().z}));
    Until("options.shown", {{"situation", 3}});
    EXPECT_NEAR(Ship().Position().x, start.x, 0.1f);
}

// The popups show the hero, not the ship he flies.
TEST_F(Level15Test, TheLosePopupShowsTheHero) {
    Reach(1);
    Choose(2);
    Until("popup", {{"name", "lose"}, {"shown", true}});
    // The two types differ, so the popup cannot simply copy the type of the level's main
    // character.
    EXPECT_EQ(panel->m_PopupLose->m_CharacterType, game::CharacterType::ZAVO);
    EXPECT_EQ(Level()->m_MainCharacter->m_CharacterType, game::CharacterType::SPACESHIP);
}

// The last level won: the progress reaches 15 and stays there; going on builds level 15 again,
// a replay won keeps it at 15, and the level selection offers every level with its notice.
TEST_F(Level15Test, AfterTheLastWinTheGameGoesOnWithLevel15) {
    WinFrom(1);
    EXPECT_EQ(panel->m_PopupWin->m_CharacterType, game::CharacterType::ZAVO);
    EXPECT_EQ(manager->GetPassedLevel(), 15);
    EXPECT_EQ(manager->GetSelectedLevel(), 15);

    panel->m_PopupWin->OnNext();
    // The old level is replaced, so wait for the build before reading Level() again.
    Until("level.built");
    ASSERT_TRUE(Level());
    EXPECT_EQ(Level()->m_LevelID, 15);
    fx.Run(1);

    // Reach plays the first two situations on the way, so this is a full win of the rebuilt level,
    // just like WinFrom(1).
    WinFrom(3);
    EXPECT_EQ(manager->GetPassedLevel(), 15);
    EXPECT_EQ(manager->GetSelectedLevel(), 15);
    panel->m_PopupWin->OnNext();
    Until("level.built");
    EXPECT_EQ(Level()->m_LevelID, 15);

    panel->ShowPopupLevel();
    fx.Frames(2);
    EXPECT_TRUE(panel->m_PopupLevel->m_TextComingSoon->ActiveInHierarchy());
}
