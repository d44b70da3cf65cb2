#include "app/ToolPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "engine/render/SpriteLibrary.h"

namespace app {

namespace {

// Channels are clamped before scaling, so 1.2 gives 255 and 0.5 gives 128; alpha is printed
// unclamped, to three significant digits.
std::string CssColor(const zq::Color& c) {
    const auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    char buf[48];
    std::snprintf(buf, sizeof buf, "rgba(%d,%d,%d,%.3g)", byte(c.r), byte(c.g), byte(c.b), c.a);
    return buf;
}

}  // namespace

zq::Json OptionCards(const std::vector<std::string>& sprites, const std::filesystem::path& assetsDir) {
    zq::SpriteLibrary library;
    library.LoadDirectory(assetsDir / "Sprites");  // a file it cannot read leaves its cards as names
    zq::Json cards = zq::Json::object();
    for (const std::string& name : sprites) {
        if (cards.contains(name)) continue;
        zq::Json card = {{"caption", name}, {"icon", ""}, {"fill", "#ffffff"}, {"outline", "#444444"}};
        if (const zq::SpriteDesc* d = library.Find(name)) {
            if (!d->caption.empty()) card["caption"] = d->caption;
            card["icon"] = d->icon;
            card["fill"] = CssColor(d->fill);
            if (d->hasOutline) card["outline"] = CssColor(d->outline);
        }
        cards[name] = std::move(card);
    }
    return cards;
}

std::string HtmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default:
                // A control character has no place in an XML document (the SVG): it would end the
                // map's file early for the viewer, so it shows as a replacement mark.
                if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t' && c != '\r') out += "\xEF\xBF\xBD";
                else out += c;
        }
    }
    return out;
}

std::string EmbeddedJson(const zq::Json& value) {
    // '<' appears only inside JSON strings, where \u003c reads back as the same character.
    const std::string text = value.dump(-1, ' ', false, zq::Json::error_handler_t::replace);
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '<') out += "\\u003c";
        else out += c;
    }
    return out;
}

bool WriteTextFile(const std::filesystem::path& file, const std::string& text, std::string& error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a late write failure still shows in the check below.
    out.close();
    if (!out) error = "cannot write " + file.string();
    return static_cast<bool>(out);
}

}  // namespace app
