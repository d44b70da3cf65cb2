/*
 * Hands each control of the menu on to the in-game panel, which does the work; without a panel a
 * tap does nothing.
 */
#include "game/ui/PopupPause.h"

#include "game/ui/PanelIngame.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(PopupPause);

void PopupPause::OnResume() {
    if (PanelIngame* panel = Panel()) panel->Resume();
}

void PopupPause::OnLevels() {
    if (PanelIngame* panel = Panel()) panel->ShowPausedLevels();
}

void PopupPause::OnSettings() {
    if (PanelIngame* panel = Panel()) panel->ShowSettings();
}

}  // namespace game
