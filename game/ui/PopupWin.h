#pragma once
// The win popup: the winning figure and the next control, which fades to black, builds the newly
// selected level (not started: the tap-to-start prompt comes up) and lifts the black. Leaving it
// forces an interstitial when none was shown after the level's last situation.
//
// The rate offer is checked by the popup's opening animation: an animator on the popup's own
// object (listed before the popup, so that it is ready when the popup shows) plays its "Open"
// state each time the popup is shown, and that state's event calls CheckShowRate.

#include "engine/routine/Routine.h"
#include "game/ui/PopupFigure.h"

namespace game {

class PopupWin : public PopupFigure {
public:
    void OnNext();
    void CheckShowRate();
    zq::Routine coWaitingNext();

    template <class B>
    static void Describe(B& b) {
        PopupFigure::Describe(b);
        b.Method("OnNext", &PopupWin::OnNext);
        b.Method("CheckShowRate", &PopupWin::CheckShowRate);
    }

protected:
    const char* PopupName() const override { return "win"; }
    void OnShown() override;

private:
    bool m_IsLeaving = false;  // the next control was taken; a second tap does nothing
};

}  // namespace game
