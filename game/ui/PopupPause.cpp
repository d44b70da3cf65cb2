#include "game/ui/PopupPause.h"

#include "game/common/SoundManager.h"
#include "game/ui/PanelIngame.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(PopupPause);

namespace {
void Click() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayButtonClick();
}
}  // namespace

void PopupPause::OnResume() {
    Click();
    if (PanelIngame* panel = Panel()) panel->Resume();
}

void PopupPause::OnLevels() {
    Click();
    if (PanelIngame* panel = Panel()) panel->ShowPausedLevels();
}

void PopupPause::OnSettings() {
    Click();
    if (PanelIngame* panel = Panel()) panel->ShowSettings();
}

}  // namespace game
