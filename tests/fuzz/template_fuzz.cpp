// Templates: levels, scenes, interface layouts and actor templates are one format, read by one
// loader. The input is a file beside the game's own, which it may include and extend (itself too).
#include "engine/core/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static zq::Engine engine(zq::EngineConfig{.assetsDir = fuzz::Assets()});
    fuzz::WriteAsset("Fuzz/Input", data, size);
    zq::Templates templates(fuzz::Assets());
    const auto& result = templates.Load("Fuzz/Input");
    if (!result) {
        fuzz::Check(!result.errors.empty(), "a refused template says why");
        for (auto& e : result.errors) fuzz::Check(e.file.rfind("assets/", 0) == 0, "errors name an asset file");
        return 0;
    }
    // A template that loaded can always be copied.
    std::vector<zq::AssetError> errors;
    auto roots = result.value->Build(&errors);
    fuzz::Check(errors.empty(), "a loaded template builds without errors");
    return 0;
}
