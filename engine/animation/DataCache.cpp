/*
 * Builds file names under assets and reads the JSON there. An empty path or one with ".." is
 * refused with an error before the disk is touched.
 */
#include "engine/animation/DataCache.h"

namespace zq {

std::string AssetFileName(std::string_view resourcePath) { return "assets/" + std::string(resourcePath) + ".json"; }

bool ReadAssetJson(const std::filesystem::path& assetsDir, std::string_view resourcePath, Json& out,
                   std::vector<AssetError>& errors) {
    const std::string fileName = AssetFileName(resourcePath);
    if (resourcePath.empty()) {
        errors.push_back({fileName, "", "no resource path given"});
        return false;
    }
    // The test is on the text alone, so a name such as "a..b" is refused as well, though it leaves
    // no folder.
    if (resourcePath.find("..") != std::string_view::npos) {
        errors.push_back({fileName, "", "resource paths may not leave the assets folder"});
        return false;
    }
    return ReadJsonFile(assetsDir / (std::string(resourcePath) + ".json"), fileName, out, errors);
}

std::string ErrorText(const std::vector<AssetError>& errors) {
    std::string out;
    for (size_t i = 0; i < errors.size(); ++i) {
        if (i) out += "\n";
        out += errors[i].ToString();
    }
    return out;
}

}  // namespace zq
