#pragma once
// The files a level in play is made of, and their problems: what the window watches with --watch.
//
// A level is its template and every asset file it names, and every file those name in turn: the
// actors it includes or extends, their animators (and the bases those extend), skins, and the
// interface parts. The scenes the game runs in (and what they name) and the sprite descriptions,
// which all levels draw from, belong to every level.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/Registry.h"

namespace app {

struct LevelFiles {
    std::filesystem::path assets;
    // Resource paths ("Levels/Level_1", "Actors/Zavo"), sorted.
    std::vector<std::string> resources;
    // A level that is a file of its own (outside the assets folder), or empty.
    std::filesystem::path ownFile;

    // Every file on disk, the own file first.
    std::vector<std::filesystem::path> Paths() const;
};

// The files of the level `level`: a resource path of `assets`, or a level's own file (an absolute
// path, ".json" added when it has none).
LevelFiles FilesOfLevel(const std::filesystem::path& assets, const std::string& level);

// Every problem of those files, named by file and JSON pointer as --check-assets names them; read
// afresh from disk, so that what the game already holds plays no part. Needs an engine.
std::vector<zq::AssetError> CheckLevelFiles(const LevelFiles& files);

}  // namespace app
