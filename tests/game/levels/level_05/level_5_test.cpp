// What the museum level does that its scenario cannot see in the trace: the scene's light (its
// colour, and whether its animator still takes triggers), where the cage and the door stand, and
// the layer the hero is drawn on.

#include <gtest/gtest.h>

#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/Skeleton.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/GlobalLight2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/StoredSettings.h"
#include "game/characters/Character.h"
#include "game/common/EventManager.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"
#include "game/ui/PanelIngame.h"
#include "game/ui/PopupRescue.h"
#include "game/ui/PopupWin.h"
#include "game/ui/UIPanelSelect.h"
#include "tests/game/levels/LevelFixture.h"
#include "tests/support/TestSupport.h"

using game::IngameManager;
using zq::Vec3;

namespace {

const zq::Color kWhite{1, 1, 1, 1};
const zq::Color kBlack{0, 0, 0, 1};

struct Level5Test : zqtest::LevelTest {
    Level5Test() : LevelTest(5, {1, 1}) {}

    zq::Color Light() const { return manager->m_GlobalLight->GetColor(); }
    zq::Animator& LightAnimator() const { return *manager->m_GlobalLightAnimator; }

    void Rebuild() {
        manager->ResetLevel(false);
        fx.Frames(1);
        ASSERT_TRUE(Level());
    }
};

}  // namespace

// The way out in the dark: the door is moved far away while the light is black, and put back at
// its first position when the light comes on again, with the light's animator working once more.
TEST_F(Level5Test, TheLightsGoOffWhileTheHeroSlipsOutAndComeBackWithTheDoor) {
    zq::SceneObject& door = Find("Door");
    const Vec3 doorAt = door.Position();
    Reach(3);
    Choose(2);
    EXPECT_FALSE(LightAnimator().Enabled());
    Until("walk", {{"object", "Zavo"}, {"anim", "WalkLightOff"}});
    EXPECT_EQ(Light(), kBlack);
    EXPECT_EQ(door.Position(), (Vec3{1000, 1000, 0}));
    EXPECT_EQ(Hero().m_Skeleton->SortingLayerName(), "OverPlayer");
    Until("walk", {{"object", "Zavo"}, {"op", "arrive"}});
    EXPECT_EQ(Hero().Object().Position().x, Find("OutDoorPosition").Position().x) << "put outside on arrival";

    Until("trigger", {{"object", "BlackPanel"}, {"name", "Show"}});
    EXPECT_EQ(Light(), kWhite);
    EXPECT_EQ(door.Position(), doorAt);
    EXPECT_TRUE(LightAnimator().Enabled());
    Until("popup", {{"name", "win"}, {"shown", true}});
}

// A disabled animator drops triggers. After the lights-off way out, and after a level left in the
// dark, a new attempt at the level still starts lit, and its alarm still flashes.
TEST_F(Level5Test, ANewAttemptAfterTheDarkHasAWorkingLight) {
    struct Case {
        const char* what;
        const char* leaveAfter;  // the event after which the level is rebuilt
    };
    const Case cases[] = {
        {"after the win", "popup"},
        {"left in the dark", "walk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reach(3);
        Choose(2);
        if (std::string(c.leaveAfter) == "walk") {
            Until("walk", {{"object", "Zavo"}, {"anim", "WalkLightOff"}});
            ASSERT_EQ(Light(), kBlack);
        } else {
            Until("popup", {{"name", "win"}, {"shown", true}});
            panel->m_PopupWin->Object().SetActive(false);
            fx.E().Settings().SetInt("key_select_level", 5);
        }
        Rebuild();
        EXPECT_TRUE(LightAnimator().Enabled());
        EXPECT_EQ(Light(), kWhite);
        fx.Frames(1);
        EXPECT_EQ(LightAnimator().CurrentStateName(), "Idle");

        Reach(3);
        Choose(1);
        Until("trigger", {{"name", "Warning"}});
        fx.Frames(1);
        EXPECT_EQ(LightAnimator().CurrentStateName(), "Warning");
        Rebuild();
    }
}

// The cage falls over the hero when he picks its lock; the rescue hangs it up again and stands
// him idle at the start.
TEST_F(Level5Test, ARescueHangsTheCageUpAgain) {
    zq::SceneObject& cage = Find("Cage");
    const Vec3 hung = cage.LocalPosition();
    Reach(2);
    Choose(2);
    Until("result", {{"correct", false}});
    EXPECT_FLOAT_EQ(cage.LocalPosition().y, 0.5f);
    Rescue();
    EXPECT_EQ(cage.LocalPosition(), hung);
    EXPECT_EQ(Hero().Object().Position().x, Find("Situation2").FindDescendant("StartPosition")->Position().x);
}

// The space key: the hero goes on the "OverPlayer" layer whenever it is pressed in the level.
TEST_F(Level5Test, TheSpaceKeyPutsTheHeroOverThePlayers) {
    EXPECT_NE(Hero().m_Skeleton->SortingLayerName(), "OverPlayer");
    panel->StartGame();
    fx.Run(1.5);
    fx.E().GetInput().QueueKey(zq::Key::Space);
    fx.Frames(1);
    EXPECT_EQ(Hero().m_Skeleton->SortingLayerName(), "OverPlayer");
}
