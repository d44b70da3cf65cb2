/*
 * Tests the level selection against stored progress: what each button shows, which ones react, and
 * what a choice changes. Progress goes in through Boot, buttons are tapped as a player would, and
 * results are read from the popup, the stored settings and the trace. The list that runs past the
 * last level is the exception, built by hand and set up directly. A choice rebuilds the level but
 * leaves it waiting at the start prompt.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/core/Keys.h"
#include "game/ui/PopupLevel.h"
#include "tests/game/ui/UiWorld.h"

using game::LevelState;
using game::UILevelButton;
using uigame::UiWorld;

namespace {

// One letter per button, L, P or S, after checking that its marks, label and tappability agree
// with that look.
std::string Looks(const game::PopupLevel& popup) {
    std::string s;
    for (const auto& ref : popup.m_UILevelButtons) {
        const UILevelButton& b = *ref;
        const bool lock = b.m_ImageLock->ActiveSelf(), pass = b.m_ImagePass->ActiveSelf(),
                   current = b.m_ImageCurrent->ActiveSelf();
        // Exactly one mark may be on; none or several give '?', which matches no expected string.
        const char look = lock && !pass && !current   ? 'L'
                          : pass && !lock && !current ? 'P'
                          : current && !lock && !pass ? 'S'
                                                      : '?';
        EXPECT_EQ(b.m_ButtonSelect->IsInteractable(), look != 'L') << "level " << b.m_Level;
        EXPECT_EQ(b.m_TextLevel->GetText(), look == 'L' ? "" : std::to_string(b.m_Level)) << "level " << b.m_Level;
        s += look;
    }
    return s;
}

}  // namespace

TEST(LevelSelection, EachOpeningShowsTheStoredProgress) {
    // `looks` has one letter per level. With 3 passed and 2 selected it reads P, S, P, P and then
    // locks: level 4 shows P although unplayed, since P stands for open but not selected.
    struct Case {
        int passed, selected;
        const char* looks;
        bool comingSoon;
        const char* what;
    } cases[] = {
        {0, 1, "SLLLLLLLLLLLLLL", false, "first run"},
        {3, 2, "PSPPLLLLLLLLLLL", false, "a replay: 4 is the next unplayed level"},
        {15, 15, "PPPPPPPPPPPPPPS", true, "every level passed"},
        {2, 9, "PPPLLLLLSLLLLLL", false, "a stored selection above the next unplayed level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, so no stored progress or earlier build carries over.
        UiWorld w;
        w.Boot(c.passed, c.selected);
        EXPECT_EQ(w.Tap("OpenLevels"), "OpenLevels");
        game::PopupLevel& popup = *w.Panel()->m_PopupLevel;
        EXPECT_TRUE(popup.IsShown());
        EXPECT_EQ(Looks(popup), c.looks);
        EXPECT_EQ(popup.m_TextComingSoon->ActiveSelf(), c.comingSoon);
        // A selected level is always tappable, wherever it lies.
        const std::string current = "LevelButton" + std::to_string(c.selected);
        EXPECT_EQ(w.Tap(current), current);
        // Tap set the mark before its own frame, so Until finds the event without running another,
        // and the event's time equals Now.
        EXPECT_NEAR(w.Until("level.built"), w.Now(), 1e-3) << "rebuilt in the frame of the tap";
        EXPECT_EQ(w.trace.Find("level.built").back()["level"], c.selected);
    }
}

TEST(LevelSelection, ButtonsPastTheLastLevelStayLocked) {
    UiWorld w;
    w.Boot(20);
    zq::SceneObject* root = zq::SceneObject::Create("LongList");
    auto* popup = root->Add<game::PopupLevel>();
    for (int i = 1; i <= 17; ++i) {
        zq::SceneObject* o = zq::SceneObject::Create("Level" + std::to_string(i), root);
        o->Add<zq::UiRect>();
        auto* b = o->Add<UILevelButton>();
        b->m_ButtonSelect = o->Add<zq::Button>();
        b->m_ImageLock = zq::SceneObject::Create("Lock", o);
        b->m_ImagePass = zq::SceneObject::Create("Pass", o);
        b->m_ImageCurrent = zq::SceneObject::Create("Current", o);
        b->m_TextLevel = zq::SceneObject::Create("Label", o)->Add<zq::Text>();
        popup->m_UILevelButtons.push_back(b);
    }
    popup->m_TextComingSoon = zq::SceneObject::Create("Soon", root);
    popup->Setup();
    // Fourteen open, the fifteenth selected, 16 and 17 locked, although the stored progress of 20
    // lies beyond them. The test stores no selection itself; the one shown comes from the scene's
    // start.
    EXPECT_EQ(Looks(*popup), "PPPPPPPPPPPPPPSLL");
    EXPECT_TRUE(popup->m_TextComingSoon->ActiveSelf());
    for (int level : {16, 17})
        EXPECT_EQ(game::PopupLevel::StateOf(level, level, 99), LevelState::LOCK) << "even when stored as selected";
}

TEST(LevelSelection, OnlyUnlockedLevelsRebuildAndEveryChoiceClosesThePopup) {
    UiWorld w;
    w.Boot(3);
    EXPECT_EQ(w.Tap("OpenLevels"), "OpenLevels");
    EXPECT_EQ(w.Tap("LevelButton6"), "LevelWindow") << "a locked level does not react";
    EXPECT_TRUE(w.Panel()->m_PopupLevel->IsShown());
    EXPECT_EQ(w.Count("level.built"), 1u);

    // The rows share one world and run in order: the first choice makes 2 the level in play, which
    // the second then picks again.
    struct Case {
        const char* button;
        int level;
        const char* what;
    } cases[] = {{"LevelButton2", 2, "a passed level"},
                 {"LevelButton2", 2, "the level in play"},
                 {"LevelButton4", 4, "the next unplayed level"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Still open on the first pass, because the tap on the locked level did not close it.
        if (!w.Panel()->m_PopupLevel->IsShown()) {
            EXPECT_EQ(w.Tap("OpenLevels"), "OpenLevels");
        }
        EXPECT_EQ(w.Tap(c.button), c.button);
        w.Until("level.built", {{"level", c.level}});
        EXPECT_FALSE(w.Panel()->m_PopupLevel->IsShown());
        EXPECT_EQ(w.Settings().GetInt(game::Keys::key_select_level, 0), c.level);
        // The choice moves only the selection; the passed count stays at the 3 given to Boot.
        EXPECT_EQ(w.Settings().GetInt(game::Keys::key_level, 0), 3);
        w.Run(1);
        EXPECT_EQ(w.Count("walk"), 0u) << "built, not started";
        EXPECT_TRUE(w.OnScreen("TapToStart"));
    }
    EXPECT_EQ(w.Count("popup", {{"name", "level"}, {"shown", false}}), 3u);

    // Closing changes nothing; the new level starts from the prompt, which then takes the
    // level selection away with it.
    EXPECT_EQ(w.Tap("OpenLevels"), "OpenLevels");
    EXPECT_EQ(w.Tap("LevelClose"), "LevelClose");
    // One build from Boot and one for each of the three choices; closing the popup adds none.
    EXPECT_EQ(w.Count("level.built"), 4u);
    EXPECT_EQ(w.Tap("TapToStart"), "TapToStart");
    EXPECT_FALSE(w.OnScreen("OpenLevels"));
    w.Until("options.shown", {{"level", 4}, {"situation", 1}});
}

TEST(LevelSelection, EscapeOpensItWhileTheStartPromptIsUp) {
    UiWorld w;
    w.Boot(1);
    w.engine->GetInput().QueueKey(zq::Key::Escape);
    w.DeviceFrame();
    EXPECT_TRUE(w.Panel()->m_PopupLevel->IsShown());
    // Closed by hand because StartAndReach has to tap the start prompt next.
    w.Panel()->m_PopupLevel->Hide();
    w.StartAndReach(1);
    w.engine->GetInput().QueueKey(zq::Key::Escape);
    w.DeviceFrame();
    EXPECT_FALSE(w.Panel()->m_PopupLevel->IsShown()) << "not in the middle of a level";
}
