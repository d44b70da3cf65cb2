// The pause menu and the settings popup as a player meets them: when the pause can be taken, what
// stands still behind it, the way back with Escape (the back key), the level selection from it,
// and the settings' switches and "start afresh".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "game/common/EventManager.h"
#include "game/ui/PanelIngame.h"
#include "game/ui/PopupLevel.h"
#include "game/ui/PopupPause.h"
#include "game/ui/PopupSettings.h"
#include "tests/game/ui/UiWorld.h"

using uigame::UiWorld;

namespace {

void Escape(UiWorld& w) {
    w.engine->GetInput().QueueKey(zq::Key::Escape);
    w.DeviceFrame();
}

bool Shown(game::Popup* popup) { return popup && popup->IsShown(); }

}  // namespace

TEST(Pause, OfferedOnlyWhileTheLevelRunsWithNothingOverIt) {
    UiWorld w;
    w.Boot();
    w.Run(0.5);
    EXPECT_FALSE(w.OnScreen("PauseButton")) << "before the start tap";
    EXPECT_TRUE(w.OnScreen("OpenSettings"));
    Escape(w);  // on the start screen Escape still opens the level selection
    EXPECT_TRUE(Shown(w.Panel()->m_PopupLevel.Get()));
    EXPECT_FALSE(w.Panel()->IsPaused());
    w.Panel()->m_PopupLevel->Hide();

    w.StartAndReach(2);
    EXPECT_TRUE(w.OnScreen("PauseButton")) << "at a choice";
    game::EventManager::TriggerEvent("TurnOnLoading");  // an interstitial on its way
    w.DeviceFrame();
    EXPECT_FALSE(w.OnScreen("PauseButton")) << "behind the advert's loading cover";
    Escape(w);
    EXPECT_FALSE(w.Panel()->IsPaused()) << "an advert is never cut short";
    game::EventManager::TriggerEvent("TurnOffLoading");
    w.DeviceFrame();
    EXPECT_TRUE(w.OnScreen("PauseButton"));
    w.FailCurrent();
    w.UntilPopup("rescue");
    w.Run(0.1);
    EXPECT_FALSE(w.OnScreen("PauseButton")) << "behind the rescue popup";
    const size_t before = w.Count("text", {{"control", "TextRescueTime"}});
    Escape(w);
    EXPECT_FALSE(w.Panel()->IsPaused()) << "the rescue countdown is never stopped or cut short";
    EXPECT_EQ(w.Count("paused"), 0u);
    w.UntilPopup("lose");
    EXPECT_GT(w.Count("text", {{"control", "TextRescueTime"}}), before);
}

// Walks, routines and animators stand still; the interface still takes taps; Escape steps back
// one layer at a time; the game's time runs on from where it stopped, at the speed it had.
TEST(Pause, TheGameStandsStillAndEscapeStepsBack) {
    UiWorld w;
    w.Boot();
    w.engine->SetTimeScale(1.5f);  // a developer's speed survives the pause
    w.StartAndReach(1);
    EXPECT_EQ(w.Tap("PauseButton"), "PauseButton");
    w.DeviceFrame();
    ASSERT_TRUE(w.Panel()->IsPaused());
    const double stopped = w.Now();
    const size_t settingsBefore = w.Count("setting"), choicesBefore = w.Count("options.shown");
    w.Run(5);
    EXPECT_EQ(w.Now(), stopped);
    w.engine->GetInput().QueueKey(zq::Key::KeypadPlus);  // the developer's speed key, while paused
    w.Run(1);
    EXPECT_EQ(w.Now(), stopped) << "a speed key does not end the pause";
    EXPECT_NE(w.Tap("Option1"), "Option1") << "the pause menu lies over the choice";
    w.DeviceFrame();
    EXPECT_EQ(w.Count("option.tapped"), 0u);

    EXPECT_EQ(w.Tap("PauseSettings"), "PauseSettings");
    w.DeviceFrame();
    EXPECT_EQ(w.Tap("SettingsAfresh"), "SettingsAfresh");
    w.DeviceFrame();
    EXPECT_TRUE(w.OnScreen("AfreshYes"));
    Escape(w);  // the question goes, the settings stay
    EXPECT_FALSE(w.OnScreen("AfreshYes"));
    EXPECT_TRUE(Shown(w.Panel()->m_PopupSettings.Get()));
    Escape(w);  // the settings go, the pause menu stays
    EXPECT_FALSE(Shown(w.Panel()->m_PopupSettings.Get()));
    EXPECT_TRUE(w.OnScreen("PauseResume"));
    EXPECT_EQ(w.Count("setting"), settingsBefore) << "looking at the settings writes nothing";
    EXPECT_EQ(w.Now(), stopped);

    Escape(w);
    EXPECT_FALSE(w.Panel()->IsPaused());
    EXPECT_FLOAT_EQ(w.engine->TimeScale(), 1.6f) << "the speed as it was, with the key pressed while paused";
    EXPECT_EQ(w.Count("options.shown"), choicesBefore) << "the same choice, not a new one";
    EXPECT_EQ(w.Tap("Option1"), "Option1") << "the choice is as it was";
    const auto paused = w.trace.Find("paused");
    ASSERT_EQ(paused.size(), 2u);
    EXPECT_EQ(paused[0]["paused"], true);
    EXPECT_EQ(paused[1]["paused"], false);
    w.engine->SetTimeScale(1);
}

