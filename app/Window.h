#pragma once
// Window mode of `zavo`: the game drawn in a desktop window, played with mouse, touch and keys,
// with sound.
//
//   zavo                                            play until the window is closed
//   zavo --screenshot FILE [--seconds S] [--script FILE]
//                                                   play the script, then S more seconds (default
//                                                   1) as fast as the machine allows, and write
//                                                   the last frame as a PNG
//
//   zavo --watch [--level RESOURCE] [--situation N]
//                                                   play, and rebuild the level from disk when one
//                                                   of its files changes (app/WatchedPlay.h)
//
// A script (the headless format) and --autoplay also run in a visible window, at the speed of a
// real device; the window stays open afterwards for the player. The script's taps and keys are
// pushed into SDL's event queue, so they reach the game the way a mouse click does. --trace
// writes the trace as in headless mode.
//
// --window WxH sets the window's size (screenshots are 540x960 otherwise; ZQ_WINDOW_SIZE=WxH is
// the same for scripts that cannot change the command line), ZQ_SOFTWARE_RENDERER=1 keeps to
// SDL's software renderer.

#include "app/Options.h"

namespace app {

int RunWindow(const Options& options);

}  // namespace app
