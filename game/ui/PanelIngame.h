#pragma once
// The player's screen layer over the running level. A thin hub: it owns and switches the option
// panel, the popups, the tap-to-start and tap-to-next layers, the black fade, the advert-loading
// cover and the level progress indicator. Scripts go through its operations, never to the
// sub-panels directly.
//
// Trace: "options.shown" {level, situation, sprites} once a choice is on screen (a third option
// added in the same frame is part of it), "option.tapped" {option} for the one tap that counts.
// Keys stand in for fingers: 1, 2, 3 tap the options, Return or Space the start prompt, each only
// where a tap on that control would land. Escape (the back key too) steps back: it closes the
// settings (their question first), the level selection opened from the pause menu, then the pause
// menu; it pauses a level under way, and on the start screen it taps the level selection control.
//
// Pausing stops the game's time (the time scale goes to 0 and comes back as it was): walks,
// routines, animators and physics stand still while taps and the interface's own animations go
// on, as at a choice; the choice on screen stays as it was. A level can be paused only while it
// runs with nothing else over it: never before its start tap, behind a popup (the rescue
// countdown, win, lose), the black fade or an advert. Trace: "paused" {paused} when the game's
// time stops and when it runs again; the two popups as "popup" {name: "pause" / "settings"}.

#include <string>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"
#include "game/characters/CharacterType.h"

namespace zq {
class Animator;
class Text;
}  // namespace zq

namespace game {

class UIPanelSelect;
class PopupWin;
class PopupLose;
class PopupRescue;
class PopupLevel;
class PopupRate;
class PopupPause;
class PopupSettings;
class UILevel;

class PanelIngame : public zq::Behaviour {
public:
    zq::Ref<UIPanelSelect> m_UIPanelSelect;
    zq::Ref<PopupWin> m_PopupWin;
    zq::Ref<PopupLose> m_PopupLose;
    zq::Ref<PopupRescue> m_PopupRescue;
    zq::Ref<PopupLevel> m_PopupLevel;
    zq::Ref<PopupRate> m_PopupRate;
    zq::Ref<PopupPause> m_PopupPause;
    zq::Ref<PopupSettings> m_PopupSettings;
    zq::Ref<zq::SceneObject> m_ButtonPause;      // shown while the level can be paused
    zq::Ref<zq::Animator> m_BlackPanelAnimator;  // triggers "Show" and "Hide"
    zq::Ref<zq::SceneObject> m_PanelTapToStart;  // shown in the scene at start
    zq::Ref<zq::SceneObject> m_PanelTapToNext;
    zq::Ref<zq::SceneObject> m_PanelLoadingAds;
    zq::Ref<UILevel> m_UILevel;
    zq::Ref<zq::SceneObject> m_LevelMessage;  // on the start screen: the selected level cannot be played
    zq::Ref<zq::Text> m_TextLevelMessage;
    zq::Ref<zq::Text> m_TextLevelMessageDetail;

    // Options.
    void ActiveOptions(const std::vector<zq::SpriteName>& sprites, zq::Callback selectCallback1,
                       zq::Callback selectCallback2);
    void ActiveOption3(const zq::SpriteName& sprite, zq::Callback selectCallback);
    void ShowOptions(bool isShow);
    void ShowResult(int opt, bool isCorrect);
    // The level and situation of the choice last shown: what a tap and its outcome belong to (the
    // level has already moved on to its next situation when a right choice is marked).
    int ChoiceLevel() const { return m_Shown.level; }
    int ChoiceSituation() const { return m_Shown.situation; }

    // Progress indicator.
    void InitLevel(int level, int totalSituation);
    void UpdateTotalCompletedSituation(int totalCompleted);

    // Layers.
    void StartGame();
    void ActiveTapToStart(bool isActive);
    void NextSituation();
    void ActiveTapToNext(bool isActive);
    void ShowBlackPanel(bool isShow);
    // Shown on the start screen until the next level that builds as selected.
    void ShowLevelMessage(const std::string& title, const std::string& detail);

