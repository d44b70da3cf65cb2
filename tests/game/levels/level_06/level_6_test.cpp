// What the chase does that its scenario cannot see in the trace: that every throw the story waits
// for lands on its man whatever the frame of the taps, that the street really stands still while
// the options wait, where a rescue puts everyone, and who the chasers are.

#include <gtest/gtest.h>

#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Motion.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/StoredSettings.h"
#include "game/characters/Mafia.h"
#include "game/common/EventManager.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"
#include "game/levels/level_06/Situation_6_1.h"
#include "game/levels/level_06/Situation_6_2.h"
#include "game/levels/level_06/Situation_6_3.h"
#include "game/ui/PanelIngame.h"
#include "game/ui/PopupRescue.h"
#include "game/ui/UIPanelSelect.h"
#include "tests/game/levels/LevelFixture.h"
#include "tests/support/TestSupport.h"

using game::IngameManager;
using zq::Vec3;

namespace {

struct Level6Test : zqtest::LevelTest {
    Level6Test() : LevelTest(6, {2, 1, 2}) {}

    game::Situation_6_1& Sit1() const { return Sit<game::Situation_6_1>(1); }
    game::Situation_6_2& Sit2() const { return Sit<game::Situation_6_2>(2); }
    game::Situation_6_3& Sit3() const { return Sit<game::Situation_6_3>(3); }

    size_t Falls(const char* man) const { return fx.trace.Count("trigger", {{"object", man}, {"name", "Fall"}}); }
};

}  // namespace

// The throws are released by the hero's animations and fly on the fixed step. Time stands still
// while the first two choices wait, but the start tap and every later tap fall on any frame, and
// so on any phase of the fixed step (it repeats every six frames): each man the story waits for
// is hit in every case, and the man whose collider is off is never hit before the boomerang comes
// back at him.
struct Level6TapTest : Level6Test, ::testing::WithParamInterface<int> {};

TEST_P(Level6TapTest, EveryThrowKnocksDownItsManWhateverTheFrameOfTheTaps) {
    const int delay = GetParam();
    fx.Frames(delay);
    panel->StartGame();
    const int right[] = {2, 1, 2};
    for (int s = 1; s <= 3; ++s) {
        Until("options.shown", {{"situation", s}});
        fx.Frames(delay * (s + 1) + s);
        Choose(right[s - 1]);
        Until("result", {{"correct", true}});
        if (s == 1) {
            fx.Run(1.2);  // the duck comes down on the first man and then the third just after the pass
            EXPECT_EQ(Falls("Mafia1"), 1u);
            EXPECT_EQ(Falls("Mafia3"), 1u);
        }
        if (s == 2) {
            EXPECT_EQ(Falls("Mafia1"), 2u) << "the ball reached the first man before the pass";
        }
        EXPECT_EQ(Falls("Mafia2"), s == 3 ? 1u : 0u) << "situation " << s;
    }
    Until("popup", {{"name", "win"}, {"shown", true}});
}

INSTANTIATE_TEST_SUITE_P(Frames, Level6TapTest, ::testing::Range(0, 6),
                         [](const auto& info) { return "Late" + std::to_string(info.param); });

TEST_F(Level6Test, WhileTheFirstTwoChoicesWaitTheStreetStandsStillAndATapResumesIt) {
    panel->StartGame();
    for (int situation = 1; situation <= 2; ++situation) {
        SCOPED_TRACE("situation " + std::to_string(situation));
        Until("options.shown", {{"situation", situation}});
        EXPECT_EQ(zq::Time::TimeScale(), 0);
        game::Mafia& chaser = *Sit1().m_Mafia1;
        const Vec3 hero = Hero().Object().Position(), man = chaser.Object().Position();
        const double t = zq::Time::GameTime();
        fx.Run(2);
        EXPECT_EQ(Hero().Object().Position(), hero);
        EXPECT_EQ(chaser.Object().Position(), man);
        EXPECT_EQ(zq::Time::GameTime(), t);
        Choose(situation == 1 ? 2 : 1);
        EXPECT_EQ(zq::Time::TimeScale(), 1) << "picking resumes the time at once";
        fx.Frames(1);
        EXPECT_NE(Hero().Object().Position(), hero);
        Until("result", {{"correct", true}});
    }
}

