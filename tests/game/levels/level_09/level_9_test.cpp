// What level 9 does that its scenario cannot see in the trace: that the hero never walks, the
// dolphin's fixed height, how long the strikes at the ice take and what their hand-shake holds,
// and the grenade a rescue puts away.

#include <gtest/gtest.h>

#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/StoredSettings.h"
#include "game/common/EventManager.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"
#include "game/levels/level_09/Situation_9_1.h"
#include "game/levels/level_09/Situation_9_2.h"
#include "game/levels/level_09/Situation_9_3.h"
#include "game/ui/PanelIngame.h"
#include "game/ui/PopupRescue.h"
#include "game/ui/UIPanelSelect.h"
#include "tests/game/levels/LevelFixture.h"
#include "tests/support/TestSupport.h"

using game::IngameManager;
using zq::Vec3;

namespace {

struct Level9Test : zqtest::LevelTest {
    Level9Test() : LevelTest(9, {1, 2, 1}) {}
};

}  // namespace

TEST_F(Level9Test, TheHeroSwimsTheWholeLevelAndNeverWalks) {
    Reach(3);
    Choose(1);
    Until("popup", {{"name", "win"}, {"shown", true}});
    EXPECT_EQ(fx.trace.Count("state", {{"object", "Zavo"}, {"name", "Walk"}}), 0u);
    EXPECT_EQ(fx.trace.Count("bool", {{"object", "Zavo"}, {"name", "Walk"}, {"value", true}}), 0u);
    EXPECT_GT(fx.trace.Count("state", {{"object", "Zavo"}, {"name", "Swim"}}), 0u);
    EXPECT_GT(fx.trace.Count("state", {{"object", "Zavo"}, {"name", "SmileSwim"}}), 0u);
}

// The dolphin keeps to its own height in the water wherever the hero and the target marker are.
TEST_F(Level9Test, TheDolphinSwimsAtItsFixedHeightWhateverTheMarkers) {
    game::Situation_9_1& s = Sit<game::Situation_9_1>(1);
    zq::SceneObject& target = *s.m_TargetPosition;
    target.SetPosition(target.Position() + Vec3{0, 2.5f, 0});
    Reach(1);
    Hero().SetPosition(Hero().Object().Position() + Vec3{0, 1.2f, 0});
    Choose(1);
    Until("walk", {{"object", "Dophin"}, {"op", "arrive"}});
    EXPECT_EQ(s.m_Dophin->Object().Position().y, game::Situation_9_1::kDolphinHeight);
    EXPECT_NEAR(s.m_Dophin->Object().Position().x, Hero().Object().Position().x, 0.1);
    Until("walk", {{"object", "Dophin"}, {"op", "arrive"}});
    EXPECT_EQ(s.m_Dophin->Object().Position().y, game::Situation_9_1::kDolphinHeight);
    EXPECT_NEAR(s.m_Dophin->Object().Position().x, target.Position().x, 0.1);
    EXPECT_NEAR(Hero().Object().Position().y, target.Position().y, 0.1) << "he swims to the marker itself";
}

// The strikes run in a routine of their own; the option's routine waits frame by frame on the
// hand-shake they set after the seventh. Passing takes 1 s, the swim, 1 s, 7 s of strikes and 1 s.
TEST_F(Level9Test, TheIceBreaksAfterSevenStrikesAndOnlyThenIsTheSituationPassed) {
    Reach(2);
    game::Situation_9_2& s = Sit<game::Situation_9_2>(2);
    const double tapped = zq::Time::GameTime();
    Choose(2);
    const double set = Until("walk", {{"object", "Zavo"}, {"op", "start"}});
    EXPECT_FALSE(s.IsReadyContinue);
    const double arrived = Until("walk", {{"object", "Zavo"}, {"op", "arrive"}});
    const size_t strikes = fx.trace.Count("trigger", {{"object", "Zavo"}, {"name", "Level_9_2_Opt2a"}});
    Until("trigger", {{"object", "Ice"}, {"name", "Break"}});
    EXPECT_TRUE(s.IsReadyContinue);
    fx.Frames(1);
    EXPECT_EQ(fx.trace.Count("trigger", {{"object", "Zavo"}, {"name", "Level_9_2_Opt2a"}}) - strikes,
              size_t(game::Situation_9_2::kStrikes));
    EXPECT_EQ(s.m_Ice->CurrentStateName(), "Broken");
    const double passed = Until("result", {{"correct", true}});
    EXPECT_NEAR(set - tapped, 1, 0.02);
    EXPECT_NEAR(passed - arrived, 1 + 7 + 1, 0.05);
}

// After the grenade a rescue puts its smoke away and leaves it at rest without weight where it
// waited, so the next throw starts from a still grenade.
TEST_F(Level9Test, ARescueAfterTheGrenadeStillsItWhereItWaited) {
    Reach(2);
    game::Situation_9_2& s = Sit<game::Situation_9_2>(2);
    zq::SceneObject& grenade = s.m_Grenade->Object();
    zq::RigidBody2D& body = *grenade.Get<zq::RigidBody2D>();
    const Vec3 waited = grenade.Position();
    Choose(1);
    Until("popup", {{"name", "rescue"}, {"shown", true}});
    EXPECT_TRUE(s.m_Grenade->m_Smoke->ActiveSelf());
    EXPECT_NE(grenade.Position(), waited);
    panel->m_PopupRescue->Object().SetActive(false);
    manager->ResetSituation();
    EXPECT_FALSE(s.m_Grenade->m_Smoke->ActiveSelf());
    EXPECT_EQ(body.GravityScale(), 0);
    fx.Run(0.5);
    EXPECT_NEAR(grenade.Position().x, waited.x, 0.01);
    EXPECT_NEAR(grenade.Position().y, waited.y, 0.01);
    EXPECT_EQ(Hero().Object().Position().x, s.StartPosition().x);
    EXPECT_EQ(s.m_Ice->CurrentStateName(), "Whole");
    Until("options.shown", {{"situation", 2}});
    Choose(1);
    Until("trigger", {{"object", "Zavo"}, {"name", "Level_9_2_Opt1a"}});
    EXPECT_EQ(body.GravityScale(), 1) << "thrown again: it sinks once it has left his hand";
    EXPECT_GT(waited.y - grenade.Position().y, 0.5) << "and lies lower, on the sea floor";
}
