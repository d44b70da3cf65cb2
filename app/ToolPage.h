#pragma once
// What the pages of the authoring tools (timeline, story map) share: option cards as the game
// draws them, text made safe for HTML and for a page's embedded data, and writing the file.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log/Trace.h"

namespace app {

// The option cards named by `sprites`, as {name: {caption, icon, fill, outline}} from the sprite
// descriptions of `assetsDir`/Sprites; a name without a description gets its name as caption.
zq::Json OptionCards(const std::vector<std::string>& sprites, const std::filesystem::path& assetsDir);

// Text for an HTML or SVG element or a quoted attribute: & < > " ' as entities, control
// characters as a replacement mark.
std::string HtmlEscape(std::string_view text);
// JSON to embed in a page's <script type="application/json">: nothing in it can close the element.
std::string EmbeddedJson(const zq::Json& value);

// Writes `text` to `file`; false with the reason.
bool WriteTextFile(const std::filesystem::path& file, const std::string& text, std::string& error);

}  // namespace app
