#pragma once
// `zavo timeline TRACE [-o run.html]`: a run's trace as one self-contained web page. A time axis
// (play time: the game's frames, sixty a second) and one lane per actor (its animator states,
// walks with their names, triggers, booleans and skins), one for the interface (the options shown
// with their pictures, taps, results, popups), one for the camera, one for adverts and one for
// the store and the services; the situations of each level are marked across every lane and
// hovering any event shows its fields. Nothing is fetched: the page holds its data and script.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/log/Trace.h"

namespace app {

// The events of a trace file, one JSON object a line. A line that is no event (not JSON, nested too
// deep, over a megabyte, a frame that is not a whole number) is left out and counted in
// `warning`, and so is a last line cut off mid-way (a run that was killed); a file with no event
// at all is an error.
bool ReadTrace(const std::filesystem::path& file, std::vector<zq::Json>& events, std::string& error,
               std::string& warning);

// The page for `events`; `title` heads it, the option cards are drawn from `assetsDir`/Sprites.
std::string TimelinePage(const std::vector<zq::Json>& events, const std::string& title,
                         const std::filesystem::path& assetsDir);

// The command: arguments after "timeline". Exit status 0, or 2 for a bad command line or trace.
int RunTimeline(int argc, char** argv);

}  // namespace app
