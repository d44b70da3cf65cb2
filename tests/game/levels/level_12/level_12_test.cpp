// Level 12 as the trace cannot show it: how the lock's fragments fly, where the camera stands
// after the door, how high the parrot climbs, and what a rescue puts back.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody2D.h"
#include "game/characters/Actors.h"
#include "game/characters/Mafia.h"
#include "game/common/Random.h"
#include "game/levels/level_12/Situation_12_3.h"
#include "tests/game/levels/LevelFixture.h"

namespace {

const std::vector<int> kRight{1, 2, 1};

struct Level12Test : ::testing::Test, zqtest::LevelFixture {
    void SetUp() override { Build(12); }
};

// Each fragment is pushed once, by a force of (h, 1) normalised times a whole strength from 50 to
// 249, h starting at -1 and growing by 0.2 to 0.4 from one fragment to the next. One fixed step
// after the push a fragment of mass m moves at dt × (g + F / m), which gives h and the strength back.
struct Level12ShatterTest : Level12Test, ::testing::WithParamInterface<uint64_t> {};

TEST_P(Level12ShatterTest, TheLockShattersLeftToRightInListOrder) {
    game::Random::Seed(GetParam());
    Reach(1, kRight);
    Choose(1);
    std::vector<zq::RigidBody2D*> pieces;
    for (int i = 1; i <= 6; ++i) pieces.push_back(&Get<zq::RigidBody2D>("Situation1/Piece" + std::to_string(i)));
    for (auto* p : pieces) EXPECT_FALSE(p->Object().ActiveSelf());

    Until("trigger", {{"object", "Rose"}, {"name", "Idle"}});  // the frame of the shatter
    EXPECT_FALSE(Find("Situation1/Lock").ActiveSelf());
    EXPECT_FALSE(Find("Situation1/LockIce").ActiveSelf());
    for (auto* p : pieces) {
        EXPECT_TRUE(p->Object().ActiveSelf());
        const float angle = p->Object().LocalEuler().z;
        EXPECT_EQ(angle, std::floor(angle));
        EXPECT_GE(angle, 0);
        EXPECT_LT(angle, 360);
    }
    while (pieces[0]->Velocity().y == 0) fx.Frames(1);
    const zq::Vec2 g = fx.E().System<zq::PhysicsWorld>().Gravity();
    const float dt = 0.02f;
    float previous = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const zq::Vec2 v = pieces[i]->Velocity();
        const zq::Vec2 push{v.x / dt - g.x, v.y / dt - g.y};  // F / m
        const float h = push.x / push.y;
        const float strength = std::hypot(push.x, push.y) * pieces[i]->Mass();
        SCOPED_TRACE("fragment " + std::to_string(i + 1));
        EXPECT_NEAR(strength, std::round(strength), 0.05f);
        EXPECT_GE(std::round(strength), 50);
        EXPECT_LE(std::round(strength), 249);
        if (i == 0) {
            EXPECT_NEAR(h, -1, 1e-3f);
        } else {
            EXPECT_GE(h - previous, 0.2f - 1e-3f);
            EXPECT_LE(h - previous, 0.4f + 1e-3f);
        }
        previous = h;
    }
    // They come down on the ground around the door, in the camera's view.
    fx.Run(2);
    for (auto* p : pieces) {
        const zq::Vec3 at = p->Object().Position();
        EXPECT_NEAR(at.y, -1.9f, 0.15f);
        EXPECT_GT(at.x, Camera().x - 5.4f);
        EXPECT_LT(at.x, Camera().x + 5.4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, Level12ShatterTest, ::testing::Values(1u, 7u, 2024u));

TEST_F(Level12Test, BehindTheDoorTheCameraStandsOverTheHallBeforeItFollowsAgain) {
    Reach(1, kRight);
    Choose(1);
    const double put = Until("camera", {{"op", "position"}});
    const zq::Vec3 out = Find("Situation1/OutDoorPos").Position();
    EXPECT_EQ(Camera(), (zq::Vec3{out.x, 0, -10}));
    const zq::Vec3 rose = Find("Rose").Position();
    EXPECT_EQ(rose.x, out.x);
    EXPECT_EQ(rose.y, out.y);
    const double follow = Until("camera", {{"op", "follow"}, {"active", true}});
    EXPECT_NEAR(follow - put, 1.5, 0.02);
    EXPECT_EQ(Camera(), (zq::Vec3{out.x, 0, -10})) << "still, until it follows";
}

// The parrot flies up by walks, so its body must not fall meanwhile; it reaches height 4 whatever
// the frame of the tap, and again after a rescue has put it back on its crate.
TEST_F(Level12Test, TheParrotClimbsToHeightFourAndARescuePutsItBackOnItsCrate) {
    Reach(3, kRight);
    auto& parrot = Get<game::Parrot>("Situation3/Parrot");
    auto& mafia = Get<game::Mafia>("Situation3/Mafia");
    auto& situation = Get<game::Situation_12_3>("Situation3");
    const zq::Vec3 perch = parrot.Object().Position();
    const zq::Vec3 mafiaAt = mafia.Object().Position();
    EXPECT_EQ(situation.m_MafiaPos, mafiaAt);
    EXPECT_EQ(State("Situation3/Mafia"), "Sleep") << "he dozes in her way";

    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt == 0 ? "first throw" : "after the rescue");
        Choose(2);
        Until("walk", {{"object", "Parrot"}, {"op", "start"}, {"y", 4}});
        Until("walk", {{"object", "Parrot"}, {"op", "start"}});  // the flight off, 1 s later
        EXPECT_NEAR(parrot.Object().Position().y, 4, 0.1f);
        fx.Run(1);
        EXPECT_NEAR(parrot.Object().Position().y, 4, 0.1f) << "flying level, not falling";
        Rescue();
        EXPECT_EQ(mafia.Object().Position(), mafiaAt);
        Until("options.shown", {{"situation", 3}});
        EXPECT_EQ(mafia.Object().Position(), mafiaAt);
        EXPECT_EQ(State("Situation3/Mafia"), "Sleep");
        EXPECT_EQ(parrot.Object().Position(), perch);
        EXPECT_FALSE(parrot.m_Rigidbody->IsKinematic());
        if (attempt == 0) manager->m_ContinueTime = 1;  // a second rescue, for the second look
    }
}

// The small rabbit lands wherever the tap's frame lets it, and its run to the big rabbit's place
// arrives in every case: the situation passes a fixed time after the tap.
struct Level12TapTest : Level12Test, ::testing::WithParamInterface<int> {};

TEST_P(Level12TapTest, TheSmallRabbitReachesItsPlaceForAnyTapFrame) {
    Reach(3, kRight);
    fx.Frames(GetParam());
    const double tapped = zq::Time::GameTime();
    Choose(1);
    const double arrived = Until("walk", {{"object", "SmallRabbit"}, {"op", "arrive"}}, 5);
    EXPECT_LT(arrived - tapped, 3.5);
    EXPECT_NEAR(Find("Situation3/SmallRabbit").Position().x, Find("Situation3/BigRabbitPos").Position().x, 0.1f);
    EXPECT_FALSE(Find("Situation3/Rabbit").ActiveSelf());
    const double passed = Until("result", {{"correct", true}});
    EXPECT_NEAR(passed - arrived, 9.25, 0.05) << "the chase's fixed waits";
    EXPECT_TRUE(Find("Situation3/Rabbit").ActiveSelf());
    EXPECT_FALSE(Find("Situation3/SmallRabbit").ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(TapFrames, Level12TapTest, ::testing::Values(0, 1, 2, 3, 7, 11, 17, 29));

}  // namespace
