#include "game/ui/PanelIngame.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/log/Trace.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/common/EventManager.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"
#include "game/core/Situation.h"
#include "game/ui/PopupLevel.h"
#include "game/ui/PopupLose.h"
#include "game/ui/PopupPause.h"
#include "game/ui/PopupRate.h"
#include "game/ui/PopupRescue.h"
#include "game/ui/PopupSettings.h"
#include "game/ui/PopupWin.h"
#include "game/ui/UILevel.h"
#include "game/ui/UIPanelSelect.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(PanelIngame);

namespace {

void SetShown(const zq::Ref<zq::SceneObject>& object, bool shown) {
    if (zq::SceneObject* o = object.Get()) o->SetActive(shown);
}

// Clicks the control as a finger on its centre would: only if nothing else lies over it there.
void TapControl(std::string_view name) {
    zq::UiSystem& ui = zq::Engine::Current().System<zq::UiSystem>();
    const auto rect = ui.FindControl(name);
    if (!rect) return;
    zq::Button* button = ui.ButtonAt(rect->Centre());
    if (button && button->Object().Name() == name) button->Click();
}

}  // namespace

void PanelIngame::OnCreate() {
    EventManager::StartListening("TurnOnLoading", zq::Callback::Member(this, &PanelIngame::OnTurnOnLoading));
    EventManager::StartListening("TurnOffLoading", zq::Callback::Member(this, &PanelIngame::OnTurnOffLoading));
}

void PanelIngame::OnTurnOnLoading() { SetShown(m_PanelLoadingAds, true); }
void PanelIngame::OnTurnOffLoading() { SetShown(m_PanelLoadingAds, false); }

// ---- options ------------------------------------------------------------------------------------

zq::Callback PanelIngame::OptionForwarder(int opt, zq::Callback callback) {
    return zq::Callback::Bound(this, [this, opt, callback = std::move(callback)] {
        FlushOptionsShown();
        // The choice on screen is the one tapped: a new one replaces these forwarders.
        zq::Trace::Emit("option.tapped", {{"option", opt}, {"level", m_Shown.level}, {"situation", m_Shown.situation}});
        callback();
    });
}

void PanelIngame::ActiveOptions(const std::vector<zq::SpriteName>& sprites, zq::Callback selectCallback1,
                                zq::Callback selectCallback2) {
    FlushOptionsShown();  // a choice replaced in the frame it appeared was still shown
    ShowOptions(true);
    if (UIPanelSelect* select = m_UIPanelSelect.Get()) {
        select->Setup(sprites, OptionForwarder(1, std::move(selectCallback1)),
                      OptionForwarder(2, std::move(selectCallback2)));
        IngameManager* ingame = IngameManager::Instance();
        if (Level* level = ingame ? ingame->m_CurrentLevel.Get() : nullptr)
            select->SetChooser(level->GetMainCharacterType());
    }

    m_Shown = {};
    m_Shown.pending = true;
    if (IngameManager* ingame = IngameManager::Instance()) {
        m_Shown.level = ingame->m_LevelID;
        m_Shown.situation = ingame->TracedSituationNumber();
    }
    for (size_t i = 0; i < sprites.size() && i < 2; ++i) m_Shown.sprites.push_back(sprites[i].name);
}

void PanelIngame::ActiveOption3(const zq::SpriteName& sprite, zq::Callback selectCallback) {
    if (UIPanelSelect* select = m_UIPanelSelect.Get())
        select->ActiveOption3(sprite, OptionForwarder(3, std::move(selectCallback)));
    if (m_Shown.pending) m_Shown.sprites.push_back(sprite.name);
}

void PanelIngame::ShowOptions(bool isShow) {
    if (!isShow) FlushOptionsShown();
    if (UIPanelSelect* select = m_UIPanelSelect.Get()) select->Object().SetActive(isShow);
}

void PanelIngame::ShowResult(int opt, bool isCorrect) {
    if (UIPanelSelect* select = m_UIPanelSelect.Get()) select->ShowResult(opt, isCorrect);
}

// Deferred to the end of the frame so that a third option added right after the first two is
// traced as one choice of three; a tap can only come in a later frame, and flushes first anyway.
void PanelIngame::FlushOptionsShown() {
    if (!m_Shown.pending) return;
    m_Shown.pending = false;
    zq::Trace::Emit("options.shown",
                    {{"level", m_Shown.level}, {"situation", m_Shown.situation}, {"sprites", m_Shown.sprites}});
}

// ---- progress indicator ---------------------------------------------------------------------------

void PanelIngame::InitLevel(int level, int totalSituation) {
    if (UILevel* ui = m_UILevel.Get()) ui->InitLevel(level, totalSituation);
    // Built as selected: a message from an earlier build no longer holds. (A replacement level
    // shows its message after this.)
    SetShown(m_LevelMessage, false);
}

