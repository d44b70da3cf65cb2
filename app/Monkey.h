#pragma once
// The monkey: sessions of a player who taps anywhere — controls and empty screen, during walks,
// popups and fades, sometimes twice in one frame — waits at random, presses the player keys and
// meets random advert outcomes, while the game's invariants are checked after every frame. The
// first violation stops the run with the seed, the session and the frame, so it replays exactly.

#include "app/Options.h"

namespace app {

int RunMonkey(const Options& options);

}  // namespace app