// The masks go on once every man has stopped in the smoke: each puts his on once and keeps it
// (a mask put on while still running would fight the run for the state every frame).
TEST_F(Level6Test, TheSmokeGrenadeLeavesEveryManInAGasMask) {
    Reach(1);
    Choose(1);
    Until("result", {{"correct", false}});
    for (const char* man : {"Mafia1", "Mafia2", "Mafia3"}) {
        SCOPED_TRACE(man);
        EXPECT_EQ(fx.trace.Count("state", {{"object", man}, {"name", "RunMask"}}), 1u);
        const zq::AnimatorStateDesc* state = Level()->Object().FindDescendant(man)->Get<zq::Animator>()->CurrentState();
        ASSERT_NE(state, nullptr);
        EXPECT_TRUE(zq::Has(state->props, zq::Prop::GasMask)) << "worn on his face while the state plays";
        EXPECT_EQ(Falls(man), 0u) << "smoke knocks nobody down";
    }
}

TEST_F(Level6Test, TheSkatesRescueSetsTheChaseUpAgainFromTheRevivePoint) {
    Reach(2);
    Choose(2);
    Until("popup", {{"name", "rescue"}, {"shown", true}});
    panel->m_PopupRescue->Object().SetActive(false);
    manager->ResetSituation();
    const double reset = zq::Time::GameTime();
    const Vec3 revive = Sit2().m_RevivePos->Position();
    EXPECT_EQ(Hero().Object().Position().x, revive.x);
    EXPECT_EQ(Sit2().m_Mafia1->Object().Position().x, revive.x - 6);
    EXPECT_EQ(Sit2().m_Mafia2->Object().Position().x, revive.x - 7);
    const double shown = Until("options.shown", {{"situation", 2}});
    EXPECT_NEAR(shown - reset, 2.0, 0.02) << "1 s of the reset, then the situation's own second of running";
    EXPECT_EQ(zq::Time::TimeScale(), 0) << "frozen again";
    const Vec3 hero = Hero().Object().Position();
    EXPECT_NEAR(hero.x, revive.x + 10, 0.1) << "two seconds at speed 5";
    Choose(1);
    Until("result", {{"correct", true}});
}

// The men of situations 2 and 3 are the men of situation 1 (they got their state machines there):
// the first is the duck's, the second the one whose collider is off until he sits down in front
// of the hero in situation 3.
TEST_F(Level6Test, TheChasersAreTheMenOfTheFirstSituation) {
    EXPECT_EQ(Sit2().m_Mafia1.Get(), Sit1().m_Mafia1.Get());
    EXPECT_EQ(Sit2().m_Mafia2.Get(), Sit1().m_Mafia2.Get());
    EXPECT_EQ(Sit3().m_Mafia1.Get(), Sit1().m_Mafia2.Get());
    Reach(3);
    game::Mafia& last = *Sit3().m_Mafia1;
    EXPECT_FALSE(last.m_BoxCollider->Enabled());
    Choose(2);
    Until("trigger", {{"object", last.Object().Name()}, {"name", "SitDown"}});
    EXPECT_FALSE(last.m_BoxCollider->Enabled());
    Until("trigger", {{"object", last.Object().Name()}, {"name", "Fall"}});
    EXPECT_TRUE(last.m_BoxCollider->Enabled());
}

// A template may give the later chases men of their own: such a man gets a state machine before
// he is sent running, rather than standing still while the story waits for him.
TEST_F(Level6Test, AChaserWithoutAStateMachineIsGivenOneBeforeHeRuns) {
    zq::SceneObject* stranger = zq::SceneObject::Create("Stranger", &Level()->Object());
    stranger->SetPosition(Sit3().MafiaPosition() + Vec3{-6, 0, 0});
    game::Mafia* man = stranger->Add<game::Mafia>();
    man->m_BoxCollider = stranger->Add<zq::BoxCollider2D>();
    Sit3().m_Mafia1 = man;
    Reach(3);
    EXPECT_TRUE(man->GetStateMachine());
    EXPECT_EQ(fx.trace.Count("walk", {{"object", "Stranger"}, {"op", "arrive"}}), 1u);
    EXPECT_NEAR(stranger->Position().x, Sit3().MafiaPosition().x, 0.1);
}
