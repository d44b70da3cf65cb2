#pragma once
// `zavo story-map [-o map.html | map.svg]`: every level there is, as its situations with their
// option cards, which option is right and what each leads to (pass; a failure with the rescue
// offered; a lose), and how long the level lasts on its right path. Nothing of it is written by
// hand: the levels and the cards come from the assets, the rest from playing each level headless,
// one run per option to find out, each run ending at its first failure.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/Options.h"

namespace app {

struct StoryOption {
    int option = 0;
    std::string sprite;
    // "pass", "rescue" (a failure, the rescue offered), "lose", "restart" (the level built anew
    // before any result: level 7's "start over"); empty: not found out
    std::string outcome;
    std::vector<std::string> happenings;  // the triggers it set off up to its result ("Dog: BreakRope")
};

struct StorySituation {
    int situation = 0;
    double optionsAt = -1;  // seconds of play from the start tap on the right path; -1 unknown
    std::vector<StoryOption> options;
    int Right() const;  // the option that passes; 0 when none is known
};

struct StoryLevel {
    int level = 0;
    std::vector<StorySituation> situations;
    double rightPathSeconds = -1;  // from the start tap to the win popup; -1 when never won
    int runs = 0;
    std::string problem;  // why the level could not be mapped whole, if it could not
};

// Plays level `level` (assets/Levels/Level_N.json exists) as often as it takes to learn every
// option's outcome; `o` gives the assets and services.
StoryLevel ExploreLevel(int level, const Options& o);

// The map as an SVG document, and as a page holding it.
std::string StoryMapSvg(const std::vector<StoryLevel>& levels, const std::filesystem::path& assetsDir);
std::string StoryMapPage(const std::vector<StoryLevel>& levels, const std::filesystem::path& assetsDir);

// The command: arguments after "story-map". Exit status 0; 1 when a level could not be mapped
// whole (the map is written all the same); 2 for a bad command line.
int RunStoryMap(int argc, char** argv);

}  // namespace app
