/*
 * Turns the stored progress into button states and gives each button a callback that leads back to
 * OnSelectLevel. A choice is stored, the game is rebuilt and the popup hides; OnHidden then tells
 * the panel whether a level was chosen. OnShown only clears that flag, so the buttons are as
 * current as the last call of Setup.
 */
#include "game/ui/PopupLevel.h"

#include "engine/scene/SceneObject.h"
#include "game/core/IngameManager.h"
#include "game/ui/PanelIngame.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(PopupLevel);

// With passed = 4 and selected = 5, level 3 is PASS, level 5 is SELECT and level 6 is LOCK. The
// selected test comes before the passed one because level 5 would satisfy both.
LevelState PopupLevel::StateOf(int level, int selected, int passed) {
    if (level > IngameManager::MAX_LEVEL) return LevelState::LOCK;
    if (level == selected) return LevelState::SELECT;
    if (level <= passed + 1) return LevelState::PASS;
    return LevelState::LOCK;
}

void PopupLevel::Setup() {
    IngameManager* ingame = IngameManager::Instance();
    if (!ingame) return;
    const int selected = ingame->GetSelectedLevel();
    const int passed = ingame->GetPassedLevel();
    for (size_t i = 0; i < m_UILevelButtons.size(); ++i) {
        UILevelButton* button = m_UILevelButtons[i].Get();
        if (!button) continue;
        const int level = static_cast<int>(i) + 1;
        zq::Ref<PopupLevel> self = this;
        button->Setup(level, StateOf(level, selected, passed), [self](int chosen) {
            if (PopupLevel* popup = self.Get()) popup->OnSelectLevel(chosen);
        });
    }
    if (zq::SceneObject* comingSoon = m_TextComingSoon.Get()) comingSoon->SetActive(passed >= IngameManager::MAX_LEVEL);
}

void PopupLevel::OnSelectLevel(int level) {
    IngameManager* ingame = IngameManager::Instance();
    if (!ingame) return;
    ingame->SetSelectedLevel(level);
    ingame->ResetLevel(false);
    // Set before Hide, because OnHidden passes it on.
    m_IsChosen = true;
    Hide();
}

void PopupLevel::OnShown() { m_IsChosen = false; }

void PopupLevel::OnHidden() {
    if (PanelIngame* panel = Panel()) panel->OnLevelPopupClosed(m_IsChosen);
}

}  // namespace game
