/*
 * Makes the starting files of a new level by copying the checkout's template level and renaming
 * what is in it. RunNewLevel reads the command line, finds the checkout and refuses a level of
 * which anything exists; MakeNewLevel then builds each file as text in memory and leaves the disk
 * alone. The texts are written to a staging folder, from which MoveIntoPlace renames them to where
 * they belong, undoing its moves if one fails. Renaming works on the text and not on parsed JSON,
 * so the layout of the templates survives; JSON is parsed only to read names and to check results.
 */
#include "app/NewLevel.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

#include "engine/log/Trace.h"
#include "game/core/IngameManager.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// These paths are joined to the checkout's folder and also printed in messages. They must stay
// relative: joining an absolute path with `/` would drop the checkout in front of it.
constexpr const char* kScriptTemplate = "game/levels/template";
constexpr const char* kLevelTemplate = "assets/Levels/Level_Template.json";
constexpr const char* kSpriteTemplate = "assets/Sprites/Template.json";
constexpr const char* kAnimatorTemplate = "assets/Animators/Level_Template";
constexpr int kLastNumber = 99;  // the script folder's number has two digits

constexpr const char* kUsage =
    "usage: zavo new-level N [--source DIR]\n"
    "  writes level N's files in the source checkout DIR (default: the working directory's checkout,\n"
    "  else the one this zavo was built in) and prints what to edit next; N is 1 to 99\n";

// Script folders and scenarios are padded while type and asset names are not: level 7 has level_07
// but Level_7.
std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The level's files and folders as they are moved into place, in this order: the scenario last.
std::vector<fs::path> Roots(int n) {
    // Each path MakeNewLevel produces must lie at or under one of these roots. Only the roots are
    // moved out of staging, so a file elsewhere would be deleted with the staging folder. The same
    // list decides whether the level exists already.
    const std::string level = "Level_" + std::to_string(n);
    return {fs::path("game/levels/level_" + TwoDigits(n)), fs::path("assets/Levels/" + level + ".json"),
            fs::path("assets/Animators/" + level), fs::path("assets/Sprites/" + level + ".json"),
            fs::path("tests/levels/level_" + TwoDigits(n) + ".script")};
}

