/*
 * Works out which asset files one level depends on, and validates just those. The search starts
 * from the shared scenes and sprites plus the level itself, and follows strings in their JSON that
 * name another asset until nothing new turns up. The check then reads each file found according to
 * its top folder, builds the templates to see what they name, and returns a sorted list of
 * problems without repeats. A level given as an absolute path is kept apart from the resources,
 * since it has no resource name, but goes through the same two stages.
 */
#include "app/LevelFiles.h"

#include <algorithm>
#include <deque>
#include <set>

#include "app/NamedAssets.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/Skeleton.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/AssetFile.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// Resource paths of the JSON files under assets/<folder>.
void AddFolder(const fs::path& assets, const std::string& folder, std::set<std::string>& to) {
    // Errors go into ec instead of being thrown: a missing folder adds nothing, and a failing step
    // ends the walk with what was found so far.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(assets / folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        fs::path rel = fs::relative(it->path(), assets, ec);
        // Turns "Levels/Level_1.json" into "Levels/Level_1", the form in which assets name each
        // other.
        rel.replace_extension();
        to.insert(rel.generic_string());
    }
}

// Every string of `json` that names an asset file, added to `to` (and to `queue` when new).
void AddNamed(const zq::Json& json, const fs::path& assets, std::set<std::string>& to, std::set<std::string>& looked,
              std::deque<std::string>& queue) {
    // Goes down through arrays and object values; object keys are not looked at.
    if (json.is_object() || json.is_array()) {
        for (const auto& v : json) AddNamed(v, assets, to, looked, queue);
        return;
    }
    if (!json.is_string()) return;
    const std::string& s = json.get_ref<const std::string&>();
    // Cheap tests come before the disk is asked, and `looked` makes sure that a string met many
    // times is tested once.
    if (s.empty() || s.size() > 200 || !looked.insert(s).second || !zq::ResourcePathProblem(s).empty()) return;
    std::error_code ec;
    // Queued only when newly found, so files that name each other in a circle are still read once
    // each and the search ends.
    if (fs::is_regular_file(assets / (s + ".json"), ec) && to.insert(s).second) queue.push_back(s);
}

// Gives "Levels" for "Levels/Level_1"; a name without a slash comes back whole.
std::string TopFolder(const std::string& resource) { return resource.substr(0, resource.find('/')); }

void Append(std::vector<zq::AssetError>& to, const std::vector<zq::AssetError>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

// What a template names beyond its own tree: the animators and skins of its behaviours that are
// not files of the level checked on their own (a name of a file that is not there at all), and
// its pictures.
struct Fresh {
    zq::DataCache<zq::AnimatorController> controllers;
    zq::DataCache<zq::SkinData> skins;
    zq::SpriteLibrary sprites;
    bool spritesRead = false;
};

void CheckBuilt(const zq::Template& tpl, const std::set<std::string>& checked, Fresh& fresh,
                std::vector<zq::AssetError>& problems) {
    std::vector<std::pair<std::string, std::string>> seen;
    auto roots = tpl.Build(nullptr, &seen);
    // With a sprite file refused, its pictures would all be reported as unknown, so the check of
    // picture names is left out.
    if (fresh.spritesRead) Append(problems, fresh.sprites.Validate(seen, tpl.File()));
    // The caches are shared by all templates of a check, so the lookups go through the same two
    // stores that CheckLevelFiles uses for the files themselves.
    CheckNamedAssets(
        roots, tpl.File(), checked, [&](std::string_view r) { return fresh.controllers.Load(r).errors; },
        [&](std::string_view r) { return fresh.skins.Load(r).errors; }, problems);
}

}  // namespace

std::vector<fs::path> LevelFiles::Paths() const {
    std::vector<fs::path> out;
    // The level's own file comes first, then the resources in sorted order.
    if (!ownFile.empty()) out.push_back(ownFile);
    for (const auto& r : resources) out.push_back(assets / (r + ".json"));
    return out;
}

