// Animator set-ups, with the shared bases they may extend (the input may name itself as its base).
#include "engine/animation/AnimatorController.h"
#include "engine/animation/DataCache.h"
#include "engine/core/Engine.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built once and kept for all inputs of the process.
    static zq::Engine engine(zq::EngineConfig{.assetsDir = fuzz::Assets()});
    fuzz::WriteAsset("Fuzz/Animator", data, size);
    // New for each input: every input has the same path, and a kept cache could answer with the
    // one before.
    zq::DataCache<zq::AnimatorController> controllers(fuzz::Assets());
    const auto& result = controllers.Load("Fuzz/Animator");
    if (!result) {
        fuzz::Check(!result.errors.empty(), "a refused animator says why");
        return 0;
    }
    const zq::AnimatorController& c = *result.value;
    // A controller without states has no entry to check; with three states the entry must be 0, 1
    // or 2.
    fuzz::Check(c.States().empty() || (c.Entry() >= 0 && c.Entry() < static_cast<int>(c.States().size())),
                "the entry state exists");
    for (auto& t : c.Transitions())
        fuzz::Check(t.to >= 0 && t.to < static_cast<int>(c.States().size()), "transitions lead to states");
    return 0;
}
