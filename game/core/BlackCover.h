#pragma once
// The black cover of the in-game panel, for cuts: the screen fades to black, the scene changes
// behind it, and it fades back.
//
//     co_await coBlackCut(1, [&] { hero->SetPosition(outside); ... });

#include <functional>

#include "engine/routine/Routine.h"

namespace game {

// Fades the cover in or out; nothing outside a game scene.
void ShowBlackCover(bool isShow);

// Cover on, `holdSeconds` of game time, `act()`, cover off.
zq::Routine coBlackCut(float holdSeconds, std::function<void()> act);

}  // namespace game
