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
#include "tests/support/TestSupport.h"

using game::IngameManager;
using zq::Vec3;

namespace {

const zq::Color kWhite{1, 1, 1, 1};
const zq::Color kBlack{0, 0, 0, 1};

struct Level5Test : ::testing::Test {
    zqtest::EngineFixture fx;
    IngameManager* manager = nullptr;
    game::PanelIngame* panel = nullptr;

    void SetUp() override {
        fx.E().Settings().SetInt("key_level", 4);  // level 4 passed: level 5 is the one built
        zq::SceneObject::Create("EventManager")->Add<game::EventManager>();
        ASSERT_TRUE(fx.E().LoadScene("MainScene", zq::SceneLoadMode::Additive));
        fx.Frames(1);
        manager = IngameManager::Instance();
        ASSERT_TRUE(manager);
        panel = manager->m_PanelIngame.Get();
        ASSERT_TRUE(panel);
        ASSERT_TRUE(Level()) << "Levels/Level_5 did not build";
        ASSERT_EQ(Level()->m_LevelID, 5);
    }

    game::Level* Level() const { return manager->m_CurrentLevel.Get(); }
    zq::SceneObject& Find(const std::string& name) const {
        zq::SceneObject* o = Level()->Object().FindDescendant(name);
        EXPECT_TRUE(o) << name;
        return *o;
    }
    game::Character& Hero() const { return *Level()->m_MainCharacter; }
    zq::Color Light() const { return manager->m_GlobalLight->GetColor(); }
    zq::Animator& LightAnimator() const { return *manager->m_GlobalLightAnimator; }

    double Until(const std::string& event, const zq::Json& match = zq::Json::object(), double within = 40) {
        return fx.Until(event, match, 0, within);
    }
    void Choose(int option) {
        if (option == 1) panel->m_UIPanelSelect->OnSelectOpt1();
        else panel->m_UIPanelSelect->OnSelectOpt2();
    }
    // Starts the level and passes the situations before `situation`, whose options are then shown.
    void Reach(int situation) {
        panel->StartGame();
        for (int s = 1; s <= situation; ++s) {
            Until("options.shown", {{"situation", s}});
            if (s == situation) return;
            Choose(1);
            Until("result", {{"correct", true}});
        }
    }
    void WatchRescue() {
        Until("popup", {{"name", "rescue"}, {"shown", true}});
        panel->m_PopupRescue->Object().SetActive(false);
        manager->ResetSituation();
    }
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
    WatchRescue();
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
