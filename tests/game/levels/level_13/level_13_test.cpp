// Level 13 as the trace cannot show it: the stillness while a choice is shown, where the bikes
// ride, whether the thrown things reach their men whatever the frame of the tap, and the flight.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/RigidBody2D.h"
#include "game/characters/Rose.h"
#include "tests/game/levels/LevelFixture.h"

namespace {

const std::vector<int> kRight{2, 1, 1};

struct Level13Test : ::testing::Test, zqtest::LevelFixture {
    void SetUp() override { Build(13); }
    zq::Vec3 At(const std::string& name) const { return Find(name).Position(); }
    zq::Vec3 Start(int situation) const { return At("Situation" + std::to_string(situation) + "/StartPosition"); }
};

// While the options of any situation are shown nothing moves, not even the camera; the tap sets
// the world going again in its own frame.
struct StillCase {
    int situation;
    int option;
};
struct Level13StillTest : Level13Test, ::testing::WithParamInterface<StillCase> {};

TEST_P(Level13StillTest, NothingMovesWhileTheChoiceIsShown) {
    const StillCase c = GetParam();
    Reach(c.situation, kRight);
    EXPECT_EQ(zq::Time::TimeScale(), 0);
    const std::vector<std::string> movers{"Bike", "MafiaBike", "Car", "Rose", "Rabbit"};
    std::vector<zq::Vec3> before;
    for (const auto& m : movers) before.push_back(At(m));
    const zq::Vec3 camera = Camera();
    const double t = zq::Time::GameTime();
    fx.Run(2);
    for (size_t i = 0; i < movers.size(); ++i) EXPECT_EQ(At(movers[i]), before[i]) << movers[i];
    EXPECT_EQ(Camera(), camera);
    EXPECT_EQ(zq::Time::GameTime(), t);
    Choose(c.option);
    if (c.situation < 3) {
        EXPECT_EQ(zq::Time::TimeScale(), 1) << "resumed by the tap itself";
    }
    fx.Frames(2);
    EXPECT_EQ(zq::Time::TimeScale(), 1);
    EXPECT_NE(At("Bike"), before[0]);
}

INSTANTIATE_TEST_SUITE_P(Situations, Level13StillTest,
                         ::testing::Values(StillCase{1, 1}, StillCase{1, 2}, StillCase{2, 1}, StillCase{2, 2},
                                           StillCase{3, 1}, StillCase{3, 2}),
                         [](const auto& info) {
                             return "Situation" + std::to_string(info.param.situation) + "Option" +
                                    std::to_string(info.param.option);
                         });

TEST_F(Level13Test, TheGangsBikeSetsOffThirteenUnitsBehindThreeSecondsAfterRose) {
    panel->StartGame();
    const double off = Until("walk", {{"object", "Bike"}, {"op", "start"}});
    const double chase = Until("walk", {{"object", "MafiaBike"}, {"op", "start"}});
    EXPECT_NEAR(chase - off, 3, 0.02);
    EXPECT_NEAR(At("MafiaBike").x, At("Bike").x - 13, 0.01f);
    EXPECT_EQ(At("MafiaBike").y, At("Bike").y);
    EXPECT_EQ(Find("Rose").Parent(), &Find("Bike/RosePlace")) << "she rides in her seat";
}

// The carrot and the candy are thrown at the same moment of the rabbit's animation whatever the
// frame of the tap, and each reaches its man: he falls, drops to the road and is left behind.
struct Level13ThrowTest : Level13Test, ::testing::WithParamInterface<int> {};

TEST_P(Level13ThrowTest, EachThrowKnocksItsManOffWhateverTheTapFrame) {
    panel->StartGame();
    for (int s : {1, 2}) {
        SCOPED_TRACE("situation " + std::to_string(s));
        const std::string rider = s == 1 ? "Mafia1" : "Mafia2";
        Until("options.shown", {{"situation", s}});
        fx.Frames(GetParam());
        const double tapped = zq::Time::GameTime();
        Choose(kRight[s - 1]);
        const double fell = Until("trigger", {{"object", rider}, {"name", "Fall"}}, 4);
        EXPECT_LT(fell - tapped, 3);
        EXPECT_EQ(Find(rider).Parent(), &Level()->Object()) << "off the bike";
        Until("result", {{"correct", true}});
        EXPECT_NEAR(At(rider).y, -2, 0.05f) << "on the road";
        EXPECT_LT(At(rider).x, At("Bike").x - 20) << "left behind";
    }
    // Without its driver the gang's bike stops where he fell.
    const zq::Vec3 stopped = At("MafiaBike");
    fx.Run(1);
    EXPECT_EQ(At("MafiaBike"), stopped);
}

INSTANTIATE_TEST_SUITE_P(TapFrames, Level13ThrowTest, ::testing::Values(0, 1, 2, 3, 5, 8, 13, 21));

// A rescue in situation 2 puts both bikes 13 apart at its start, riding on: the choice comes
// again where it came the first time, and the candy still finds the driver.
TEST_F(Level13Test, ARescueInTheSecondChaseBringsTheChoiceBackWhereItWas) {
    Reach(2, kRight);
    const zq::Vec3 first = At("Bike");
    Choose(2);
    Rescue();
    EXPECT_EQ(At("Bike"), Start(2));
    EXPECT_EQ(At("MafiaBike"), (Start(2) - zq::Vec3{13, 0, 0}));
    fx.Frames(1);
    EXPECT_EQ(State("Rose"), "RideSit") << "back in the saddle";
    Until("options.shown", {{"situation", 2}});
    EXPECT_NEAR(At("Bike").x, first.x, 0.2f);
    EXPECT_NEAR(At("MafiaBike").x, At("Bike").x - 13, 0.01f);
    Choose(1);
    Until("trigger", {{"object", "Mafia2"}, {"name", "Fall"}}, 4);
}

// After the dead end the bike stands 25 and the car 38 units before the start; the opening plays
// again, and the car, readied by the situation, drives.
TEST_F(Level13Test, ARescueAtTheDeadEndPutsTheBikeAndTheCarBackDownTheRoad) {
    Reach(3, kRight);
    const zq::Vec3 first = At("Car");
    Choose(2);
    Until("result", {{"correct", false}});
    EXPECT_NEAR(At("Bike").x, At("Situation3/EndPos").x, 0.1f);
    const zq::Vec3 carStopped = At("Car");
    fx.Run(1);
    EXPECT_EQ(At("Car"), carStopped) << "the car stops at the dead end";
    Rescue();
    EXPECT_EQ(At("Bike"), (Start(3) - zq::Vec3{25, 0, 0}));
    EXPECT_EQ(At("Car"), (Start(3) - zq::Vec3{38, 0, 0}));
    Until("options.shown", {{"situation", 3}});
    EXPECT_NEAR(At("Bike").x, Start(3).x, 0.1f);
    EXPECT_NEAR(At("Car").x, first.x, 0.2f) << "the car 13 behind, as the first time";
}

// Marked right at the top of the ramp; at the take-off the bike drops into the river while Rose,
// hanging two units below the rabbit's raised hand, flies with him onto the far bank.
TEST_F(Level13Test, OverTheRampRoseAndTheRabbitFlyToTheFarBankAndTheBikeFallsAway) {
    Reach(3, kRight);
    Choose(1);
    Until("result", {{"correct", true}});
    EXPECT_NEAR(At("Bike").x, At("Situation3/Pos2").x, 0.1f);
    EXPECT_EQ(Find("Rose").Parent(), &Find("Bike/RosePlace")) << "not yet off";
    Until("trigger", {{"object", "Rabbit"}, {"name", "Fly"}});
    auto& rose = Get<game::Rose>("Rose");
    EXPECT_EQ(rose.m_Attached.Get(), &Find("Rabbit/LeftHand"));
    fx.Run(1);
    const zq::Vec3 hand = At("Rabbit/LeftHand");
    EXPECT_EQ(At("Rose"), (zq::Vec3{hand.x, hand.y - 2, hand.z}));
    EXPECT_GT(At("Rabbit").y, At("Situation3/Pos3").y) << "still climbing over the river";
    Until("popup", {{"name", "win"}, {"shown", true}});
    EXPECT_GT(At("Rabbit").x, At("FarBank").x - 24) << "across the river";
    EXPECT_NEAR(At("Rabbit").y, -2, 0.05f);
    EXPECT_LT(At("Bike").y, -8) << "in the river";
}

}  // namespace
