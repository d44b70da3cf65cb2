#pragma once
// The one way JSON text from outside the program is read: asset files, a script's set-up lines,
// the files of the data dir, the service configuration and trace lines. Parsing never throws:
// malformed text, a number too large for a double or any other refusal of the parser becomes a
// single error that names the file and the JSON path of the value it broke at, with the
// parser's own words.
//
// Every text is held to one limit before it is parsed: at most kMaxJsonBytes long and nested at
// most kMaxJsonDepth arrays and objects deep. The parser itself keeps no call stack, but nearly
// everything done with a value afterwards (writing it out, copying it, comparing it, walking a
// template) recurses once a level, so an unbounded depth is a stack overflow waiting for the first
// file made to cause one. The game's own files are far inside both limits.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Registry.h"

namespace zq {

inline constexpr size_t kMaxJsonDepth = 128;
inline constexpr size_t kMaxJsonBytes = size_t{16} << 20;  // 16 MiB

// Escapes a key for a JSON pointer ("body/basic" -> "body~1basic").
std::string PointerToken(std::string_view key);

// Why `text` is outside the limits ("nested deeper than 128 arrays and objects, at line 3, column
// 9"); empty when it is within them. Reads strings and (with `comments`) comments as the parser
// does, so a bracket inside them counts for nothing; text that is not JSON is left to the parser.
std::string JsonLimitProblem(std::string_view text, bool comments = true);

// Parses `text` (comments allowed). On failure adds one error for `fileName` and returns false.
bool ParseJsonText(std::string_view text, const std::string& fileName, Json& out, std::vector<AssetError>& errors);

// One JSON value given inline (a script line, a trace line, a setting's value), no comments.
// False with the reason ("nested deeper than …", "malformed JSON: …") when it cannot be read.
bool ParseJsonValue(std::string_view text, Json& out, std::string& why);

// Reads the whole of `file` and parses it; a file that cannot be opened is a "missing file" error,
// one over the size limit is refused without being read.
bool ReadJsonFile(const std::filesystem::path& file, const std::string& fileName, Json& out,
                  std::vector<AssetError>& errors);

// Reads at most `limit` bytes of `file` into `out`; false with the reason when it cannot be opened
// or is larger.
bool ReadTextFile(const std::filesystem::path& file, size_t limit, std::string& out, std::string& why);

}  // namespace zq
