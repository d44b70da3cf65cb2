#pragma once
// The window with --watch: the player's own game, rebuilt when a file of the level being played
// changes on disk.
//
// The level's files (app/LevelFiles.h) are looked at a few times a second beside the game. A
// change is checked first, the files read afresh as --check-assets reads them. When every file is
// good, the game is built anew from disk (every scene, interface part, actor, animator and
// picture), at the level and situation being played (as --situation starts it: behind "tap to
// start", the situations before it passed); the trace says "watch.rebuilt" {files}, and the new run's
// events follow (its frames counted from 0 again). When a file has a problem, the game plays on
// as it was, the problems are shown over it (file, JSON path, message) and the trace says
// "watch.problems" {files, problems: [{file, path, message}]}, until a change makes them good.
//
// ZQ_WATCH_FRAMES=DIR writes the first frame shown of each level built and of each problem shown as
// DIR/N.png and DIR/N.txt, counted from 1: the text lists every picture of the world drawn
// ("picture PATH X Y W H", window pixels) and every text written ("text ..."), for tests.

#include <fstream>

#include "app/Options.h"
#include "engine/platform/sdl/SdlWindow.h"

namespace app {

// Plays until the window is closed (or --seconds of play have passed in one build); the exit status.
int PlayWatched(const Options& options, zq::SdlWindow& window, std::ofstream& traceFile);

}  // namespace app
