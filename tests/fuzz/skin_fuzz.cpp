// Skin data of the skeletons.
#include "engine/animation/DataCache.h"
#include "engine/animation/Skeleton.h"
#include "engine/core/Engine.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static zq::Engine engine(zq::EngineConfig{.assetsDir = fuzz::Assets()});
    fuzz::WriteAsset("Fuzz/Skin", data, size);
    // The file name is the same for every input, so results must not be carried over in a cache.
    zq::DataCache<zq::SkinData> skins(fuzz::Assets());
    const auto& result = skins.Load("Fuzz/Skin");
    // A loaded file passes at once; a refused one needs at least one error.
    fuzz::Check(result || !result.errors.empty(), "a refused skin file says why");
    return 0;
}
