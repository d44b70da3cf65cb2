// Templates of any depth, built in memory, so that the text's own limit does not stand in for the
// loader's: each input byte opens a child, closes one, includes or extends a file (the input's own
// file too, for cycles). The loader must refuse what is too deep with a message, and build the rest.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/Template.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static zq::Engine engine(zq::EngineConfig{.assetsDir = fuzz::Assets()});
    zq::Json root = {{"name", "Root"}, {"children", zq::Json::array()}};
    std::vector<zq::Json*> open{&root};
    size_t made = 0;
    for (size_t i = 0; i < size && made < 20000; ++i) {
        const uint8_t b = data[i];
        zq::Json& here = *open.back();
        if (b < 150) {
            here["children"].push_back({{"name", "n" + std::to_string(made++)}, {"children", zq::Json::array()}});
            open.push_back(&here["children"].back());
        } else if (b < 220) {
            if (open.size() > 1) open.pop_back();
        } else if (b < 235) {
            here["children"].push_back({{"include", b & 1 ? "Fuzz/Deep" : "UI/PopupLose"}});
        } else if (b < 250) {
            here["children"].push_back(
                {{"name", "Actor" + std::to_string(made++)}, {"extends", b & 1 ? "Actors/Zavo" : "Fuzz/Deep"}});
        } else {
            here["behaviours"] = zq::Json::array({{{"type", "SpriteRenderer"}, {"m_Sprite", "."}}});
        }
    }
    // The same tree as a file that includes and extends may name.
    const std::string text = root.dump();
    fuzz::WriteAsset("Fuzz/Deep", reinterpret_cast<const uint8_t*>(text.data()), text.size());
    std::vector<zq::AssetError> errors;
    auto tpl = zq::Template::Parse(root, "assets/Fuzz/Deep.json", errors);
    fuzz::Check(tpl != nullptr || !errors.empty(), "a refused template says why");
    if (open.size() > 70) fuzz::Check(tpl == nullptr, "objects nested past the limit are refused");
    return 0;
}