void PanelIngame::ShowLevelMessage(const std::string& title, const std::string& detail) {
    if (zq::Text* text = m_TextLevelMessage.Get()) text->SetText(title);
    if (zq::Text* text = m_TextLevelMessageDetail.Get()) text->SetText(detail);
    SetShown(m_LevelMessage, true);
}

void PanelIngame::UpdateTotalCompletedSituation(int totalCompleted) {
    if (UILevel* ui = m_UILevel.Get()) ui->UpdateSituation(totalCompleted);
}

// ---- layers ---------------------------------------------------------------------------------------

void PanelIngame::StartGame() {
    IngameManager* ingame = IngameManager::Instance();
    // With no level built there is nothing to start: the start screen, and its way to the level
    // selection, stay.
    if (!ingame || !ingame->m_CurrentLevel) return;
    m_IsTapToStartWaiting = false;
    SetShown(m_PanelTapToStart, false);
    ingame->StartGame();
}

// The popups ask for the prompt while their black fade still covers the rebuilt level. Shown then,
// it would lie over the black and the popup and take a tap before the player saw the new level; it
// comes up in the frame the black has lifted.
void PanelIngame::ActiveTapToStart(bool isActive) {
    m_IsTapToStartWaiting = isActive && !IsBlackLifted();
    SetShown(m_PanelTapToStart, isActive && !m_IsTapToStartWaiting);
}

bool PanelIngame::IsBlackLifted() const {
    const zq::Animator* animator = m_BlackPanelAnimator.Get();
    if (!animator || !animator->Controller()) return true;
    return animator->CurrentStateName() == "Hidden" && !animator->IsTriggerSet("Show");
}

void PanelIngame::ShowWaitingTapToStart() {
    if (!m_IsTapToStartWaiting || !IsBlackLifted()) return;
    m_IsTapToStartWaiting = false;
    SetShown(m_PanelTapToStart, true);
}

void PanelIngame::NextSituation() { SetShown(m_PanelTapToNext, false); }

void PanelIngame::ActiveTapToNext(bool isActive) { SetShown(m_PanelTapToNext, isActive); }

void PanelIngame::ShowBlackPanel(bool isShow) {
    zq::Animator* animator = m_BlackPanelAnimator.Get();
    if (!animator) return;
    // A fade asked for and then countermanded before it began must not come back later.
    animator->ResetTrigger(isShow ? "Hide" : "Show");
    animator->SetTrigger(isShow ? "Show" : "Hide");
}

// ---- popups ---------------------------------------------------------------------------------------

void PanelIngame::ShowWin(CharacterType characterType) {
    if (PopupWin* popup = m_PopupWin.Get()) {
        popup->m_CharacterType = characterType;
        popup->Show();
    }
}

void PanelIngame::ShowLose(CharacterType characterType) {
    if (PopupLose* popup = m_PopupLose.Get()) {
        popup->m_CharacterType = characterType;
        popup->Show();
    }
}

void PanelIngame::ShowRescue() {
    if (PopupRescue* popup = m_PopupRescue.Get()) popup->Show();
}

void PanelIngame::ShowPopupLevel() {
    if (PopupLevel* popup = m_PopupLevel.Get()) {
        popup->Show();
        popup->Setup();
    }
}

void PanelIngame::ShowRate() {
    if (PopupRate* popup = m_PopupRate.Get()) {
        popup->Setup();
        popup->Show();
    }
}

// ---- pause and settings ---------------------------------------------------------------------------

bool PanelIngame::CanPause() const {
    if (m_IsPaused) return false;
    const IngameManager* ingame = IngameManager::Instance();
    if (!ingame || !ingame->m_CurrentLevel) return false;
    const zq::SceneObject* tapToStart = m_PanelTapToStart.Get();
    if (m_IsTapToStartWaiting || (tapToStart && tapToStart->ActiveSelf())) return false;  // not started
    const zq::SceneObject* loading = m_PanelLoadingAds.Get();
    if (loading && loading->ActiveSelf()) return false;
    if (!IsBlackLifted()) return false;
    const Popup* popups[] = {m_PopupWin.Get(),   m_PopupLose.Get(), m_PopupRescue.Get(),
                             m_PopupLevel.Get(), m_PopupRate.Get(), m_PopupSettings.Get()};
    for (const Popup* popup : popups)
        if (popup && popup->IsShown()) return false;
    return true;
}