    // Popups.
    void ShowWin(CharacterType characterType = CharacterType::ZAVO);
    void ShowLose(CharacterType characterType = CharacterType::ZAVO);
    void ShowRescue();
    void ShowPopupLevel();
    void ShowRate();

    // Pause.
    bool CanPause() const;
    bool IsPaused() const { return m_IsPaused; }
    void Pause();
    void Resume();
    // From the pause menu: the level selection in its place; closed without a choice, the pause
    // menu comes back; a level chosen ends the pause and waits for its start tap.
    void ShowPausedLevels();
    void OnLevelPopupClosed(bool levelChosen);
    void ShowSettings();
    // Progress and skins as on a first start, level 1 rebuilt and waiting for its start tap.
    void StartAfresh();

    // Developer aid: stores any passed level and rebuilds without starting.
    void EditorLevel(int level);

    void OnCreate() override;
    void OnFrame() override;
    void OnLateFrame() override;

    template <class B>
    static void Describe(B& b) {
        b.Field("m_UIPanelSelect", &PanelIngame::m_UIPanelSelect);
        b.Field("m_PopupWin", &PanelIngame::m_PopupWin);
        b.Field("m_PopupLose", &PanelIngame::m_PopupLose);
        b.Field("m_PopupRescue", &PanelIngame::m_PopupRescue);
        b.Field("m_PopupLevel", &PanelIngame::m_PopupLevel);
        b.Field("m_PopupRate", &PanelIngame::m_PopupRate);
        b.Field("m_PopupPause", &PanelIngame::m_PopupPause);
        b.Field("m_PopupSettings", &PanelIngame::m_PopupSettings);
        b.Field("m_ButtonPause", &PanelIngame::m_ButtonPause);
        b.Field("m_BlackPanelAnimator", &PanelIngame::m_BlackPanelAnimator);
        b.Field("m_PanelTapToStart", &PanelIngame::m_PanelTapToStart);
        b.Field("m_PanelTapToNext", &PanelIngame::m_PanelTapToNext);
        b.Field("m_PanelLoadingAds", &PanelIngame::m_PanelLoadingAds);
        b.Field("m_UILevel", &PanelIngame::m_UILevel);
        b.Field("m_LevelMessage", &PanelIngame::m_LevelMessage);
        b.Field("m_TextLevelMessage", &PanelIngame::m_TextLevelMessage);
        b.Field("m_TextLevelMessageDetail", &PanelIngame::m_TextLevelMessageDetail);
        b.Method("StartGame", &PanelIngame::StartGame);
        b.Method("NextSituation", &PanelIngame::NextSituation);
        b.Method("ShowPopupLevel", &PanelIngame::ShowPopupLevel);
        b.Method("Pause", &PanelIngame::Pause);
        b.Method("ShowSettings", &PanelIngame::ShowSettings);
    }

private:
    void OnTurnOnLoading();
    void OnTurnOffLoading();
    // A forwarder for option `opt` that invokes `callback`.
    zq::Callback OptionForwarder(int opt, zq::Callback callback);
    void FlushOptionsShown();
    void HandleKeys();
    // Escape or the back key: one step back, as described above.
    void OnBack();
    // The game's time runs again as it was before the pause (no popup changes).
    void EndPause();
    // The black fade is clear and nothing asks it back.
    bool IsBlackLifted() const;
    void ShowWaitingTapToStart();

    // The tap-to-start layer was asked for while the black still covered the screen.
    bool m_IsTapToStartWaiting = false;

    bool m_IsPaused = false;
    float m_TimeScaleBeforePause = 1;

    // The choice being shown, traced once complete.
    struct ShownChoice {
        bool pending = false;
        int level = 0;
        int situation = 0;
        std::vector<std::string> sprites;
    };
    ShownChoice m_Shown;
};

}  // namespace game
