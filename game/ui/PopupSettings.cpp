/*
 * Flips the stored sound and music switches and redraws both from the stored values, so no copy of
 * them is kept here. Starting afresh takes two steps: OnStartAfresh only brings up the question,
 * and OnConfirmAfresh hands the reset to the in-game panel. Whether the question is up is read
 * from its object, which is what lets OnBack choose between closing the question and closing the
 * popup.
 */
#include "game/ui/PopupSettings.h"

#include "engine/application/Application.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/common/EventManager.h"
#include "game/core/GameManager.h"
#include "game/core/IngameManager.h"
#include "game/core/Keys.h"
#include "game/ui/PanelIngame.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(PopupSettings);

namespace {

void ShowSwitch(const zq::Ref<zq::Image>& image, const zq::Ref<zq::Text>& text, const char* what, bool on) {
    if (zq::Image* i = image.Get()) i->SetSprite(zq::SpriteName{on ? "ui_btn_green" : "ui_btn_grey"});
    if (zq::Text* t = text.Get()) t->SetText(std::string(what) + (on ? ": ON" : ": OFF"));
}

}  // namespace

void PopupSettings::OnShown() {
    // A question left up when the popup was last hidden would otherwise come back with it.
    if (zq::SceneObject* confirm = m_ConfirmAfresh.Get()) confirm->SetActive(false);
    if (zq::Text* version = m_TextVersion.Get()) version->SetText("Zavo Quorvane v" + zq::Application::Version());
    Refresh();
}

// The switches show what is stored, whoever stored it.
void PopupSettings::Refresh() {
    ShowSwitch(m_ImageSound, m_TextSound, "SOUND", GameManager::GetSoundState() == 1);
    ShowSwitch(m_ImageMusic, m_TextMusic, "MUSIC", GameManager::GetMusicState() == 1);
}

// The click every button plays comes after this: switching sound off is silent, switching it on
// clicks, so the player hears that it is on.
void PopupSettings::OnSound() {
    // A stored value other than 1 counts as off, so the next tap stores 1.
    const bool on = GameManager::GetSoundState() != 1;
    zq::Engine::Current().Settings().SetInt(Keys::key_sound, on ? 1 : 0);
    // Triggered after the value is stored, so that a listener that reads the setting finds the new
    // one.
    EventManager::TriggerEvent("SoundChange");
    Refresh();
}

void PopupSettings::OnMusic() {
    const bool on = GameManager::GetMusicState() != 1;
    zq::Engine::Current().Settings().SetInt(Keys::key_music, on ? 1 : 0);
    EventManager::TriggerEvent("MusicChange");
    Refresh();
}

void PopupSettings::OnStartAfresh() {
    if (zq::SceneObject* confirm = m_ConfirmAfresh.Get()) confirm->SetActive(true);
}

void PopupSettings::OnCancelAfresh() {
    if (zq::SceneObject* confirm = m_ConfirmAfresh.Get()) confirm->SetActive(false);
}

// Without a question object in the layout this is false, and OnBack closes the popup.
bool PopupSettings::IsAsking() const {
    const zq::SceneObject* confirm = m_ConfirmAfresh.Get();
    return confirm && confirm->ActiveSelf();
}

void PopupSettings::OnConfirmAfresh() {
    if (zq::SceneObject* confirm = m_ConfirmAfresh.Get()) confirm->SetActive(false);
    Hide();
    if (PanelIngame* panel = Panel()) panel->StartAfresh();
}

void PopupSettings::OnClose() { Hide(); }

void PopupSettings::OnBack() {
    if (IsAsking()) OnCancelAfresh();
    else OnClose();
}

}  // namespace game
