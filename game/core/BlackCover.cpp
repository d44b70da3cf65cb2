/*
 * Switches the in-game panel's black cover and wraps an action in it: the action runs after the
 * hold, before the cover is told to leave.
 */
#include "game/core/BlackCover.h"

#include "game/common/Yielders.h"
#include "game/core/Situation.h"
#include "game/ui/PanelIngame.h"

namespace game {

void ShowBlackCover(bool isShow) {
    if (PanelIngame* panel = Situation::Panel()) panel->ShowBlackPanel(isShow);
}

zq::Routine coBlackCut(float holdSeconds, std::function<void()> act) {
    ShowBlackCover(true);
    co_await Yielders::Get(holdSeconds);
    if (act) act();
    ShowBlackCover(false);
}

}  // namespace game