TEST(Pause, TheLevelSelectionFromThePauseMenu) {
    UiWorld w;
    w.Boot(2);
    w.StartAndReach(2);
    Escape(w);
    ASSERT_TRUE(w.Panel()->IsPaused());
    EXPECT_EQ(w.Tap("PauseLevels"), "PauseLevels");
    w.DeviceFrame();
    EXPECT_TRUE(Shown(w.Panel()->m_PopupLevel.Get()));
    EXPECT_FALSE(Shown(w.Panel()->m_PopupPause.Get()));
    Escape(w);  // closed without a choice: back to the pause menu, still paused
    EXPECT_TRUE(Shown(w.Panel()->m_PopupPause.Get()));
    EXPECT_TRUE(w.Panel()->IsPaused());

    EXPECT_EQ(w.Tap("PauseLevels"), "PauseLevels");
    w.DeviceFrame();
    w.Mark();
    EXPECT_EQ(w.Tap("LevelButton1"), "LevelButton1");
    w.Until("level.built", {{"level", 1}}, 1);
    w.Run(0.2);
    EXPECT_FALSE(w.Panel()->IsPaused()) << "the chosen level is not paused";
    EXPECT_FALSE(Shown(w.Panel()->m_PopupPause.Get()));
    EXPECT_FALSE(w.OnScreen("Option1")) << "the paused level's choice went with it";
    EXPECT_TRUE(w.OnScreen("TapToStart")) << "the chosen level starts with a tap, as any";
    EXPECT_GT(w.Now(), 0);
    w.StartAndReach(1);
}

TEST(Settings, TheSwitchesAreStoredAndAnnouncedAtOnce) {
    UiWorld w;
    w.Boot();
    w.Run(0.5);
    EXPECT_EQ(w.Tap("OpenSettings"), "OpenSettings");
    w.DeviceFrame();
    const size_t settingsBefore = w.Count("setting");
    struct Case {
        const char* control;
        const char* key;
        int value;
        const char* label;
    };
    const Case cases[] = {
        {"SettingsSound", "key_sound", 0, "SOUND: OFF"},
        {"SettingsMusic", "key_music", 0, "MUSIC: OFF"},
        {"SettingsSound", "key_sound", 1, "SOUND: ON"},
        {"SettingsMusic", "key_music", 1, "MUSIC: ON"},
    };
    for (const Case& c : cases) {
        w.Mark();
        EXPECT_EQ(w.Tap(c.control), c.control);
        w.Until("setting", {{"key", c.key}, {"value", c.value}}, 1);
        EXPECT_EQ(w.Settings().GetInt(c.key, -1), c.value) << c.control;
        w.Until("text", {{"text", c.label}}, 1);
    }
    EXPECT_EQ(w.Count("setting") - settingsBefore, 4u) << "one write a tap, nothing else";
    EXPECT_EQ(w.Tap("SettingsClose"), "SettingsClose");
    w.DeviceFrame();
    EXPECT_TRUE(w.OnScreen("TapToStart")) << "back on the start screen";
}

// Start afresh from the middle of a level: level 1 with the basic clothes, waiting for its tap;
// exactly the progress and skin keys are written, the player's switches stay.
TEST(Settings, StartAfreshAsksFirstThenGoesBackToLevelOne) {
    UiWorld w;
    w.Settings().SetInt("key_music", 0);
    w.Settings().SetString("skin_body", "body/suit");
    w.Settings().SetInt("k_rate_game", 2);
    w.Boot(4, 3);
    w.StartAndReach(2);
    Escape(w);
    EXPECT_EQ(w.Tap("PauseSettings"), "PauseSettings");
    w.DeviceFrame();
    w.Mark();
    const size_t settingsBefore = w.trace.Find("setting").size();
    EXPECT_EQ(w.Tap("SettingsAfresh"), "SettingsAfresh");
    w.DeviceFrame();
    EXPECT_EQ(w.Tap("AfreshNo"), "AfreshNo");
    w.DeviceFrame();
    EXPECT_EQ(w.trace.Find("setting").size(), settingsBefore) << "keeping the progress writes nothing";
    EXPECT_EQ(w.Tap("SettingsAfresh"), "SettingsAfresh");
    w.DeviceFrame();
    EXPECT_EQ(w.Tap("AfreshYes"), "AfreshYes");
    w.Until("level.built", {{"level", 1}}, 1);
    w.Run(1);

    std::vector<std::pair<std::string, zq::Json>> written;
    const auto settings = w.trace.Find("setting");
    for (size_t i = settingsBefore; i < settings.size(); ++i)
        written.emplace_back(settings[i]["key"], settings[i]["value"]);
    const std::vector<std::pair<std::string, zq::Json>> expected = {{"key_level", 0},
                                                                    {"key_select_level", 1},
                                                                    {"skin_mask", "default"},
                                                                    {"skin_body", "body/basic"},
                                                                    {"skin_quan", "quan/basic"},
                                                                    {"skin_shoes", "shoes/basic"}};
    EXPECT_EQ(written, expected);
    EXPECT_EQ(w.Settings().GetInt("key_music", 1), 0);
    EXPECT_EQ(w.Settings().GetInt("k_rate_game", 0), 2);
    EXPECT_EQ(w.Manager()->m_Skins, (std::vector<std::string>{"default", "body/basic", "quan/basic", "shoes/basic"}));
    EXPECT_FALSE(w.Panel()->IsPaused());
    EXPECT_FALSE(Shown(w.Panel()->m_PopupSettings.Get()));
    EXPECT_TRUE(w.OnScreen("TapToStart"));
    EXPECT_EQ(w.Manager()->m_LevelID, 1);
}
