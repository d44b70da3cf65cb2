#pragma once
// The lose popup: the losing figure for 2 seconds of game time, then an interstitial if the pacing
// allows, a second of black, and the same level built anew (with a fresh rescue allowance) behind
// the tap-to-start prompt. It has no controls.

#include "engine/routine/Routine.h"
#include "game/ui/PopupFigure.h"

namespace game {

class PopupLose : public PopupFigure {
public:
    float m_LoseTime = 3;  // seconds left before the restart; 2 each time the popup is shown

    zq::Routine coRestart();

    void OnFrame() override;

protected:
    const char* PopupName() const override { return "lose"; }
    void OnShown() override;
};

}  // namespace game
