#pragma once
// A level built in the main scene for a player who has passed the levels before it, driven the
// way the option panel drives it, for what a scenario cannot see in the trace: where things stand,
// how bodies fly, which state an animator is in.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/animation/Animator.h"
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
#include "tests/support/TestSupport.h"

namespace zqtest {

struct LevelFixture {
    EngineFixture fx;
    game::IngameManager* manager = nullptr;
    game::PanelIngame* panel = nullptr;

    // Builds `level` (the selected one once the levels before it are passed).
    void Build(int level) {
        fx.E().Settings().SetInt("key_level", level - 1);
        zq::SceneObject::Create("EventManager")->Add<game::EventManager>();
        ASSERT_TRUE(fx.E().LoadScene("MainScene", zq::SceneLoadMode::Additive));
        fx.Frames(1);
        manager = game::IngameManager::Instance();
        ASSERT_TRUE(manager);
        panel = manager->m_PanelIngame.Get();
        ASSERT_TRUE(panel);
        ASSERT_TRUE(Level()) << "Levels/Level_" << level << " did not build";
        ASSERT_EQ(Level()->m_LevelID, level);
    }

    game::Level* Level() const { return manager->m_CurrentLevel.Get(); }
    game::Character& Hero() const { return *Level()->m_MainCharacter; }
    // The level's situation `i` (from 1) as its own class.
    template <class S>
    S& Sit(int i) const {
        return *static_cast<S*>(Level()->m_Situations[i - 1].Get());
    }
    // "Situation1/Lock" below the level's root, or a bare name anywhere in it.
    zq::SceneObject& Find(const std::string& path) const {
        zq::SceneObject* o = &Level()->Object();
        if (path.find('/') == std::string::npos) {
            o = o->FindDescendant(path);
        } else {
            for (size_t at = 0; o && at <= path.size();) {
                const size_t end = std::min(path.find('/', at), path.size());
                o = o->FindChild(std::string_view(path).substr(at, end - at));
                at = end + 1;
            }
        }
        EXPECT_TRUE(o) << path;
        return *o;
    }
    template <class T>
    T& Get(const std::string& path) const {
        T* t = Find(path).Get<T>();
        EXPECT_TRUE(t) << path;
        return *t;
    }
    std::string State(const std::string& path) const { return std::string(Get<zq::Animator>(path).CurrentStateName()); }
    zq::Vec3 Camera() const { return manager->m_CameraFollower->CameraTransform().Position(); }
    zq::Vec3 At(const std::string& path) const { return Find(path).Position(); }

    // Steps until `event` (with `match`) is traced once more; its game time.
    double Until(const std::string& event, const zq::Json& match = zq::Json::object(), double within = 60) {
        return fx.Until(event, match, 0, within);
    }
    void Choose(int option) {
        if (option == 1) panel->m_UIPanelSelect->OnSelectOpt1();
        else if (option == 2) panel->m_UIPanelSelect->OnSelectOpt2();
        else panel->m_UIPanelSelect->OnSelectOpt3();
    }
    // Starts the level and passes the situations before `situation` with the given right options;
    // the options of `situation` are then shown.
    void Reach(int situation, const std::vector<int>& rightOptions) {
        panel->StartGame();
        for (int s = 1; s <= situation; ++s) {
            Until("options.shown", {{"situation", s}});
            if (s == situation) return;
            Choose(rightOptions[s - 1]);
            Until("result", {{"correct", true}});
        }
    }
    // After a failure: the rescue popup, closed as a watched video closes it, and the reset.
    void Rescue() {
        Until("popup", {{"name", "rescue"}, {"shown", true}});
        panel->m_PopupRescue->Object().SetActive(false);
        manager->ResetSituation();
    }
};

// One level's tests. The level's own set-up is data: its number, and the right option of each
// situation, with which Reach(situation) passes the situations before.
struct LevelTest : ::testing::Test, LevelFixture {
    LevelTest(int level, std::vector<int> rightOptions) : m_Number(level), m_Right(std::move(rightOptions)) {}
    void SetUp() override { Build(m_Number); }

    using LevelFixture::Reach;
    void Reach(int situation) { Reach(situation, m_Right); }

    int m_Number;
    std::vector<int> m_Right;
};

}  // namespace zqtest
