#pragma once
// The level selection: one button per level, each set at every opening from the stored progress
// (highest passed level and selected level) to locked, unlocked or current. Tapping an unlocked or
// the current level stores it as selected and rebuilds the game on it, not started; the
// tap-to-start prompt it was opened from stays up. The popup keeps no state between openings.

#include <vector>

#include "engine/core/Handle.h"
#include "game/ui/Popup.h"
#include "game/ui/UILevelButton.h"

namespace game {

class PopupLevel : public Popup {
public:
    zq::Ref<zq::SceneObject> m_TextComingSoon;             // shown once every level is passed
    std::vector<zq::Ref<UILevelButton>> m_UILevelButtons;  // index i stands for level i + 1

    void Setup();
    void OnSelectLevel(int level);

    // The look of the button for `level`, given the stored progress.
    static LevelState StateOf(int level, int selected, int passed);

    template <class B>
    static void Describe(B& b) {
        Popup::Describe(b);
        b.Field("m_TextComingSoon", &PopupLevel::m_TextComingSoon);
        b.Field("m_UILevelButtons", &PopupLevel::m_UILevelButtons);
    }

protected:
    const char* PopupName() const override { return "level"; }
    void OnShown() override;
    void OnHidden() override;

private:
    bool m_IsChosen = false;  // this opening ended with a level chosen
};

}  // namespace game
