/*
 * Turns the command line into an Options record, and holds the help text that describes the same
 * options to the player. ParseOptions walks the arguments once, left to right: a flag sets a
 * field, an option with a value consumes the argument after it, and numbers pass through the
 * strict readers below before their ranges are checked. Rules that involve two options are tested
 * after the walk, so the order in which they were typed does not matter. The first problem ends
 * the parsing with one message in the caller's error string. Nothing here opens a file or tests
 * that a path exists.
 */
#include "app/Options.h"

#include <charconv>
#include <cstring>

#include "engine/core/Number.h"

namespace app {

// One raw string literal, shown with its line breaks and spaces exactly as typed, and ending at
// the first closing parenthesis followed by a double quote, so that pair cannot appear in the
// text. Defaults and ranges are written out by hand: the 1-15 of --levels also stands in the
// checks of ParseOptions and in the defaults of Options, and all have to change together.
const char* Usage() {
    return R"(zavo - Zavo Quorvane, a story of choices

usage:
  zavo                                   play in a window
  zavo --headless [options]              play without a window, at full speed
  zavo --check-assets                    validate every asset file and list the problems
  zavo timeline TRACE [-o PAGE.html]     a run's trace as a web page: a lane per actor, interface,
                                         camera and adverts, the situations marked
  zavo story-map [-o MAP.html|MAP.svg]   every level's situations, options and outcomes, found out
                                         by playing each level headless
  zavo new-level N [--source DIR]        begin level N in a source checkout: its script folder,
                                         template, pictures and scenario, then what to edit next

headless options:
  --script FILE          play the actions of FILE (see README: tap, tap-at, wait, until, key, service)
  --autoplay MODE        play by itself: right, wrong or random
  --monkey N             N sessions of a player who taps anywhere, checking invariants every frame
                         (--script, --autoplay and --monkey: one of them at a time)
  --seed N               seed of autoplay, monkey, the service stand-ins and the game's own draws
                         (default 1; a window without it draws the game's from the clock)
  --levels A-B           levels to autoplay (default 1-15)
  --seconds S            stop after S seconds of device time
  --trace FILE           write the trace as JSON Lines

common options:
  --data-dir DIR         where stored settings live (default $XDG_DATA_HOME/zavo-quorvane)
  --assets DIR           asset folder (default: the project's assets/)
  --services FILE        configuration of the service stand-ins (default assets/Config/services.json)
  --level RESOURCE       build that level template in place of the selected level (Levels/Level_Template)
  --progress N           start as a player who has passed N levels (raises the stored progress to N)
  --situation N          play starts at situation N of the level (--level, --progress or the selected
                         one), the ones before it passed: the hero, camera and dots as they leave them
  --screenshot FILE      window mode: run --seconds S (default 1) and write a PNG of the last frame
  --shots DIR            window mode, with --autoplay or --script: a PNG of every choice, result, failure
                         and win in DIR, each checked for what a player must not see (DIR/checks.jsonl)
  --shots-lenient KINDS  with --shots: problems of these kinds (hidden, sight, state, small, card, frame; a comma between)
                         are reported without failing the series
  --shots-known FILE     with --shots: problems the story itself sets up, one per line (picture, actor,
                         why), counted apart without failing the series (tests/levels/known-shot-problems.txt)
  --overlay              window mode: the developer overlay (animator states, markers); F3 toggles it
  --window WxH           window mode: a window of W x H points (the game letterboxes itself into it)
  --fullscreen           window mode: fill the screen (F11 switches back and forth)
  --watch                window mode: rebuild the level being played when one of its files changes on
                         disk; a file with a problem is shown on screen until it is fixed
  --record FILE          window mode: write the session as a headless script that replays it exactly
                         (zavo --headless --script FILE plays it again, trace for trace)
  --verbose              echo log lines to standard error
  --version              the game's version
  --help                 this text

environment:
  ZQ_ASSETS=DIR          the asset folder, as --assets (which wins)
  ZQ_SOFTWARE_RENDERER=1 window mode: SDL's software renderer even where a faster one exists
  ZQ_EMOJI_FONT=FILE     the colour emoji font the pictures are drawn from (default: Debian's Noto)
  XDG_DATA_HOME          stored settings go to $XDG_DATA_HOME/zavo-quorvane unless --data-dir is given

exit status: 0 done, 1 failure, 2 bad script, command line or asset files, 3 an `until` ran out of time
)";
}

namespace {
// True only when the whole text is one decimal number that fits an int. from_chars stops at the
// first character it cannot use, so "12px" reads 12 but leaves p short of the end and is refused.
// Empty text, leading spaces, "+5" and a number too large for an int are refused as well. The text
// must not be null.
bool ToInt(const char* s, int& out) {
    const char* end = s + std::strlen(s);
    auto [p, ec] = std::from_chars(s, end, out);
    return ec == std::errc() && p == end;
}
bool ToDouble(const char* s, double& out) { return zq::ParseDouble(s, out); }
}  // namespace

const char* Version() { return ZQ_VERSION_STRING; }

// Splits at the first small x: "540x960" gives "540" and "960". "540x960x2" fails because its
// second part, "960x2", is not a whole number, and "x960" fails on its empty first part.
bool ParseWindowSize(const char* text, int& width, int& height) {
    const std::string s = text;
    const auto x = s.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!ToInt(s.substr(0, x).c_str(), w) || !ToInt(s.substr(x + 1).c_str(), h)) return false;
    if (w < 90 || h < 160 || w > 8192 || h > 8192) return false;
    // The results are written only once every check has passed, so refused text leaves the
    // caller's width and height as they were.
    width = w;
    height = h;
    return true;
}

// Starts at 1 because argv[0] is the program's own name. When an option is repeated the later
// value replaces the earlier: "--seed 3 --seed 5" leaves 5. After a false return the record keeps
// whatever was set before the problem, so it should not be used.
bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char*& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            // Moving the loop's own index keeps the value from being read as an option in the next
            // round. The argument is taken whatever it looks like, so "--progress -1" reaches the
            // range check below and is refused there.
            out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        // Help and version only set a flag and the walk goes on, so a bad option later in the line
        // still makes the whole line fail.
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--verbose") o.verbose = true;
        else if (a == "--version") o.version = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--watch") o.watch = true;
        else if (a == "--window") {
            if (!value(v)) return false;
            if (!ParseWindowSize(v, o.windowWidth, o.windowHeight)) {
                error = "--window takes WIDTHxHEIGHT from 90x160 to 8192x8192, such as 540x960";
                return false;
            }
        } else if (a == "--overlay") o.overlay = true;
        else if (a == "--check-assets") o.checkAssets = true;
        else if (a == "--script") {
            if (!value(v)) return false;
            o.script = v;
        } else if (a == "--trace") {
            if (!value(v)) return false;
            o.trace = v;
        } else if (a == "--data-dir") {
            if (!value(v)) return false;
            o.dataDir = v;
        } else if (a == "--assets") {
            if (!value(v)) return false;
            o.assetsDir = v;
        } else if (a == "--services") {
            if (!value(v)) return false;
            o.services = v;
        } else if (a == "--level") {
            if (!value(v)) return false;
            o.level = v;
        } else if (a == "--screenshot") {
            if (!value(v)) return false;
            o.screenshot = v;
        } else if (a == "--shots") {
            if (!value(v)) return false;
            o.shots = v;
        } else if (a == "--shots-lenient") {
            if (!value(v)) return false;
            o.shotsLenient = v;
        } else if (a == "--shots-known") {
            if (!value(v)) return false;
            o.shotsKnown = v;
        } else if (a == "--record") {
            if (!value(v)) return false;
            o.record = v;
        } else if (a == "--autoplay") {
            if (!value(v)) return false;
            o.autoplay = v;
            if (o.autoplay != "right" && o.autoplay != "wrong" && o.autoplay != "random") {
                error = "--autoplay takes right, wrong or random";
                return false;
            }
        } else if (a == "--seconds") {
            double s;
            if (!value(v) || !ToDouble(v, s) || !(s >= 0 && s <= 86400)) {
                error = "--seconds takes a number of seconds, at most a day";
                return false;
            }
            o.seconds = s;
        } else if (a == "--seed") {
            int s;
            if (!value(v) || !ToInt(v, s) || s < 0) {
                error = "--seed takes a whole number";
                return false;
            }
            // Read as an int and already known not to be negative, so the cast keeps the number;
            // the largest seed accepted is the largest int.
            o.seed = static_cast<unsigned>(s);
            o.seedGiven = true;
        } else if (a == "--progress") {
            if (!value(v) || !ToInt(v, o.progress) || o.progress < 0 || o.progress > 15) {
                error = "--progress takes a number of passed levels from 0 to 15";
                return false;
            }
        } else if (a == "--situation") {
            if (!value(v)) return false;
            // Counted from 1, which leaves the default 0 to mean that the option was not given.
            if (!ToInt(v, o.situation) || o.situation < 1) {
                error = "--situation takes the number of a situation of the level, from 1";
                return false;
            }
        } else if (a == "--monkey") {
            if (!value(v) || !ToInt(v, o.monkey) || o.monkey < 1) {
                error = "--monkey takes a number of sessions";
                return false;
            }
        } else if (a == "--levels") {
            if (!value(v)) return false;
            std::string r = v;
            auto dash = r.find('-');
            int from, to;
            // A single number stands for a range of one level: "5" becomes 5 to 5.
            if (dash == std::string::npos) {
                if (!ToInt(r.c_str(), from)) {
                    error = "--levels takes A-B";
                    return false;
                }
                to = from;
            } else if (!ToInt(r.substr(0, dash).c_str(), from) || !ToInt(r.substr(dash + 1).c_str(), to)) {
                error = "--levels takes A-B";
                return false;
            }
            // Also catches what the split lets through: "3--7" is cut at the first dash into 3 and
            // -7, and fails because 3 is greater than -7.
            if (from < 1 || to > 15 || from > to) {
                error = "--levels takes A-B within 1-15";
                return false;
            }
            o.levelFrom = from;
            o.levelTo = to;
            // Tells a typed "1-15" apart from the same default range.
            o.levelsGiven = true;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    // Each of these decides what the player does; a second one would be silently ignored.
    const int drivers = !o.script.empty() + !o.autoplay.empty() + (o.monkey > 0);
    if (drivers > 1) {
        error = "--script, --autoplay and --monkey each play the game by themselves; give one of them";
        return false;
    }
    // A width above 0 means --window was given, since accepted widths start at 90. With both
    // options present the message names --fullscreen.
    if (o.headless && (o.fullscreen || o.windowWidth > 0)) {
        error = std::string(o.fullscreen ? "--fullscreen" : "--window") + " shapes the window: leave out --headless";
        return false;
    }
    if (o.watch && o.headless) {
        error = "--watch rebuilds the level shown in a window; headless play never watches: leave out --headless";
        return false;
    }
    // Refuses situation 1 as well, unlike the two checks after it, which let 1 pass because it is
    // the level's ordinary start.
    if (o.situation > 0 && o.monkey > 0) {
        error = "--situation starts one level part-way: the monkey plays whole sessions, leave one of them out";
        return false;
    }
    if (o.situation > 1 && o.autoplay == "wrong") {
        error = "--autoplay wrong loses every level in its first situation: leave out --situation";
        return false;
    }
    if (o.situation > 1 && !o.record.empty()) {
        error = "--record writes down a session from a level's start: leave out --situation";
        return false;
    }
    if (!o.record.empty() && o.headless) {
        error = "--record writes down a window session: leave out --headless";
        return false;
    }
    return true;
}

}  // namespace app
