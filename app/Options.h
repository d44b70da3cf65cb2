#pragma once
// Command line of the `zavo` executable.

#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Options {
    bool help = false;
    bool headless = false;
    bool verbose = false;
    bool checkAssets = false;
    bool version = false;
    bool overlay = false;                   // --overlay: the developer overlay from the start (F3 toggles it)
    bool fullscreen = false;                // --fullscreen: the window fills the screen (F11 toggles it)
    bool watch = false;                     // --watch: the window rebuilds the level when its files change
    int windowWidth = 0, windowHeight = 0;  // --window WxH, in window points; 0: the window's own choice
    std::string shots;                      // --shots DIR: window screenshots of every choice, failure and win, checked
    std::string shotsKnown;                 // --shots-known FILE: problems the story sets up, each with why
    std::string shotsLenient;               // --shots-lenient KINDS: problems of these kinds are reported, not failed
    std::string script, trace, dataDir, assetsDir, services, level, screenshot;
    std::optional<double> seconds;
    std::string autoplay;  // right | wrong | random
    int levelFrom = 1, levelTo = 15;
    bool levelsGiven = false;
    unsigned seed = 1;
    bool seedGiven = false;  // the window draws a fresh game seed from the clock unless given
    int monkey = 0;
    int progress = -1;   // --progress N: start as a player who has passed N levels
    int situation = 0;   // --situation N: play starts at situation N of the level built (0: its first)
    std::string record;  // --record FILE: the window session written as a headless script
    // Set by a script's set-up lines or by a recording, not on the command line: the game's own
    // seed apart from --seed, and the whole service configuration as JSON text in place of a file.
    std::optional<uint64_t> gameSeed;
    std::string servicesJson;
};

// Fills `out`; on a bad command line returns false with the reason in `error`.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
const char* Usage();
// "WIDTHxHEIGHT" within the sizes a window can take (90x160 to 8192x8192).
bool ParseWindowSize(const char* text, int& width, int& height);
// The game's version, set once for the whole build.
const char* Version();

}  // namespace app
