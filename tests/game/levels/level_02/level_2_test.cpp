// What the scenario cannot see in the trace: where the camera, the hero and Rose actually stand,
// and the game-time gaps that an interstitial would stretch on the device clock.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/StoredSettings.h"
#include "game/characters/Rose.h"
#include "game/characters/Zavo.h"
#include "game/common/EventManager.h"
#include "game/core/CameraFollower.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"
#include "game/levels/level_02/Situation_2_2.h"
#include "game/ui/PanelIngame.h"
#include "game/ui/PopupRescue.h"
#include "game/ui/UIPanelSelect.h"
#include "tests/game/levels/LevelFixture.h"
#include "tests/support/TestSupport.h"

using game::IngameManager;

namespace {

// Plays level 2 with option 2 as the way past its first two situations. The tests reach a
// situation, choose, wait for a traced event and then compare positions, parents and shadows
// directly, or the game time between two events. Rose is looked up anew at each call, so no
// pointer to her is carried over a rebuild of the level.
struct Level2Test : zqtest::LevelTest {
    Level2Test() : LevelTest(2, {2, 2}) {}

    game::Rose& Rose() const { return *Find("Rose").Get<game::Rose>(); }
};

}  // namespace

TEST_F(Level2Test, GoingInLeavesTheCameraInTheRoomUntilTheLevelIsRebuilt) {
    Reach(1);
    Choose(1);
    Until("camera", {{"op", "position"}});
    const zq::Vec3 room = Find("MafiaRoomCameraPos").Position();
    // The camera takes x and y from the room's marker but keeps its own depth of -10.
    EXPECT_EQ(Camera(), (zq::Vec3{room.x, room.y, -10}));

    Until("popup", {{"name", "lose"}, {"shown", true}});
    // The level is lost outright: this failure offers no rescue first.
    EXPECT_EQ(fx.trace.Count("popup", {{"name", "rescue"}, {"shown", true}}), 0u);
    const size_t built = fx.trace.Count("level.built");
    // Steps one frame at a time to look at the camera in each frame until the rebuild; the 60 s of
    // game time keep the loop from running on if no rebuild comes.
    while (fx.trace.Count("level.built") == built && zq::Time::GameTime() < 60) {
        fx.E().Step(1.0f / 60.0f);
        // Left before the check below, because in the frame of the rebuild the camera may already
        // have gone back to the hero.
        if (fx.trace.Count("level.built") > built) break;
        ASSERT_EQ(Camera(), (zq::Vec3{room.x, room.y, -10})) << "at " << zq::Time::GameTime();
    }
    EXPECT_TRUE(manager->m_CameraFollower->IsActive) << "the rebuilt level follows the hero again";
}

TEST_F(Level2Test, TheLassoHangsRoseUnderItsEndAndSetsHerDownBesideTheHero) {
    Reach(2);
    game::Zavo& zavo = *Find("Zavo").Get<game::Zavo>();
    zq::SceneObject& rope = *zavo.m_CowboyRope;
    EXPECT_FALSE(Rose().m_Shadow->ActiveSelf()) << "no shadow while she clings";

    Choose(2);
    Until("trigger", {{"object", "Rose"}, {"name", "Catch"}});
    // Two frames let her be placed under the rope after the trigger.
    fx.Frames(2);
    EXPECT_EQ(Rose().m_Attached.Get(), &rope);
    EXPECT_EQ(Rose().Object().Position(), (rope.Position() - zq::Vec3{0, 2, 0}));

    const double passed = Until("result", {{"correct", true}});
    // Worked out again from where the rope is now, since it has moved since the catch.
    const zq::Vec3 hung = rope.Position() - zq::Vec3{0, 2, 0};
    EXPECT_FALSE(Rose().m_Attached);
    EXPECT_EQ(Rose().Object().Parent(), Hero().Object().Parent());
    // She comes down straight below the rope's end: x and z are the rope's, the height is the
    // hero's.
    EXPECT_EQ(Rose().Object().Position(), (zq::Vec3{hung.x, Hero().Object().Position().y, hung.z}));
    EXPECT_TRUE(Rose().m_Shadow->ActiveSelf());
    // The index counts from 0, so 2 is situation 3: the level has already moved on when the result
    // is traced.
    EXPECT_EQ(Level()->m_CurrentSitID, 2) << "passed when the throw ended";

    // 2.5 s until situation 2 is left, then situation 3 opens on the spot and 1 s later its options.
    const size_t walks = fx.trace.Count("walk", {{"op", "start"}});
    const double shown = Until("options.shown", {{"situation", 3}});
    EXPECT_NEAR(shown - passed, 3.5, 0.02);
    EXPECT_EQ(fx.trace.Count("walk", {{"op", "start"}}), walks) << "no walk between the two situations";
}

