// Level 14 as the trace cannot show it: the start prompt held back through the drop (also when a
// popup rebuilds the level), the tree's fall, the boulder's breaking, where the dynamite lands, and
// what the rescues put back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/SpriteRenderer.h"
#include "game/characters/Character.h"
#include "tests/game/levels/LevelFixture.h"

namespace {

const std::vector<int> kRight{1, 2, 1};

struct Level14Test : ::testing::Test, zqtest::LevelFixture {
    void SetUp() override { Build(14); }
    zq::Vec3 At(const std::string& name) const { return Find(name).Position(); }
    bool PromptShown() const { return panel->m_PanelTapToStart->ActiveInHierarchy(); }
    // Steps until Rose has landed, checking every frame that the prompt stays away until then.
    void LandExpectingNoPrompt() {
        const size_t landed = fx.trace.Count("walk", {{"object", "Rose"}, {"op", "arrive"}});
        for (int frame = 0; fx.trace.Count("walk", {{"object", "Rose"}, {"op", "arrive"}}) == landed; ++frame) {
            ASSERT_LT(frame, 600) << "Rose never landed";
            ASSERT_FALSE(PromptShown()) << "prompt shown during the drop, frame " << frame;
            fx.Frames(1);
        }
        EXPECT_TRUE(PromptShown()) << "shown by her landing";
    }
};

TEST_F(Level14Test, BothLandOnTheGroundAndOnlyRosesLandingShowsTheStartPrompt) {
    EXPECT_GT(At("Rose").y, 9) << "in the sky";
    EXPECT_FALSE(Find("Rose/Shadow").ActiveSelf());
    LandExpectingNoPrompt();
    EXPECT_NEAR(At("Rose").y, -2, 0.1f);
    EXPECT_NEAR(At("Rabbit").y, -2, 0.1f);
    EXPECT_TRUE(Find("Rose/Shadow").ActiveSelf());
    EXPECT_TRUE(Find("Rabbit/Shadow").ActiveSelf());
}

// The lose popup rebuilds the level and asks for the prompt at once, while the two are still in the
// sky: the prompt waits for the landing all the same, and the level starts once.
TEST_F(Level14Test, AfterTheLosePopupsRebuildThePromptStillWaitsForTheLanding) {
    LandExpectingNoPrompt();
    Reach(1, kRight);
    Choose(2);
    Until("popup", {{"name", "lose"}, {"shown", true}});
    Until("level.built", {{"level", 14}});
    LandExpectingNoPrompt();
    panel->StartGame();
    Until("options.shown", {{"situation", 1}});
    fx.Run(3);
    EXPECT_EQ(fx.trace.Count("options.shown", {{"situation", 1}}), 2u) << "one per attempt";
}

TEST_F(Level14Test, PushedTheTreeLiftsAndLiesAcrossTheRavine) {
    zq::SceneObject& tree = Find("Situation1/Tree");
    const zq::Vec3 foot = tree.Position();
    Reach(1, kRight);
    Choose(1);
    Until("result", {{"correct", true}});
    EXPECT_NEAR(tree.Position().y, foot.y + 0.5f, 1e-4f);
    EXPECT_NEAR(tree.LocalEuler().z, -90, 1e-3f);
    // Its crown now lies beyond the ravine's far edge, where the rabbit walks on.
    EXPECT_GT(Find("Situation1/Tree/Crown").Position().x, At("GroundFar").x - 20);
}

TEST_F(Level14Test, TheBlowsTakeTheirTimeAndLeaveTheBoulderInPieces) {
    Reach(2, kRight);
    Choose(2);
    const double arrived = Until("walk", {{"object", "Rabbit"}, {"op", "arrive"}});
    EXPECT_EQ(State("Situation2/Stone"), "Whole");
    const double passed = Until("result", {{"correct", true}});
    EXPECT_GE(passed - arrived, 1 + 4.9 + 1 - 0.02);
    EXPECT_EQ(fx.trace.Count("trigger", {{"object", "Top"}, {"name", "Vibrate"}}), 14u);
    EXPECT_EQ(State("Situation2/Stone"), "Broken");
    EXPECT_FALSE(Find("Situation2/Stone/Boulder").ActiveSelf());
    EXPECT_TRUE(Find("Situation2/Stone/Rubble").ActiveSelf());
}

// The dynamite leaves the rabbit's hand at the same moment of his throw whatever the tap's frame,
// lands a few steps before him and blows up there; the rescue puts it back on the ground, shown,
// and brings the two back from the left, the options coming once, with the rabbit on his mark.
struct Level14TapTest : Level14Test, ::testing::WithParamInterface<int> {};

TEST_P(Level14TapTest, TheDynamiteBlowsUpBeforeThemAndTheRescuePutsItBack) {
    Reach(2, kRight);
    const zq::Vec3 lying = At("Situation2/TNT");
    fx.Frames(GetParam());
    Choose(1);
    Until("particles", {{"object", "Explosion"}, {"op", "play"}}, 6);
    const zq::Vec3 blast = At("Situation2/Explosion");
    EXPECT_NEAR(blast.y, -2, 0.1f) << "on the ground";
    EXPECT_GT(blast.x, At("Rabbit").x);
    EXPECT_LT(blast.x, At("Situation2/Stone").x - 1);
    Rescue();
    const zq::Vec3 start = Find("Situation2/StartPosition").Position();
    EXPECT_NEAR(At("Rose").x, start.x - 7.5f, 1e-4f);
    EXPECT_NEAR(At("Rabbit").x, start.x - 5, 1e-4f);
    const size_t shown = fx.trace.Count("options.shown", {{"situation", 2}});
    Until("walk", {{"object", "Rabbit"}, {"op", "arrive"}});
    EXPECT_EQ(At("Situation2/TNT"), lying);
    EXPECT_TRUE(Find("Situation2/TNT").ActiveSelf());
    EXPECT_NEAR(At("Rose").x, start.x - 2.5f, 0.1f) << "she arrives with him";
    Until("options.shown", {{"situation", 2}});
    fx.Run(2);
    EXPECT_EQ(fx.trace.Count("options.shown", {{"situation", 2}}), shown + 1) << "Rose's arrival opens nothing";
}

INSTANTIATE_TEST_SUITE_P(TapFrames, Level14TapTest, ::testing::Values(0, 1, 2, 3, 7, 13, 29));

TEST_F(Level14Test, TheGateIsDrawnOverTheActorsGoesUpForRoseAndDownBehindHer) {
    Reach(3, kRight);
    auto& gate = Get<zq::SpriteRenderer>("Situation3/GateFrame/Gate");
    EXPECT_EQ(gate.GetSortingLayer(), zq::SortingLayer::FromName("Default"));
    Choose(1);
    EXPECT_EQ(gate.GetSortingLayer(), zq::SortingLayer::FromName("OverPlayer"));
    Until("result", {{"correct", true}});
    EXPECT_NEAR(gate.Object().LocalPosition().y, 7, 1e-3f);
    Until("popup", {{"name", "win"}, {"shown", true}});
    EXPECT_NEAR(gate.Object().LocalPosition().y, 2.5f, 1e-3f);
    EXPECT_GT(At("Rose").x, gate.Object().Position().x + 1) << "through, behind it";
}

TEST_F(Level14Test, AfterTheChargeTheRescueHidesTheCrackAndBringsThemBack) {
    Reach(3, kRight);
    Choose(2);
    Until("result", {{"correct", false}});
    EXPECT_TRUE(Find("Situation3/GateFrame/Gate/BreakPoint").ActiveSelf());
    Rescue();
    EXPECT_FALSE(Find("Situation3/GateFrame/Gate/BreakPoint").ActiveSelf());
    const zq::Vec3 start = Find("Situation3/StartPosition").Position();
    EXPECT_NEAR(At("Rose").x, start.x - 7.5f, 1e-4f);
    EXPECT_NEAR(At("Rabbit").x, start.x - 5, 1e-4f);
    Until("options.shown", {{"situation", 3}});
    EXPECT_NEAR(At("Rabbit").x, start.x, 0.1f);
}

}  // namespace
