#pragma once
// What every popup of the in-game panel shares: it is shown and hidden as a whole object, and its
// opening and closing are what a player notices, so both reach the trace as
// "popup" {name, shown}. A popup that leaves with its scene was not closed by anyone and is not
// traced. The popup's own "when shown" steps go in OnShown, which runs however it was shown.

#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"

namespace game {

class PanelIngame;

class Popup : public zq::Behaviour {
public:
    void Show();
    void Hide();
    bool IsShown() const;

    void OnEnable() override;
    void OnDisable() override;

    // "Hide" is what a close control of the layout binds to.
    template <class B>
    static void Describe(B& b) {
        b.Method("Hide", &Popup::Hide);
    }

protected:
    // The in-game panel of the running controller, or null.
    static PanelIngame* Panel();

    // "win", "lose", "rescue", "level" or "rate".
    virtual const char* PopupName() const = 0;
    virtual void OnShown() {}
    virtual void OnHidden() {}

private:
    bool m_TracedShown = false;
};

}  // namespace game