// Looks at the entry itself without following a link, so a dangling symbolic link counts as
// existing and is not overwritten.
bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// Binary mode keeps the line ends as they are in the template. An empty file gives an empty text
// and true: inserting nothing sets the fail state of `s`, not the bad state of `in` that is tested
// at the end.
bool ReadText(const fs::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return !in.bad();
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    // The search goes on behind the inserted text, so a replacement that contains `from` is not
    // replaced again. `from` must not be empty, since an empty string is found everywhere and the
    // loop would not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The string as JSON writes it, with its quotes. Searching for this form matches whole strings
// only, so "opt_1" is not found inside "opt_1a".
std::string Quoted(const std::string& s) { return zq::Json(s).dump(); }

// The value of the first "//" member, the file's own comment, replaced.
bool ReplaceFirstComment(std::string& text, const std::string& comment) {
    // Steps over the four characters of the key, then finds the colon and the opening quote of the
    // value. The text is left as it was when any of them is missing.
    const size_t key = text.find("\"//\"");
    if (key == std::string::npos) return false;
    const size_t colon = text.find(':', key + 4);
    const size_t open = colon == std::string::npos ? colon : text.find('"', colon);
    if (open == std::string::npos) return false;
    // Looks for the closing quote, skipping the character after each backslash so that an escaped
    // quote does not end the string too early.
    size_t close = open + 1;
    for (; close < text.size() && text[close] != '"'; ++close)
        if (text[close] == '\\') ++close;
    if (close >= text.size()) return false;
    text.replace(open, close + 1 - open, Quoted(comment));
    return true;
}

// The value of the first member `key` replaced by `value`, when it is a number.
void SetFirstNumber(std::string& text, const std::string& key, const std::string& value) {
    // For m_LevelID and 16, `"m_LevelID": 0,` becomes `"m_LevelID": 16,`: the search for the colon
    // starts behind the key and its two quotes, and the run of number characters after it is what
    // gets replaced. A value of another kind gives an empty run and stays.
    const size_t at = text.find(Quoted(key));
    if (at == std::string::npos) return;
    size_t from = text.find_first_not_of(" \t\r\n", at + key.size() + 2);
    if (from == std::string::npos || text[from] != ':') return;
    from = text.find_first_not_of(" \t\r\n", from + 1);
    if (from == std::string::npos) return;
    const size_t to = text.find_first_not_of("-+.0123456789eE", from);
    if (to != from && to != std::string::npos) text.replace(from, to - from, value);
}

// "opt_template_1a" -> "l16_opt_1a", "prop_crate" -> "l16_prop_crate".
std::string LevelSpriteName(const std::string& name, int n) {
    return "l" + std::to_string(n) + "_" + ReplaceAll(ReplaceAll(name, "_template", ""), "template_", "");
}

// What a copy must not hold any more once renamed: a name of the template.
std::optional<std::string> TemplateNameLeft(const std::string& text) {
    // The search is case-sensitive, so the capital and small spellings are listed apart. The first
    // hit in the order of this list is returned, whatever its place in the text, so the longer
    // names come before the fragments.
    for (const char* name : {"Level_Template", "Situation_Template", "levels/template", "_template", "template_"})
        if (text.find(name) != std::string::npos) return name;
    return std::nullopt;
}

std::optional<zq::Json> ParseJson(const std::string& text) {
    // With exceptions turned off, bad input comes back as a discarded value, which is turned into
    // an empty optional here.
    zq::Json j = zq::Json::parse(text, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

// All three must be there, so a different CMake project above the working directory is not
// mistaken for the game.
bool IsCheckout(const fs::path& dir) {
    return Exists(dir / "CMakeLists.txt") && Exists(dir / kScriptTemplate) && Exists(dir / kLevelTemplate);
}

// The checkout holding `dir` (itself or a folder above it).
std::optional<fs::path> CheckoutAbove(fs::path dir) {
    std::error_code ec;
    dir = fs::weakly_canonical(dir, ec);
    if (ec) return std::nullopt;
    for (;; dir = dir.parent_path()) {
        if (IsCheckout(dir)) return dir;
        // The root folder is its own parent, which ends the climb when no checkout was found.
        if (dir == dir.parent_path()) return std::nullopt;
    }
}

bool ParseNumber(const std::string& s, int& n) {
    // At most two characters are let through, so the conversion below cannot overflow. A leading
    // zero is refused, which rules out both "0" and "07".
    if (s.empty() || s.size() > 2 || s[0] == '0') return false;
    if (!std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    n = std::stoi(s);
    return n >= 1 && n <= kLastNumber;
}

std::string Scenario(int n) {
    // The scenario goes no further than the first option cards, as the right and wrong answers of
    // the new story are not known yet.
    const std::string number = std::to_string(n);
    return "# zavo: --level Levels/Level_" + number + "\n" + "# Level " + number +
           ", played as a player would. Say here what each attempt does: every wrong option\n"
           "# with its failure (and the rescue, from the second situation on), then the right path to the win.\n"
           "until level.built within 10\n"
           "wait 0.5\n"
           "tap TapToStart\n"
           "until options.shown situation=1 within 10\n";
}

// Moves the staged files into place, all or none.
bool MoveIntoPlace(const fs::path& source, const fs::path& staging, const std::vector<fs::path>& roots,
                   std::string& error) {
    // Both lists record what was really done, in order, so that a failure undoes exactly that and
    // leaves folders that stood before alone.
    std::vector<fs::path> moved, made;
    std::error_code ec;
    for (const fs::path& root : roots) {
        // A root can be absent: a template without animator files yields no animator folder to
        // move.
        if (!Exists(staging / root)) continue;
        // The folders above it that are not there yet, outermost first.
        std::vector<fs::path> missing;
        for (fs::path up = (source / root).parent_path(); !Exists(up); up = up.parent_path()) missing.push_back(up);
        std::reverse(missing.begin(), missing.end());
        // Outermost first, because create_directory makes a single level and needs the parent to
        // exist.
        for (const fs::path& dir : missing) {
            if (!fs::create_directory(dir, ec)) break;
            made.push_back(dir);
        }
        // Renaming a folder moves everything in it in one step. The targets were found free
        // beforehand by RunNewLevel; this function does not look again.
        if (!ec) fs::rename(staging / root, source / root, ec);
        if (ec) {
            error = "cannot write " + root.generic_string() + ": " + ec.message();
            break;
        }
        moved.push_back(root);
    }
    if (error.empty()) return true;
    // The undo runs backwards: files leave first, then folders from the innermost out, as remove
    // takes only empty ones. Its own errors are ignored, so `error` keeps the first cause.
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) fs::rename(source / *it, staging / *it, ec);
    for (auto it = made.rbegin(); it != made.rend(); ++it) fs::remove(*it, ec);
    return false;
}

}  // namespace

// Reads the templates and fills `files` with paths relative to the checkout. The list grows as the
// work goes on, so after a false return it may hold part of a level and must not be written;
// `error` then says why.
bool MakeNewLevel(const fs::path& source, int n, std::vector<NewLevelFile>& files, std::string& error) {
    const std::string number = std::to_string(n);
    const std::string level = "Level_" + number;
    const std::string folder = "game/levels/level_" + TwoDigits(n) + "/";
    files.clear();
    auto read = [&](const fs::path& rel, std::string& text) {
        if (ReadText(source / rel, text)) return true;
        error = "cannot read " + rel.generic_string();
        return false;
    };

    // The pictures: every placeholder of the template under a name of the level.
    std::string spriteText;
    if (!read(kSpriteTemplate, spriteText)) return false;
    const auto spriteJson = ParseJson(spriteText);
    if (!spriteJson || !spriteJson->contains("sprites") || !(*spriteJson)["sprites"].is_object()) {
        error = std::string(kSpriteTemplate) + " has no \"sprites\" object";
        return false;
    }
    std::vector<std::pair<std::string, std::string>> sprites;
    // Both sides keep their quotes, so a replacement needs the whole name to match. For level 16,
    // "opt_template_1a" becomes "l16_opt_1a" wherever that exact string stands, in the level's
    // file as well as in the sprite file.
    for (const auto& [name, description] : (*spriteJson)["sprites"].items())
        sprites.emplace_back(Quoted(name), Quoted(LevelSpriteName(name, n)));
    auto renameSprites = [&](std::string text) {
        for (const auto& [from, to] : sprites) text = ReplaceAll(text, from, to);
        return text;
    };

    // The level's template: its own types (one situation type per situation, in order), number,
    // animator extension and pictures.
    std::string levelText;
    if (!read(kLevelTemplate, levelText)) return false;
    const std::string situationType = Quoted("Situation_Template");
    // Counts the situations while naming them in the order they stand in the text: the first in
    // level 16 becomes Situation_16_1, the next Situation_16_2. The count later sets how many
    // script pairs are made, so types and sources agree.
    int situations = 0;
    for (size_t at = levelText.find(situationType); at != std::string::npos; at = levelText.find(situationType, at)) {
        const std::string name = Quoted("Situation_" + number + "_" + std::to_string(++situations));
        levelText.replace(at, situationType.size(), name);
        at += name.size();
    }
    levelText = renameSprites(ReplaceAll(levelText, "Level_Template", level));
    SetFirstNumber(levelText, "m_LevelID", number);
    ReplaceFirstComment(levelText, "Level " + number +
                                       ": say here what the level is about, its place, its people and what the hero "
                                       "is after. Its situations are Situation1 to Situation" +
                                       std::to_string(situations) + ", each with its start position and option cards.");
    const auto levelJson = ParseJson(levelText);
    // Proves on the parsed result that the text edits landed where they should, since the
    // replacements report nothing when they find no match. The fallback -1 makes a missing
    // m_LevelID fail the comparison.
    const bool levelRenamed = levelJson && levelJson->value("name", "") == level &&
                              (*levelJson)["behaviours"].is_array() && !(*levelJson)["behaviours"].empty() &&
                              (*levelJson)["behaviours"][0].value("type", "") == level &&
                              (*levelJson)["behaviours"][0].value("m_LevelID", -1) == n;
    if (situations == 0 || !levelRenamed) {
        error = std::string(kLevelTemplate) +
                " no longer has what a new level is made from: a root named Level_Template whose first behaviour "
                "is of that type with \"m_LevelID\": 0, and situations of type Situation_Template";
        return false;
    }
    files.push_back({"assets/Levels/" + level + ".json", levelText});

    // The script folder: the level pair under the level's name, the situation pair once per situation.
    std::error_code ec;
    // The order of a directory listing is unspecified, so the names are sorted to give the same
    // list on each run. A folder that cannot be opened leaves the list empty and ends in the
    // missing pair error below.
    std::vector<fs::path> scripts;
    for (const auto& entry : fs::directory_iterator(source / kScriptTemplate, ec))
        if (entry.is_regular_file()) scripts.push_back(entry.path().filename());
    std::sort(scripts.begin(), scripts.end());
    auto rename = [&](std::string text, const std::string& situation) {
        text = ReplaceAll(text, "game/levels/template/", folder);
        // A level script is copied with an empty `situation`, so a mention of Situation_Template
        // in it stays and is refused by the final check: there is no single situation it could
        // stand for.
        if (!situation.empty()) text = ReplaceAll(text, "Situation_Template", situation);
        return ReplaceAll(text, "Level_Template", level);
    };
    bool situationPair = false;
    for (const fs::path& name : scripts) {
        std::string text;
        if (!read(fs::path(kScriptTemplate) / name, text)) return false;
        const bool perSituation = name.string().starts_with("Situation_Template");
        situationPair = situationPair || perSituation;
        // With three situations in level 16, Situation_Template.cpp is added as
        // Situation_16_1.cpp, Situation_16_2.cpp and Situation_16_3.cpp, while a file of the level
        // itself is added once.
        for (int m = 1; m <= (perSituation ? situations : 1); ++m) {
            const std::string situation = perSituation ? "Situation_" + number + "_" + std::to_string(m) : "";
            files.push_back({folder + rename(name.string(), situation), rename(text, situation)});
        }
    }
    if (!situationPair) {
        error = std::string(kScriptTemplate) + " has no Situation_Template pair";
        return false;
    }

    // The hero's (and any other kind's) animator extension.
    for (const auto& entry : fs::directory_iterator(source / kAnimatorTemplate, ec)) {
        // Only the JSON files directly in the folder are copied, under their own file names; the
        // level's name is in the folder.
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        std::string text;
        if (!read(fs::path(kAnimatorTemplate) / entry.path().filename(), text)) return false;
        files.push_back({"assets/Animators/" + level + "/" + entry.path().filename().string(),
                         ReplaceAll(text, "Level_Template", level)});
    }

    // Must use the same pairs as the level's file, or the level would name pictures that its
    // sprite file does not describe.
    spriteText = renameSprites(spriteText);
    ReplaceFirstComment(spriteText, "Level " + number +
                                        "'s pictures: the option cards and props of the level template under the "
                                        "level's names (l" +
                                        number + "_...), to draw as the level's own.");
    files.push_back({"assets/Sprites/" + level + ".json", spriteText});
    files.push_back({"tests/levels/level_" + TwoDigits(n) + ".script", Scenario(n)});

    // The last gate before anything is written: each JSON text must still parse, and no text,
    // comments included, may keep a template name. Adding a new kind of name to the templates
    // needs a matching replacement above, or the command stops here.
    for (const NewLevelFile& f : files) {
        if (f.path.extension() == ".json" && !ParseJson(f.text)) {
            error = "the copy of a template for " + f.path.generic_string() + " is no JSON";
            return false;
        }
        if (auto left = TemplateNameLeft(f.text)) {
            error = f.path.generic_string() + " would still hold the template's name \"" + *left +
                    "\": its template has a name this command does not rename";
            return false;
        }
    }
    return true;
}

// Takes the arguments after the command's own name, as the loop starts at index 0. Returns 0 when
// done or when help was asked for, 2 for a wrong command line or no checkout, and 1 when the level
// exists or could not be made.
int RunNewLevel(int argc, char** argv) {
    std::optional<fs::path> source;
    std::string numberText;
    bool haveNumber = false;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // A --source without a folder after it fails this test and, starting with a dash, is
        // reported as unexpected. An empty argument is taken as the number, so that it is refused
        // by name below.
        if (a == "--source" && i + 1 < argc) {
            source = argv[++i];
        } else if (!haveNumber && (a.empty() || a[0] != '-')) {
            numberText = a;
            haveNumber = true;
        } else {
            std::fprintf(stderr, "zavo new-level: unexpected %s\n%s", a.c_str(), kUsage);
            return 2;
        }
    }
    int n = 0;
    if (!haveNumber || !ParseNumber(numberText, n)) {
        std::fprintf(stderr, "zavo new-level: %s%s%s is no level number: a whole number from 1 to %d\n%s",
                     haveNumber ? "\"" : "", haveNumber ? numberText.c_str() : "nothing", haveNumber ? "\"" : "",
                     kLastNumber, kUsage);
        return 2;
    }

    // The checkout: --source, else the one the working directory is in, else the one above this
    // program (a build tree inside its checkout).
    std::string from;
    if (source) {
        if (!IsCheckout(*source)) {
            std::fprintf(stderr, "zavo new-level: %s is no source checkout of the game (no %s or %s)\n",
                         source->string().c_str(), kScriptTemplate, kLevelTemplate);
            return 2;
        }
        from = "--source";
    } else {
        std::error_code ec;
        if ((source = CheckoutAbove(fs::current_path(ec)))) {
            from = "the working directory";
        } else if ((source = CheckoutAbove(fs::read_symlink("/proc/self/exe", ec).parent_path()))) {
            from = "the checkout this zavo was built in";
        } else {
            std::fprintf(stderr,
                         "zavo new-level: neither the working directory nor this program is in a source checkout "
                         "of the game; run it in one or give --source DIR\n");
            return 2;
        }
    }
    std::error_code ec;
    source = fs::weakly_canonical(*source, ec);

    // Collects each occupied path before giving up, so the user sees them together. This also
    // protects existing files, because a rename may silently replace its target.
    std::vector<std::string> there;
    for (const fs::path& root : Roots(n))
        if (Exists(*source / root)) there.push_back(root.generic_string());
    if (!there.empty()) {
        std::string list;
        for (const auto& p : there) list += "\n  " + p;
        std::fprintf(stderr, "zavo new-level: level %d exists in %s; nothing written:%s\n", n, source->string().c_str(),
                     list.c_str());
        return 1;
    }

    std::vector<NewLevelFile> files;
    std::string error;
    if (!MakeNewLevel(*source, n, files, error)) {
        std::fprintf(stderr, "zavo new-level: %s; nothing written\n", error.c_str());
        return 1;
    }

    // Everything is written in a staging folder first; a write that fails leaves nothing behind.
    const fs::path staging = *source / (".new-level-" + std::to_string(n));
    // Clears what an interrupted run may have left, which would otherwise be moved into place with
    // the new files. Staging lies inside the checkout because a rename cannot cross file systems.
    fs::remove_all(staging, ec);
    for (const NewLevelFile& f : files) {
        const fs::path file = staging / f.path;
        fs::create_directories(file.parent_path(), ec);
        std::ofstream out(file, std::ios::binary);
        out << f.text;
        // Closed before the test, so that a failure to flush the last bytes is noticed too.
        out.close();
        if (ec || !out) {
            error = "cannot write " + file.string() + (ec ? ": " + ec.message() : "");
            break;
        }
    }
    // On failure the moved files are back in staging or were never taken out, so the removal that
    // follows clears them in either case. After success it removes the parent folders left behind.
    if (error.empty()) MoveIntoPlace(*source, staging, Roots(n), error);
    fs::remove_all(staging, ec);
    if (!error.empty()) {
        std::fprintf(stderr, "zavo new-level: %s; nothing written\n", error.c_str());
        return 1;
    }

    const std::string number = std::to_string(n), level = "Level_" + number, nn = TwoDigits(n);
    // Counts the .cpp files alone, so that a header beside each does not count a situation twice.
    int situations = 0;
    for (const NewLevelFile& f : files)
        if (f.path.filename().string().starts_with("Situation_") && f.path.extension() == ".cpp") ++situations;
    std::printf("level %d written in %s (%s):\n", n, source->string().c_str(), from.c_str());
    const std::pair<std::string, std::string> written[] = {
        {"game/levels/level_" + nn + "/",
         level + " and Situation_" + number + "_1 to _" + std::to_string(situations) + ": the story's routines"},
        {"assets/Levels/" + level + ".json", "its objects: the hero, the actors, the situations and their cards"},
        {"assets/Animators/" + level + "/", "the hero's animations that differ in the level"},
        {"assets/Sprites/" + level + ".json", "its pictures, placeholders named l" + number + "_... to draw anew"},
        {"tests/levels/level_" + nn + ".script", "the level played as a player would, up to its first options"},
    };
    // The paths are padded to 31 columns to line up the descriptions; the longest, with a
    // two-digit level, has 28 characters.
    for (const auto& [path, what] : written) std::printf("  %-31s %s\n", path.c_str(), what.c_str());
    std::printf(
        "next:\n"
        "  1. Write the story: each situation's coStartingGame (ending in ShowOptions()) and\n"
        "     coExecutingOption1/2, a right one ending in `co_await PassAndMoveOn(opt, seconds);`, a wrong one\n"
        "     in ShowResult(opt, false); the level's objects, animations and pictures in its JSON files.\n"
        "  2. Build: make build (the new sources are found by their folder: there is no list to add them to).\n"
        "  3. Play it: zavo --watch --level Levels/%s (the window builds it anew as its files are saved),\n"
        "     --situation 2 or 3 to start there, or headless with its scenario (whose first line names the level):\n"
        "     zavo --headless --level Levels/%s --script tests/levels/level_%s.script --trace run.jsonl\n"
        "  4. zavo --check-assets names every fault of the new files by file and JSON path.\n"
        "  5. Write the scenario through every wrong option to the win: make test plays it (scenario.level_%s).\n",
        level.c_str(), level.c_str(), nn.c_str(), nn.c_str());
    // Such a level is written all the same; the note tells which places hold the range of levels
    // and must grow together before it can be chosen in the game.
    if (n > game::IngameManager::MAX_LEVEL)
        std::printf(
            "The level selection holds levels 1 to %d, so level %d is played with --level until it joins them:\n"
            "game::IngameManager::MAX_LEVEL, a LevelButton%d in assets/UI/PopupLevel.json (and its m_UILevelButtons),\n"
            "the monkey's controls (app/Monkey.cpp), the --levels and --progress ranges (app/Options.cpp), the\n"
            "scripts' progress line (engine/platform/headless/ScriptPlayer.cpp) and the whole-game checks' level\n"
            "blocks (tests/CMakeLists.txt).\n",
            game::IngameManager::MAX_LEVEL, n, n);
    return 0;
}

}  // namespace app