// A rescue on the pier stands the hero at (124.5, -2) whatever the failure did, puts Rose back,
// and shows the options again: 1 s later in situation 2, 2 s later in situation 3 (its opening wait).
struct RescueCase {
    int situation;
    // Game seconds from the reset to the options.
    double optionsAfter;
};
// Found by GoogleTest through the argument's type; without it a failing case would be printed as
// raw bytes.
void PrintTo(const RescueCase& c, std::ostream* os) { *os << "situation " << c.situation; }
struct Level2RescueTest : Level2Test, ::testing::WithParamInterface<RescueCase> {};

TEST_P(Level2RescueTest, ARescueOnThePierPutsEveryoneBack) {
    const RescueCase c = GetParam();
    Reach(c.situation);
    // Taken before the choice, as the failure may move her.
    const zq::Vec3 roseAt = Rose().Object().Position();
    // The mark fixes x and y; the depth is whatever the hero stands at.
    const zq::Vec3 mark{124.5f, -2, Hero().Object().Position().z};
    Choose(1);
    Until("popup", {{"name", "rescue"}, {"shown", true}});
    // Makes sure the failure left him somewhere else, otherwise finding him on the mark after the
    // reset would prove nothing.
    EXPECT_NE(Hero().Object().Position(), mark) << "fallen, or short of the mark where his walk arrived";

    panel->m_PopupRescue->Object().SetActive(false);
    // Called directly, in place of the popup's video. The positions below are read before another
    // frame runs, so the reset itself must have set them.
    manager->ResetSituation();
    const double reset = zq::Time::GameTime();
    EXPECT_EQ(Hero().Object().Position(), mark);
    EXPECT_EQ(Rose().Object().Position(), roseAt);
    EXPECT_EQ(Rose().m_Shadow->ActiveSelf(), c.situation == 3) << "hidden while she clings";
    // Waits for a new showing; the one from Reach is already in the trace and does not count.
    const double shown = Until("options.shown", {{"situation", c.situation}});
    EXPECT_NEAR(shown - reset, c.optionsAfter, 0.02);
}

// Situation 2 needs the 1 s of the reset alone, situation 3 its opening wait on top, 2 s in all.
INSTANTIATE_TEST_SUITE_P(Pier, Level2RescueTest, ::testing::Values(RescueCase{2, 1.0}, RescueCase{3, 2.0}),
                         [](const auto& info) { return "Situation" + std::to_string(info.param.situation); });

TEST_F(Level2Test, TheWinFollowsTheGoodbyeWithNoFurtherWait) {
    Reach(3);
    Choose(2);
    const double passed = Until("result", {{"correct", true}});
    const double won = Until("popup", {{"name", "win"}, {"shown", true}});
    // Measured from the result to the popup, so a wait added after the closing 2 s would show up
    // here.
    EXPECT_NEAR(won - passed, 2.0, 0.02) << "the closing 2 s, then the win at once";
    EXPECT_EQ(manager->GetPassedLevel(), 2);
    EXPECT_EQ(manager->GetSelectedLevel(), 3);
}
