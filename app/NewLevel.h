#pragma once
// `zavo new-level N [--source DIR]`: begins level N in a source checkout of the game. It writes
//
//   game/levels/level_NN/          Level_N and Situation_N_1 ... (one per situation), copied from
//                                  game/levels/template under the level's names
//   assets/Levels/Level_N.json     from Level_Template.json: the level's types, its number, its
//                                  animator extension and its own pictures
//   assets/Animators/Level_N/      from Animators/Level_Template: the hero's set-up in the level
//   assets/Sprites/Level_N.json    the template's placeholder pictures under the level's names
//                                  (opt_template_1a becomes lN_opt_1a)
//   tests/levels/level_NN.script   a scenario that builds the level and waits for its first options
//
// and prints what to edit next. Nothing else registers the level: the build finds sources by
// folder, behaviours register themselves by type name, and a level's template is found by its
// number (Levels/Level_N) or named with --level.
//
// All of it or nothing: a level any of whose files is there already is refused with the files
// named, and the new files are written in a staging folder of the checkout first, then moved into
// place, the ones moved taken back if a later one cannot be.

#include <filesystem>
#include <string>
#include <vector>

namespace app {

// One file or folder of a new level, its path relative to the checkout.
struct NewLevelFile {
    std::filesystem::path path;
    std::string text;
};

// The files of level `n` made from the templates of the checkout at `source`, or false with
// `error` saying which template is missing or no longer has what the names are made from.
bool MakeNewLevel(const std::filesystem::path& source, int n, std::vector<NewLevelFile>& files, std::string& error);

// The command: arguments after "new-level". Exit status 0 written, 1 refused or not written,
// 2 a bad command line.
int RunNewLevel(int argc, char** argv);

}  // namespace app
