// What the hideout level does that its scenario cannot see in the trace: where the hero and the
// mafia men stand and whether they show, the hero's drawing order, and when the mask goes on.

#include <gtest/gtest.h>

#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/Skeleton.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/StoredSettings.h"
#include "game/characters/Character.h"
#include "game/common/EventManager.h"
#include "game/core/CameraFollower.h"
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

struct Level4Test : zqtest::LevelTest {
    Level4Test() : LevelTest(4, {2, 1}) {}

    Vec3 HeroAt() const { return Hero().Object().Position(); }
    int HeroOrder() const { return Hero().m_Skeleton->SortingOrder(); }
    bool HeroInMask() const {
        for (const auto& sa : Hero().m_Skeleton->Attachments())
            if (sa.slot == "mask") return true;
        return false;
    }
};

}  // namespace

// Until the tap the camera stays outside on the hero; the move inside happens while the cover is
// fully up, 2 s after it went up, and the camera is put on the hero there in the same frame.
TEST_F(Level4Test, TheCutIntoTheBuildingHappensBehindTheCover) {
    const Vec3 outside = Find("StartCameraPos").Position();
    const Vec3 heroStart = HeroAt();
    fx.Run(2);
    EXPECT_EQ(Camera(), (Vec3{outside.x, outside.y, -10})) << "held while the player has not tapped";

    panel->StartGame();
    const double covered = Until("trigger", {{"object", "BlackPanel"}, {"name", "Show"}});
    EXPECT_EQ(HeroAt(), heroStart);
    const double uncovered = Until("trigger", {{"object", "BlackPanel"}, {"name", "Hide"}});
    EXPECT_NEAR(uncovered - covered, 2, 0.02);
    const Vec3 inside = Find("StartGamePos").Position();
    EXPECT_EQ(HeroAt(), (Vec3{inside.x, inside.y, heroStart.z}));
    EXPECT_EQ(Camera(), (Vec3{inside.x, 0, -10}));
}

// Behind the second door the hero is out of the picture for the whole hand-over, the two men show
// only while it plays, and he is back at the door to be passed.
TEST_F(Level4Test, TheHandOverPlaysWithTheHeroOutOfSightAndTheMenGoneAfter) {
    zq::SceneObject& mafia1 = Find("Mafia1");
    zq::SceneObject& mafia2 = Find("Mafia2");
    Reach(1);
    EXPECT_FALSE(mafia1.ActiveSelf());
    EXPECT_FALSE(mafia2.ActiveSelf());
    Choose(2);
    Until("trigger", {{"object", "Door2"}, {"name", "Close"}});
    EXPECT_EQ(HeroAt().x, 1000);
    Until("trigger", {{"object", "Mafia1"}, {"name", "GiveDiamond"}});
    EXPECT_TRUE(mafia1.ActiveSelf());
    EXPECT_TRUE(mafia1.FindDescendant("Diamond")->ActiveInHierarchy()) << "the diamond in his hand";
    EXPECT_EQ(mafia2.LocalScale().x, -1) << "the second man turned to him";
    EXPECT_EQ(HeroAt().x, 1000);

    Until("result", {{"correct", true}});
    EXPECT_FALSE(mafia1.ActiveSelf());
    EXPECT_FALSE(mafia2.ActiveSelf());
    EXPECT_EQ(mafia2.LocalScale().x, 1);
    EXPECT_EQ(HeroAt().x, Find("DoorPos2").Position().x);
    EXPECT_EQ(Level()->m_CurrentSitID, 1);
}

// The stick attack draws the hero behind the guard. A rescue stands him back at his start, in his
// own drawing order again, and the guard at his post facing away, as a fresh situation would.
TEST_F(Level4Test, ARescueAfterTheStickPutsTheHeroAndTheGuardBack) {
    Reach(2);
    zq::SceneObject& guard = Find("Guard");
    const Vec3 guardAt = guard.Position();
    const int order = HeroOrder();
    Choose(2);
    EXPECT_EQ(HeroOrder(), 5);
    Until("trigger", {{"object", "Guard"}, {"name", "PullGun"}});
    EXPECT_TRUE(guard.FindDescendant("Gun")->ActiveInHierarchy());
    Rescue();
    fx.Frames(1);
    EXPECT_EQ(HeroOrder(), order);
    EXPECT_EQ(HeroAt().x, Find("Situation2").FindDescendant("StartPosition")->Position().x);
    EXPECT_EQ(guard.Position(), guardAt);
    EXPECT_EQ(guard.LocalScale(), (Vec3{1, 1, 1}));
    EXPECT_FALSE(guard.FindDescendant("Gun")->ActiveInHierarchy());

    // Hiding after the rescue: the guard walks off past the statues and ends facing away.
    Until("options.shown", {{"situation", 2}}, 2);
    Choose(1);
    Until("result", {{"correct", true}});
    EXPECT_EQ(guard.LocalScale().x, -1);
    EXPECT_LT(guard.Position().x, Find("HidePos").Position().x);
    EXPECT_GT(HeroAt().x, guardAt.x) << "the hero is past the guard's post";
}

// The mask goes on only once the pull has reported its end; the lock goes with the pick.
TEST_F(Level4Test, TheMaskGoesOnWhenThePullEnds) {
    Reach(3);
    zq::Animator& animator = *Hero().m_Animator;
    Choose(2);
    Until("state", {{"object", "Zavo"}, {"name", "PullMask"}});
    while (animator.CurrentStateName() == "PullMask") {
        ASSERT_FALSE(HeroInMask()) << "at " << animator.CurrentStateTime() << " s of the pull";
        fx.Frames(1);
    }
    EXPECT_TRUE(HeroInMask());
    EXPECT_TRUE(Find("Lock").ActiveSelf());
    Until("trigger", {{"object", "Zavo"}, {"name", "UnlockDoorDone"}});
    EXPECT_FALSE(Find("Lock").ActiveSelf());
    Until("popup", {{"name", "win"}, {"shown", true}});
    EXPECT_EQ(manager->GetPassedLevel(), 4);
}
