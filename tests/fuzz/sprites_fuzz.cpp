// Sprite descriptions, and the names templates look up in them.
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/AssetFile.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zq::Json json;
    std::vector<zq::AssetError> errors;
    if (!zq::ParseJsonText(fuzz::Text(data, size), "assets/Sprites/Fuzz.json", json, errors)) return 0;
    zq::SpriteLibrary library;
    const auto problems = library.LoadJson(json, "assets/Sprites/Fuzz.json");
    // contains() is asked before json["sprites"], which would add the key to this non-const object
    // if it were missing.
    if (!problems.empty() || !json.is_object() || !json.contains("sprites") || !json["sprites"].is_object()) return 0;
    std::vector<std::pair<std::string, std::string>> names;
    for (auto& [name, desc] : json["sprites"].items()) names.push_back({name, "/" + name});
    names.push_back({"no such sprite", "/x"});
    // With two sprites described, three names are looked up and exactly one problem is expected,
    // for the made-up name at the end.
    fuzz::Check(library.Validate(names, "t").size() == 1, "every described sprite is known, and only those");
    return 0;
}