void PanelIngame::Pause() {
    if (!CanPause()) return;
    m_IsPaused = true;
    m_TimeScaleBeforePause = zq::Time::TimeScale();
    zq::Time::SetTimeScale(0);
    zq::Trace::Emit("paused", {{"paused", true}});
    SetShown(m_ButtonPause, false);
    if (PopupPause* popup = m_PopupPause.Get()) popup->Show();
}

void PanelIngame::EndPause() {
    if (!m_IsPaused) return;
    m_IsPaused = false;
    zq::Time::SetTimeScale(m_TimeScaleBeforePause);
    zq::Trace::Emit("paused", {{"paused", false}});
}

void PanelIngame::Resume() {
    if (!m_IsPaused) return;
    if (PopupSettings* settings = m_PopupSettings.Get()) settings->Hide();
    if (PopupLevel* levels = m_PopupLevel.Get()) levels->Hide();
    if (PopupPause* popup = m_PopupPause.Get()) popup->Hide();
    EndPause();
}

void PanelIngame::ShowPausedLevels() {
    if (!m_IsPaused) return;
    if (PopupPause* popup = m_PopupPause.Get()) popup->Hide();
    ShowPopupLevel();
}

void PanelIngame::OnLevelPopupClosed(bool levelChosen) {
    if (!m_IsPaused) return;
    if (!levelChosen) {
        if (PopupPause* popup = m_PopupPause.Get()) popup->Show();
        return;
    }
    // The chosen level has been built in place of the paused one; it starts with a tap, as any.
    ShowOptions(false);
    EndPause();
    ActiveTapToStart(true);
}

void PanelIngame::ShowSettings() {
    if (PopupSettings* popup = m_PopupSettings.Get()) popup->Show();
}

void PanelIngame::StartAfresh() {
    IngameManager* ingame = IngameManager::Instance();
    if (!ingame) return;
    ingame->SetPassedLevel(0);
    ingame->SetSelectedLevel(1);
    ingame->SetHeadSkin("default");
    ingame->SetBodySkin("body/basic");
    ingame->SetPantSkin("quan/basic");
    ingame->SetShoesSkin("shoes/basic");
    ingame->LoadData();
    if (PopupPause* popup = m_PopupPause.Get()) popup->Hide();
    if (PopupLevel* levels = m_PopupLevel.Get()) levels->Hide();
    EndPause();
    ShowOptions(false);
    ingame->ResetLevel(false);
    ActiveTapToStart(true);
}

void PanelIngame::OnBack() {
    PopupSettings* settings = m_PopupSettings.Get();
    PopupLevel* levels = m_PopupLevel.Get();
    if (settings && settings->IsShown()) {
        settings->OnBack();
    } else if (m_IsPaused && levels && levels->IsShown()) {
        levels->Hide();
    } else if (m_IsPaused) {
        Resume();
    } else if (CanPause()) {
        Pause();
    } else {
        TapControl("OpenLevels");
    }
}

void PanelIngame::EditorLevel(int level) {
    IngameManager* ingame = IngameManager::Instance();
    if (!ingame) return;
    ingame->SetPassedLevel(level);
    ingame->ResetLevel(false);
}

// ---- every frame ----------------------------------------------------------------------------------

void PanelIngame::OnFrame() {
    FlushOptionsShown();
    HandleKeys();
}

// After the animators: the black's state is this frame's.
void PanelIngame::OnLateFrame() {
    FlushOptionsShown();
    ShowWaitingTapToStart();
    // A developer's speed key pressed while paused changes the speed to come back to (by what it
    // added to the pause's 0), not the pause.
    if (m_IsPaused && zq::Time::TimeScale() != 0) {
        m_TimeScaleBeforePause = std::max(0.0f, m_TimeScaleBeforePause + zq::Time::TimeScale());
        zq::Time::SetTimeScale(0);
    }
    const bool pausable = CanPause();
    if (zq::SceneObject* button = m_ButtonPause.Get(); button && button->ActiveSelf() != pausable)
        button->SetActive(pausable);
}

void PanelIngame::HandleKeys() {
    static constexpr std::array<std::pair<zq::Key, std::string_view>, 5> kShortcuts{{
        {zq::Key::Num1, "Option1"},
        {zq::Key::Num2, "Option2"},
        {zq::Key::Num3, "Option3"},
        {zq::Key::Return, "TapToStart"},
        {zq::Key::Space, "TapToStart"},
    }};
    const zq::Input& input = zq::Engine::Current().GetInput();
    bool startTapped = false;  // Return and Space together are one tap
    for (const auto& [key, control] : kShortcuts) {
        if (!input.KeyDown(key)) continue;
        if (control == "TapToStart") {
            if (startTapped) continue;
            startTapped = true;
        }
        TapControl(control);
    }
    if (input.KeyDown(zq::Key::Escape)) OnBack();
}

}  // namespace game
