// What level 11 does that its scenario cannot see in the trace: where the ball, the rat and the
// grenade come down (whatever the frame of the tap), how far the camera follows the hero down the
// hatch, who hangs from the tongs and under which parent a rescue puts the hero, and that a
// rescued grenade stays quiet until it is thrown again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/StoredSettings.h"
#include "game/characters/Props.h"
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

struct Level11Test : zqtest::LevelTest {
    Level11Test() : LevelTest(11, {2, 2, 1}) {}

    // Adds up over the whole test and is not cleared by a rescue, so a later check has to compare
    // it with a value saved earlier.
    int smokeOuts = 0;

    void SetUp() override {
        LevelTest::SetUp();
        auto* ear = zq::SceneObject::Create("SmokeEar")->Add<zq::Behaviour>();
        game::EventManager::StartListening("SmokeOut", zq::Callback::Bound(ear, [this] { ++smokeOuts; }));
    }

    zq::SceneObject& Hero() const { return Level()->m_MainCharacter->Object(); }
    game::Grenade& Grenade() const { return *Find("Grenade").Get<game::Grenade>(); }

    static bool Under(const zq::SceneObject& o, const zq::SceneObject& ancestor) {
        for (const zq::SceneObject* p = o.Parent(); p; p = p->Parent())
            if (p == &ancestor) return true;
        return false;
    }
};

// The throws run on the fixed step while taps come on display frames: five frames make every
// phase between the two.
struct Level11ThrowTest : Level11Test, ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(Level11ThrowTest, TheBallComesDownByTheHallsWolfAndLiesThereWhenTheTongsSetOff) {
    Reach(2);
    fx.Frames(GetParam());
    Choose(1);
    // The start of the tongs is the moment to measure: the ball has to be down before they move.
    Until("walk", {{"object", "Tongs"}, {"op", "start"}});
    const Vec3 ball = At("Ball");
    EXPECT_GT(ball.x, 45.5f) << "well ahead of the hero at 43.5";
    // Leaves 0.2 beyond the wolf's own position, so with the lower bound the ball may rest
    // anywhere in a stretch of 3 units.
    EXPECT_LT(ball.x, 48.5f) << "no further than the wolf at 48.3";
    EXPECT_NEAR(ball.y, -2.7f, 0.15f) << "on the floor";
}

TEST_P(Level11ThrowTest, TheRatLandsBeforeTheWolfAndRunsPastIt) {
    Reach(3);
    fx.Frames(GetParam());
    Choose(1);
    // The rat starts to run only after its landing, so its position at this event is the landing
    // place.
    Until("walk", {{"object", "Rat"}, {"op", "start"}});
    const Vec3 rat = At("Rat");
    EXPECT_GT(rat.x, 63.0f) << "thrown ahead of the hero";
    EXPECT_LT(rat.x, 65.3f) << "short of the wolf's snout";
    EXPECT_NEAR(rat.y, -3.0f, 0.05f) << "on its feet on the ground";
    Until("walk", {{"object", "Rat"}, {"op", "arrive"}});
    EXPECT_NEAR(At("Rat").x, 79.0f, 0.1f);
    // Compared after the run has ended, with the spot as the reference, so a push at any point
    // along the way would show.
    EXPECT_NEAR(At("GrenadeSpot").x, At("Grenade").x, 0.01f) << "the running rat never pushes the grenade";
}

TEST_P(Level11ThrowTest, TheGrenadeSmokesOverTheFieldsWolfBeforeItsSmokeIsStopped) {
    Reach(3);
    fx.Frames(GetParam());
    Choose(2);
    Until("trigger", {{"object", "Wolf2"}, {"name", "Smoke2"}});
    // The number of bounces may differ with the frame of the tap, so only a minimum is required.
    EXPECT_GE(smokeOuts, 1) << "once for every bounce on the ground";
    EXPECT_TRUE(Grenade().m_Smoke->ActiveSelf());
    EXPECT_EQ(Grenade().m_RotateSpeed, 0) << "the spin stops where it lands";
    const Vec3 grenade = At("Grenade");
    // The window runs from 0.35 to 2.55 units past the snout, which keeps the grenade at the wolf
    // for each tap frame.
    EXPECT_GT(grenade.x, 65.8f) << "at the wolf, whose snout is at 65.45";
    EXPECT_LT(grenade.x, 68.0f);
}

INSTANTIATE_TEST_SUITE_P(TapFrames, Level11ThrowTest, ::testing::Values(0, 1, 2, 3, 4),
                         [](const auto& info) { return "After" + std::to_string(info.param) + "Frames"; });

