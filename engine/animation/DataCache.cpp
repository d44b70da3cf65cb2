#include "engine/animation/DataCache.h"

#include <fstream>
#include <sstream>

namespace zq {

std::string AssetFileName(std::string_view resourcePath) {
    return "assets/" + std::string(resourcePath) + ".json";
}

std::string PointerToken(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

bool ReadAssetJson(const std::filesystem::path& assetsDir, std::string_view resourcePath, Json& out,
                   std::vector<AssetError>& errors) {
    const std::string fileName = AssetFileName(resourcePath);
    if (resourcePath.empty()) {
        errors.push_back({fileName, "", "no resource path given"});
        return false;
    }
    if (resourcePath.find("..") != std::string_view::npos) {
        errors.push_back({fileName, "", "resource paths may not leave the assets folder"});
        return false;
    }
    std::ifstream in(assetsDir / (std::string(resourcePath) + ".json"), std::ios::binary);
    if (!in) {
        errors.push_back({fileName, "", "missing file"});
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    out = Json::parse(text, nullptr, false, true);
    if (!out.is_discarded()) return true;
    // Parse again with exceptions only to learn where it broke.
    std::string where = "malformed JSON";
    try {
        [[maybe_unused]] Json again = Json::parse(text, nullptr, true, true);
    } catch (const Json::parse_error& e) {
        where = std::string("malformed JSON: ") + e.what();
    }
    errors.push_back({fileName, "", where});
    return false;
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
