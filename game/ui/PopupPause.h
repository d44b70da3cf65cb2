#pragma once
// The pause menu: the level under way stands still behind it (the in-game panel stops the game's
// time) until the player resumes, picks another level or changes the settings. Escape, the back
// key and the pause button in the panel's corner open it; Escape and the back key close it again.

#include "game/ui/Popup.h"

namespace game {

class PopupPause : public Popup {
public:
    void OnResume();
    void OnLevels();
    void OnSettings();

    template <class B>
    static void Describe(B& b) {
        Popup::Describe(b);
        b.Method("OnResume", &PopupPause::OnResume);
        b.Method("OnLevels", &PopupPause::OnLevels);
        b.Method("OnSettings", &PopupPause::OnSettings);
    }

protected:
    const char* PopupName() const override { return "pause"; }
};

}  // namespace game
