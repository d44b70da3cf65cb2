// What the tub-and-wolf level does that its scenario cannot see in the trace: where the thrown
// ball, bone and meat come down (whatever the frame of the tap), which tub shows, and where a
// rescue puts the hero, the cage and the bone.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/StoredSettings.h"
#include "game/common/EventManager.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"
#include "game/ui/PanelIngame.h"
#include "game/ui/PopupRescue.h"
#include "game/ui/UIPanelSelect.h"
#include "tests/game/levels/LevelFixture.h"
#include "tests/support/TestSupport.h"

using game::IngameManager;
using zq::Vec3;

namespace {

// Every test in this level runs through this fixture, which hands the base the level number and
// the right option of each situation: 1, then 2, then 2. Reach(n) brings a test to situation n,
// Choose picks an option, and Until runs on to a trace event, so positions are read at that moment
// and not after a guessed delay.
struct Level10Test : zqtest::LevelTest {
    Level10Test() : LevelTest(10, {1, 2, 2}) {}

    // Dereferences the component unchecked, so the named object must carry a RigidBody2D.
    zq::RigidBody2D& Body(const std::string& name) const { return *Find(name).Get<zq::RigidBody2D>(); }
};

// The throws run on the fixed step while taps come on display frames, so the phase between the
// two differs with the frame of the tap: the landings must hold for every phase.
struct Level10ThrowTest : Level10Test, ::testing::WithParamInterface<int> {};

}  // namespace

// The position is sampled as the wolf's walk starts, so the ball must already be out of view by
// then; a slower throw fails even if it would get there later.
TEST_P(Level10ThrowTest, TheBallFliesOffAheadOfTheWolfBeforeItRunsAfterIt) {
    Reach(2);
    fx.Frames(GetParam());
    Choose(2);
    Until("walk", {{"object", "Wolf"}, {"op", "start"}});
    EXPECT_GT(At("Ball").x, 17.9f) << "past the right edge of the view, far ahead of the wolf";
    EXPECT_GT(At("Ball").y, -3.0f) << "above the ground";
}

// The wolf's trigger is the moment of measuring: by then the bone must have landed between 23 and
// 28 and come to rest, the sum of its two speed components staying under 0.05.
TEST_P(Level10ThrowTest, TheBoneLandsPastTheWolfAndLiesStill) {
    Reach(3);
    fx.Frames(GetParam());
    Choose(1);
    Until("trigger", {{"object", "Wolf"}, {"name", "Level_10_3_Opt1"}});
    const Vec3 bone = At("Bone");
    EXPECT_GT(bone.x, 23.0f) << "beyond the wolf's nose, so it really flies past";
    EXPECT_LT(bone.x, 28.0f) << "still in view";
    EXPECT_NEAR(bone.y, -2.8f, 0.1f) << "lying on the ground";
    EXPECT_LT(std::abs(Body("Bone").Velocity().x) + std::abs(Body("Bone").Velocity().y), 0.05f);
}

// The window is only 1.4 units wide, from 22.4 to 23.8, so a small change to the throw or to the
// wolf's place can break this for some tap frames only.
TEST_P(Level10ThrowTest, TheMeatLandsBeforeTheWolfsNoseAndLiesStill) {
    Reach(3);
    fx.Frames(GetParam());
    Choose(2);
    Until("trigger", {{"object", "Wolf"}, {"name", "Level_10_3_Opt2"}});
    const Vec3 meat = At("Meat");
    EXPECT_GT(meat.x, 22.4f) << "thrown over to the wolf";
    EXPECT_LT(meat.x, 23.8f) << "at its head, not under its belly";
    EXPECT_NEAR(meat.y, -2.74f, 0.1f) << "lying on the ground";
    EXPECT_LT(std::abs(Body("Meat").Velocity().x) + std::abs(Body("Meat").Velocity().y), 0.05f);
}

// Each value is the number of frames let pass before the tap, and each throw test runs once per
// value; the name shows which one failed, as in After7Frames.
INSTANTIATE_TEST_SUITE_P(TapFrames, Level10ThrowTest, ::testing::Values(0, 1, 2, 3, 4, 7),
                         [](const auto& info) { return "After" + std::to_string(info.param) + "Frames"; });

TEST_F(Level10Test, TheTubFreezesThenBreaksIntoGlass) {
    // Joins the names of all active tubs, so two showing at once give "normalice" and none gives
    // an empty string; either fails the comparison.
    auto shown = [&] {
        return std::string(Find("TubNormal").ActiveSelf() ? "normal" : "") +
               (Find("TubIce").ActiveSelf() ? "ice" : "") + (Find("TubBreakGlass").ActiveSelf() ? "glass" : "");
    };
    Reach(1);
    EXPECT_EQ(shown(), "normal");
    Choose(1);
    Until("trigger", {{"object", "Zavo"}, {"name", "Level_10_1_Opt1"}});
    // The ice has to be read before waiting for the result, because by then the glass has replaced
    // it.
    fx.Run(3.05);
    EXPECT_EQ(shown(), "ice");
    Until("result", {{"correct", true}});
    EXPECT_EQ(shown(), "glass");
}

// The ball's place is noted before the choice, as the baseline for the check after the rescue.
TEST_F(Level10Test, ARescueFromTheCageWalksTheHeroBackInAndPutsTheBallAtHisFeet) {
    Reach(2);
    const Vec3 start = Find("Situation2").FindChild("StartPosition")->Position();
    const Vec3 ball = At("Ball");
    Choose(1);
    Until("result", {{"correct", false}});
    EXPECT_TRUE(Find("GlassCage").ActiveSelf());

    Rescue();
    EXPECT_FALSE(Find("GlassCage").ActiveSelf()) << "lifted at once";
    Until("walk", {{"object", "Zavo"}, {"op", "start"}});
    // Read as the walk starts, while he still stands 5 units left of his start; his own z is used
    // because only x and y are set from the marker.
    EXPECT_EQ(Hero().Object().Position(), (Vec3{start.x - 5, start.y, Hero().Object().Position().z}));
    Until("options.shown", {{"situation", 2}});
    EXPECT_NEAR(Hero().Object().Position().x, start.x, 0.1f);
    EXPECT_NEAR(At("Ball").x, ball.x, 0.01f);
    EXPECT_NEAR(At("Ball").y, ball.y, 0.05f);
}

TEST_F(Level10Test, TheWolfIsPutInThePathWhenTheHeroSetsOffAndARescueGivesBackTheBone) {
    Reach(2);
    Choose(2);
    // The target x of 20.5 singles out this walk from the hero's others.
    Until("walk", {{"object", "Zavo"}, {"op", "start"}, {"x", 20.5}});
    const Vec3 mark = Find("Situation3").FindChild("WolfPos")->Position();
    EXPECT_EQ(At("Wolf"), (Vec3{mark.x, mark.y, At("Wolf").z}));
    Until("options.shown", {{"situation", 3}});
    const Vec3 bone = At("Bone");

    Choose(1);
    Until("result", {{"correct", false}});
    // Without this check the return below would also pass if the bone had never left its place.
    EXPECT_GT(At("Bone").x, bone.x + 1) << "thrown";
    Rescue();
    Until("options.shown", {{"situation", 3}});
    EXPECT_NEAR(At("Bone").x, bone.x, 0.01f);
    EXPECT_NEAR(At("Bone").y, bone.y, 0.05f);
    EXPECT_EQ(At("Wolf"), (Vec3{mark.x, mark.y, At("Wolf").z})) << "the failure never moved it";
}
