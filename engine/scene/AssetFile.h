#pragma once
// The one way an asset or data file's JSON text is read. Parsing never throws: malformed text, a
// number too large for a double or any other refusal of the parser becomes a single error that
// names the file and the JSON path of the value it broke at, with the parser's own words.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Registry.h"

namespace zq {

// Escapes a key for a JSON pointer ("body/basic" -> "body~1basic").
std::string PointerToken(std::string_view key);

// Parses `text` (comments allowed). On failure adds one error for `fileName` and returns false.
bool ParseJsonText(std::string_view text, const std::string& fileName, Json& out, std::vector<AssetError>& errors);

// Reads the whole of `file` and parses it; a file that cannot be opened is a "missing file" error.
bool ReadJsonFile(const std::filesystem::path& file, const std::string& fileName, Json& out,
                  std::vector<AssetError>& errors);

}  // namespace zq