LevelFiles FilesOfLevel(const fs::path& assets, const std::string& level) {
    LevelFiles files;
    files.assets = assets;
    std::set<std::string> found, looked;
    std::deque<std::string> queue;
    for (const char* shared : {"Scenes", "Sprites"}) AddFolder(assets, shared, found);
    // The shared files are queued as well as listed, so what a scene names is found even if the
    // level does not mention it.
    queue.assign(found.begin(), found.end());
    std::vector<zq::AssetError> unread;  // a file that does not read names nothing; its check says why
    if (!level.empty() && level.front() == '/') {
        // The extension is optional: "/tmp/a" and "/tmp/a.json" give the same file.
        files.ownFile = fs::path(level).extension() == ".json" ? fs::path(level) : fs::path(level + ".json");
        zq::Json json;
        if (zq::ReadJsonFile(files.ownFile, files.ownFile.string(), json, unread))
            AddNamed(json, assets, found, looked, queue);
    } else if (!level.empty() && found.insert(level).second) {
        // Taken without testing that the file exists, so a mistyped level stays in the list and is
        // loaded by the check instead of vanishing here. A level already found among the scenes is
        // not queued twice.
        queue.push_back(level);
    }
    while (!queue.empty()) {
        const std::string r = queue.front();
        queue.pop_front();
        zq::Json json;
        // A file that cannot be read stays in `found`; only its contents are not followed.
        if (zq::ReadAssetJson(assets, r, json, unread)) AddNamed(json, assets, found, looked, queue);
    }
    files.resources.assign(found.begin(), found.end());
    return files;
}

std::vector<zq::AssetError> CheckLevelFiles(const LevelFiles& files) {
    std::vector<zq::AssetError> problems;
    Fresh fresh{zq::DataCache<zq::AnimatorController>(files.assets), zq::DataCache<zq::SkinData>(files.assets), {}};
    const auto spriteProblems = fresh.sprites.LoadDirectory(files.assets / "Sprites");
    // Names are only looked up in a library that was read whole.
    fresh.spritesRead = spriteProblems.empty();
    Append(problems, spriteProblems);
    // Tells CheckBuilt which names have a check of their own in the loop below, so that their
    // problems are not reported again under each template that uses them.
    const std::set<std::string> checked(files.resources.begin(), files.resources.end());
    zq::Templates templates(files.assets);
    for (const auto& r : files.resources) {
        const std::string folder = TopFolder(r);
        if (folder == "Sprites") continue;  // read whole above
        if (folder == "Animators") {
            Append(problems, fresh.controllers.Load(r).errors);
        } else if (folder == "Skins") {
            Append(problems, fresh.skins.Load(r).errors);
        } else if (const auto& result = templates.Load(r); !result) {
            Append(problems, result.errors);
        } else {
            // Building is needed to learn the names a template uses, and only a template that
            // loaded can be built.
            CheckBuilt(*result.value, checked, fresh, problems);
        }
    }
    if (!files.ownFile.empty()) {
        zq::Json json;
        std::vector<zq::AssetError> errors;
        if (zq::ReadJsonFile(files.ownFile, files.ownFile.string(), json, errors)) {
            if (auto tpl = zq::Template::Parse(json, files.ownFile.string(), errors))
                CheckBuilt(*tpl, checked, fresh, problems);
        }
        // Comes after both steps, because reading and parsing each add to the same list.
        Append(problems, errors);
    }
    // The same file named from several places reports once.
    std::sort(problems.begin(), problems.end(), [](const zq::AssetError& a, const zq::AssetError& b) {
        // unique only removes neighbours, so the sort has to compare the same three fields as the
        // equality below; two templates naming one bad file then leave a single entry.
        return std::tie(a.file, a.path, a.message) < std::tie(b.file, b.path, b.message);
    });
    problems.erase(std::unique(problems.begin(), problems.end(),
                               [](const zq::AssetError& a, const zq::AssetError& b) {
                                   return a.file == b.file && a.path == b.path && a.message == b.message;
                               }),
                   problems.end());
    return problems;
}

}  // namespace app
