#include "app/CheckAssets.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "app/Headless.h"
#include "app/NamedAssets.h"
#include "engine/animation/Animator.h"
#include "engine/animation/Skeleton.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/Template.h"
#include "sdk/core/ServiceConfig.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// Resource paths ("Levels/Level_1") of every JSON file under assets/<folder>, sorted.
std::vector<std::string> Resources(const fs::path& assets, const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(assets / folder, ec)) return out;
    for (auto& entry : fs::recursive_directory_iterator(assets / folder, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        fs::path rel = fs::relative(entry.path(), assets, ec);
        rel.replace_extension();
        out.push_back(rel.generic_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

void Append(std::vector<zq::AssetError>& to, std::vector<zq::AssetError> from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

}  // namespace

int CheckAssets(const Options& options) {
    zq::EngineConfig config;
    config.assetsDir = AssetsDir(options);
    zq::Engine engine(config);
    const fs::path assets = config.assetsDir;
    std::vector<zq::AssetError> problems;
    size_t files = 0;

    zq::SpriteLibrary sprites;
    const auto spriteProblems = sprites.LoadDirectory(assets / "Sprites");
    Append(problems, spriteProblems);
    files += Resources(assets, "Sprites").size();

    // Animators and skins are checked file by file here; a template that names one of these files
    // only adds to that when the file is not there at all, so a bad file is reported once, in its
    // own name.
    std::set<std::string> checked;
    for (const auto& r : Resources(assets, "Animators")) {
        ++files;
        checked.insert(r);
        Append(problems, zq::ValidateController(r));
    }
    for (const auto& r : Resources(assets, "Skins")) {
        ++files;
        checked.insert(r);
        Append(problems, zq::ValidateSkinData(r));
    }

    // Templates: every object tree; then what they name (pictures, animators, skins) must exist.
    for (const char* folder : {"Actors", "Scenes", "Levels", "UI"}) {
        for (const auto& r : Resources(assets, folder)) {
            ++files;
            const auto& result = engine.GetTemplates().Load(r);
            if (!result) {
                Append(problems, result.errors);
                continue;
            }
            std::vector<std::pair<std::string, std::string>> seen;
            auto roots = result.value->Build(nullptr, &seen);
            // Names are only looked up in a library that was read whole: with a sprite file refused,
            // its names would all read as unknown.
            if (spriteProblems.empty()) Append(problems, sprites.Validate(seen, result.value->File()));
            CheckNamedAssets(
                roots, result.value->File(), checked, [](std::string_view r) { return zq::ValidateController(r); },
                [](std::string_view r) { return zq::ValidateSkinData(r); }, problems);
        }
    }

    // The configuration of the service stand-ins, which the game reads at every start.
    if (fs::exists(assets / "Config" / "services.json")) {
        ++files;
        sdk::Json services;
        Append(problems, sdk::ServiceConfig::ReadFile(assets / "Config" / "services.json",
                                                      "assets/Config/services.json", services));
    }

    // The same file named from several places reports once.
    std::vector<std::string> lines;
    for (auto& p : problems) lines.push_back(p.ToString());
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    for (auto& l : lines) std::printf("%s\n", l.c_str());
    std::printf("check-assets: %zu files, %zu problem%s\n", files, lines.size(), lines.size() == 1 ? "" : "s");
    return lines.empty() ? 0 : 2;  // bad input, as a bad script or command line is
}

}  // namespace app
