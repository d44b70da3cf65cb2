#pragma once
// What a built object tree names beyond itself that must be sound: the animator set-up of every
// animator and the skin data of every skeleton in it. The asset check (--check-assets) and the
// window's watch of a level's files both walk a built template so; they differ only in how a
// named file is read (the engine's caches, or caches of their own that read the disk afresh).
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Registry.h"

namespace zq {
class SceneObject;
}

namespace app {

// The problems of one named file ("Animators/Zavo"), none when it reads whole.
using ReadProblems = std::function<std::vector<zq::AssetError>(std::string_view resource)>;

// Every animator set-up and skin data named in `roots` and not in `checked` (files checked on
// their own, so a bad one is reported once, in its own name), read by `animator` and `skin`; each
// problem is added to `problems` under the template's `file` and the naming object's path.
void CheckNamedAssets(const std::vector<std::unique_ptr<zq::SceneObject>>& roots, const std::string& file,
                      const std::set<std::string>& checked, const ReadProblems& animator, const ReadProblems& skin,
                      std::vector<zq::AssetError>& problems);

}  // namespace app
