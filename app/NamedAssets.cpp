/*
 * Walks every object of the given trees with a stack of its own instead of recursion, and puts
 * what the caller's readers say of each named file into the shared problem list.
 */
#include "app/NamedAssets.h"

#include "engine/animation/Animator.h"
#include "engine/animation/Skeleton.h"
#include "engine/scene/SceneObject.h"

namespace app {

void CheckNamedAssets(const std::vector<std::unique_ptr<zq::SceneObject>>& roots, const std::string& file,
                      const std::set<std::string>& checked, const ReadProblems& animator, const ReadProblems& skin,
                      std::vector<zq::AssetError>& problems) {
    auto check = [&](const zq::SceneObject& o, const std::string& named, const char* kind, const ReadProblems& read) {
        // `checked` is not added to here, so a bad file named by two objects is read and reported
        // for both.
        if (named.empty() || checked.count(named)) return;
        for (const auto& e : read(named))
            problems.push_back({file, o.Path(), std::string(kind) + " \"" + named + "\": " + e.ToString()});
    };
    std::vector<zq::SceneObject*> stack;
    for (const auto& root : roots) stack.push_back(root.get());
    while (!stack.empty()) {
        zq::SceneObject* o = stack.back();
        stack.pop_back();
        for (size_t i = 0; i < o->BehaviourCount(); ++i) {
            zq::Behaviour* b = o->BehaviourAt(i);
            if (auto* a = dynamic_cast<zq::Animator*>(b)) check(*o, a->ControllerPath(), "animator", animator);
            if (auto* s = dynamic_cast<zq::Skeleton*>(b)) check(*o, s->SkinDataPath(), "skin data", skin);
        }
        // The last child pushed is the first popped, so later siblings are reported before earlier
        // ones.
        for (size_t i = 0; i < o->ChildCount(); ++i) stack.push_back(o->Child(i));
    }
}

}  // namespace app