// The camera's band keeps it a unit under the floor; the hatch lets it follow him down into the
// cellar, and the level built after the fall has the band back.
TEST_F(Level11Test, TheCameraFollowsHimDownTheHatchAndTheRebuiltLevelHasItsBandBack) {
    Reach(1);
    game::CameraFollower& follower = *manager->m_CameraFollower;
    const float floor = follower.minY;
    ASSERT_GT(floor, -12.0f) << "the band alone stops the camera high over the cellar";
    Choose(1);
    Until("result", {{"correct", false}});
    EXPECT_NEAR(Hero().Position().y, -13.0f, 0.1f) << "on the cellar floor";
    EXPECT_LT(Camera().y, -11.5f) << "the camera went down after him";
    EXPECT_GT(Camera().y, -13.0f) << "no lower than keeps the hatch in the picture";
    Until("level.built", {{"level", 11}});
    EXPECT_EQ(follower.minY, floor);
}

TEST_F(Level11Test, ARescueFromTheTongsPutsTheHeroBackUnderHisOwnParent) {
    Reach(2);
    zq::SceneObject& tongs = Find("Tongs");
    zq::SceneObject* ownParent = Hero().Parent();
    // If both had the same parent, the check after the rescue could not tell the hero's own parent
    // from the one the tongs hang under, so the test stops here.
    ASSERT_NE(ownParent, tongs.Parent()) << "the template hangs the tongs elsewhere, so the two differ";
    const Vec3 ball = At("Ball");
    const Vec3 start = Find("Situation2").FindChild("StartPosition")->Position();
    Choose(1);
    Until("result", {{"correct", false}});
    EXPECT_TRUE(Under(Hero(), tongs)) << "lifted by the tongs";
    // Being under the tongs does not show that they rose; a height of more than 3 above the start
    // does.
    EXPECT_GT(Hero().Position().y, start.y + 3);

    Rescue();
    // No frame has run since the reset, so parent, position and tongs must all be put back by the
    // reset itself and not by a later routine.
    EXPECT_EQ(Hero().Parent(), ownParent);
    EXPECT_EQ(Hero().Position(), (Vec3{start.x, start.y, Hero().Position().z}));
    // A local position, relative to the parent of the tongs, unlike the hero's position above.
    EXPECT_EQ(tongs.LocalPosition(), (Vec3{48, 6, 0}));
    Until("options.shown", {{"situation", 2}});
    EXPECT_NEAR(At("Ball").x, ball.x, 0.01f);
    EXPECT_NEAR(At("Ball").y, ball.y, 0.05f);
}

TEST_F(Level11Test, TheWolfLiftedInTheHallHangsThereWhileAnotherGuardsTheShip) {
    Reach(2);
    Choose(2);
    Until("trigger", {{"object", "Machine"}, {"name", "Break"}});
    // Allows 0.3 s after the Break trigger for the broken machine to be swapped for the static
    // one.
    fx.Run(0.3);
    EXPECT_FALSE(Find("Machine").ActiveSelf());
    EXPECT_TRUE(Find("StaticMachine").ActiveSelf());
    Until("options.shown", {{"situation", 3}});
    // Compares addresses, so the wolf must hang directly from the catch point. The two wolves are
    // separate objects, which lets one stay up here while the other stands by the ship.
    EXPECT_EQ(Find("Wolf").Parent(), &Find("CatchPoint")) << "still hanging";
    EXPECT_FALSE(Under(Find("Wolf2"), Find("Tongs")));
    EXPECT_NEAR(At("Wolf2").y, -3.0f, 1e-4f) << "standing by the ship";
}

// The reset leaves nothing armed: the grenade is back in its spot, still, hidden smoke and all,
// and it lands and smokes only when it is thrown again.
TEST_F(Level11Test, ARescuedGrenadeStaysQuietUntilItIsThrownAgain) {
    Reach(3);
    const Vec3 spot = At("GrenadeSpot");
    Choose(2);
    Until("result", {{"correct", false}});
    // The baseline for the rest of the test. If the first throw made 2 smokes, the count must
    // still be 2 after the quiet wait and at least 3 after the second throw.
    const int smoked = smokeOuts;
    ASSERT_GE(smoked, 1);

    Rescue();
    EXPECT_FALSE(Grenade().m_Smoke->ActiveSelf());
    EXPECT_FALSE(Grenade().IsActiveSmoke);
    Until("options.shown", {{"situation", 3}});
    // Gives anything still pending from the first throw 3 s to go off before the count is
    // compared.
    fx.Run(3);
    EXPECT_EQ(smokeOuts, smoked) << "no smoke over the retry";
    EXPECT_FALSE(Grenade().m_Smoke->ActiveSelf());
    EXPECT_NEAR(At("Grenade").x, spot.x, 0.01f);
    EXPECT_NEAR(At("Grenade").y, spot.y, 0.05f);
    EXPECT_EQ(Grenade().m_RotateSpeed, 0);

    // The retry's options are still showing after the wait, so the same choice can be tapped
    // again.
    Choose(2);
    Until("trigger", {{"object", "Wolf2"}, {"name", "Smoke2"}});
    EXPECT_GT(smokeOuts, smoked) << "and thrown again, it smokes again";
}
