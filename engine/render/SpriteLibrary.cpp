/*
 * Turns JSON descriptions of sprites into checked records kept in a map by name, and answers
 * lookups on them. LoadDirectory passes files through LoadFile to LoadJson, which parses
 * descriptions into a local list and merges that list only if no error was recorded. After a
 * merge, ResolveParts links the parts of composed pictures to the records they name, and a new
 * generation number tells holders of cached pointers to look again. The parse helpers share one
 * BindContext, which gathers errors by JSON pointer instead of stopping at the first. Call Clear
 * before loading the same files again, since a name already held is refused.
 */
#include "engine/render/SpriteLibrary.h"
#include "engine/render/NameList.h"
#include "engine/scene/AssetFile.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

namespace zq {

namespace {

// The order must follow SpriteShape, because an index found here is cast straight to the enum and
// back: "circle" is at 2, and so is SpriteShape::Circle. A new shape needs the same place in both,
// and a larger array size.
constexpr std::array<std::string_view, 11> kShapes{"rect", "roundrect", "circle", "ellipse", "triangle", "diamond",
                                                   "star", "figure",    "bubble", "cloud",   "person"};
// Same order as HairStyle, by the same cast: "bun" is at 2, as HairStyle::Bun is.
constexpr std::array<std::string_view, 7> kHairStyles{"short", "long", "bun", "ponytail", "curly", "spiky", "bald"};
// Same order as Headwear. "none" at 0 lets a file spell out the default.
constexpr std::array<std::string_view, 9> kHats{"none",   "cap",    "police", "fedora", "conductor",
                                                "beanie", "helmet", "crown",  "bow"};
// Same order as SpritePattern, again with "none" at 0.
constexpr std::array<std::string_view, 8> kPatterns{"none",   "stripes", "dots",   "checks",
                                                    "bricks", "tiles",   "planks", "waves"};

// Position of a name in one of the tables above, or -1. The match is exact and case-sensitive, so
// "Rect" is not found.
template <size_t N>
int IndexOf(const std::array<std::string_view, N>& names, std::string_view n) {
    for (size_t i = 0; i < N; ++i)
        if (names[i] == n) return static_cast<int>(i);
    return -1;
}

// JSON pointer escaping of one key ("~" and "/" may appear in a sprite name).
std::string PointerKey(const std::string& key) {
    // Working one character at a time keeps the two escapes apart: "a/b~c" becomes "a~1b~0c", and
    // the "~" written for a slash is not escaped a second time.
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// "%g" drops trailing zeros, so a limit reads "0.5" or "100" in a message where std::to_string
// would give "0.500000".
std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// Keys starting with "//" are notes for the reader, anywhere in a sprite file.
bool IsComment(const std::string& key) { return key.rfind("//", 0) == 0; }

// Only the colour channels are scaled and alpha is kept: white (1, 1, 1) becomes (0.8, 0.8, 0.8)
// at the same opacity.
Color Darker(Color c) { return {c.r * 0.8f, c.g * 0.8f, c.b * 0.8f, c.a}; }

// One code point from "U+1F415" or from the character itself (a trailing variation selector,
// U+FE0F, is allowed and ignored). 0 when the text is neither.
uint32_t ReadGlyph(const std::string& s) {
    // At least one digit must follow "U+". A bare "U+" goes on to the UTF-8 reading below, where
    // its two characters give 0.
    if (s.size() > 2 && (s[0] == 'U' || s[0] == 'u') && s[1] == '+') {
        uint32_t v = 0;
        for (size_t i = 2; i < s.size(); ++i) {
            const char ch = s[i];
            int d = -1;
            if (ch >= '0' && ch <= '9') d = ch - '0';
            else if (ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
            // Digits may stand at indexes 2 to 8, seven at most. That is 28 bits, so v cannot
            // overflow before the range check after the loop.
            if (d < 0 || i > 8) return 0;
            v = v * 16 + static_cast<uint32_t>(d);
        }
        // 0x10ffff is the last Unicode code point. "U+0" also gives 0, and so counts as no glyph.
        return v <= 0x10ffff ? v : 0;
    }
    std::vector<uint32_t> cps;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length of the UTF-8 sequence. A continuation byte in
        // this place, or another invalid lead, gives 0.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
        // This check keeps the inner loop inside the string when the text is cut short, and n of 0
        // would never move i forward.
        if (n == 0 || i + n > s.size()) return 0;
        // Keeps the payload bits of the lead byte, and each following byte adds six more. For the
        // bytes F0 9F 90 95 the value goes 0, 0x1f, 0x7d0, 0x1f415.
        uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1fu) : n == 3 ? (c & 0x0fu) : (c & 0x07u);
        for (size_t k = 1; k < n; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2) return 0;
            cp = (cp << 6) | (cc & 0x3fu);
        }
        cps.push_back(cp);
        i += n;
    }
    if (cps.size() == 2 && cps[1] == 0xfe0f) cps.pop_back();
    // Empty text and text of several code points both give 0, including emoji built by joining
    // several characters.
    return cps.size() == 1 ? cps[0] : 0;
}

// Reads a name from a table into an enum whose order matches that table. On a miss the error lists
// the allowed names and out keeps the value it had.
template <size_t N, class E>
void Choose(const std::array<std::string_view, N>& names, const Json& value, E& out, const char* what,
            const BindContext& c, const std::string& p) {
    const int i = value.is_string() ? IndexOf(names, value.get<std::string>()) : -1;
    if (i < 0) c.Fail(p, std::string("unknown ") + what + " " + value.dump() + " (" + JoinNames(names) + ")");
    else out = static_cast<E>(i);
}

// Fills look key by key over its defaults. A bad value is recorded and the loop goes on, so one
// load shows the problems of the whole object.
void ParsePerson(const Json& j, PersonLook& look, const BindContext& c, const std::string& path) {
    if (!j.is_object()) return c.Fail(path, "expected the look of a person (an object), got " + JsonKind(j));
    for (const auto& item : j.items()) {
        const std::string& key = item.key();
        const Json& value = item.value();
        if (IsComment(key)) continue;
        const std::string p = path + "/" + PointerKey(key);
        // Returns whether the colour could be read. The "has" flags below take that result, so a
        // skirt, tie, badge or mask is switched on only by a colour that was accepted.
        auto colour = [&](Color& out) { return FieldCodec<Color>::Read(value, out, c, p); };
        auto flag = [&](bool& out) {
            if (!value.is_boolean()) return c.Fail(p, "expected true or false, got " + JsonKind(value));
            out = value.get<bool>();
        };
        if (key == "skin") colour(look.skin);
        else if (key == "hair") colour(look.hair);
        else if (key == "hairStyle") Choose(kHairStyles, value, look.hairStyle, "hair style", c, p);
        else if (key == "shirt") colour(look.shirt);
        else if (key == "trousers") colour(look.trousers);
        else if (key == "skirt") look.hasSkirt = colour(look.skirt);
        else if (key == "shoes") colour(look.shoes);
        else if (key == "hat") Choose(kHats, value, look.hat, "hat", c, p);
        else if (key == "hatColor") colour(look.hatColor);
        else if (key == "tie") look.hasTie = colour(look.tie);
        else if (key == "badge") look.hasBadge = colour(look.badge);
        else if (key == "mask") look.hasMask = colour(look.mask);
        else if (key == "beard") flag(look.beard);
        else if (key == "moustache") flag(look.moustache);
        else if (key == "glasses") flag(look.glasses);
        else if (key == "shorts") flag(look.shorts);
        else if (key == "boots") flag(look.boots);
        else if (key == "build") {
            if (!value.is_number() || !(value.get<float>() >= 0.6f && value.get<float>() <= 1.6f))
                c.Fail(p, "expected a number from 0.6 to 1.6, got " + value.dump());
            else look.build = value.get<float>();
        } else if (key == "head") {
            // The lowest accepted share is 0.15, so a file cannot write the 0 that stands for the
            // usual head. Leaving the key out is the way to keep it.
            if (!value.is_number() || !(value.get<float>() >= 0.15f && value.get<float>() <= 0.5f))
                c.Fail(p, "expected a number from 0.15 to 0.5, got " + value.dump());
            else look.head = value.get<float>();
        } else {
            c.Fail(p, "unknown key \"" + key + "\" of a person's look");
        }
    }
}

// Appends one entry per known pose name. An unknown pose or a value that is not a string is
// reported and adds nothing.
void ParsePoses(const Json& j, PoseOverrides& out, const BindContext& c, const std::string& path) {
    if (!j.is_object()) return c.Fail(path, "expected poses by state name (an object), got " + JsonKind(j));
    for (auto& [state, value] : j.items()) {
        if (IsComment(state)) continue;
        const std::string p = path + "/" + PointerKey(state);
        const auto pose = value.is_string() ? PoseFromName(value.get<std::string>()) : std::nullopt;
        if (!pose) c.Fail(p, "unknown pose " + value.dump() + " (poses: " + PoseNames() + ")");
        else out.emplace_back(state, *pose);
    }
}

// Reads one part but does not look its sprite up, since that sprite may be described in a file
// read later. part.desc stays null here and is set by ResolveParts.
void ParsePart(const Json& j, SpritePart& part, const BindContext& c, const std::string& path) {
    if (!j.is_object())
        return c.Fail(path, "expected a part of a picture (an object with \"sprite\"), got " + JsonKind(j));
    // Set only by a usable name, so an empty or non-string "sprite" gives two errors: one at the
    // key and one for the part as a whole.
    bool named = false;
    for (const auto& item : j.items()) {
        const std::string& key = item.key();
        const Json& value = item.value();
        if (IsComment(key)) continue;
        const std::string p = path + "/" + PointerKey(key);
        if (key == "sprite") {
            if (!value.is_string() || value.get<std::string>().empty())
                c.Fail(p, "expected a sprite's name, got " + value.dump());
            else part.sprite = value.get<std::string>(), named = true;
        } else if (key == "at") {
            FieldCodec<Vec2>::Read(value, part.at, c, p);
        } else if (key == "scale") {
            if (!value.is_number() || !(value.get<float>() > 0.01f && value.get<float>() <= 100))
                c.Fail(p, "expected a number above 0.01 and up to 100, got " + value.dump());
            else part.scale = value.get<float>();
        } else if (key == "rotate") {
            if (!value.is_number() || !(std::fabs(value.get<float>()) <= 360))
                c.Fail(p, "expected degrees from -360 to 360, got " + value.dump());
            else part.rotation = value.get<float>();
        } else if (key == "flip") {
            if (!value.is_boolean()) c.Fail(p, "expected true or false, got " + JsonKind(value));
            else part.flip = value.get<bool>();
        } else if (key == "pose") {
            const auto pose = value.is_string() ? PoseFromName(value.get<std::string>()) : std::nullopt;
            if (!pose) c.Fail(p, "unknown pose " + value.dump() + " (poses: " + PoseNames() + ")");
            else part.pose = *pose;
        } else if (key == "props") {
            // ParseProps reports through a callback with a path of its own, which may point deeper
            // than this key.
            ParseProps(value, p, part.props,
                       [&](const std::string& where, std::string message) { c.Fail(where, message); });
        } else {
            c.Fail(p, "unknown key \"" + key + "\" of a picture's part (sprite, at, scale, rotate, flip, pose, props)");
        }
    }
    if (!named) c.Fail(path, "a picture's part needs a \"sprite\"");
}

// An empty list is refused just like a value that is not a list. Each part's index goes into its
// path, in the form UnknownParts builds again later.
void ParsePicture(const Json& j, std::vector<SpritePart>& out, const BindContext& c, const std::string& path) {
    if (!j.is_array() || j.empty()) return c.Fail(path, "expected a list of the picture's parts, got " + JsonKind(j));
    for (size_t i = 0; i < j.size(); ++i) {
        SpritePart part;
        ParsePart(j[i], part, c, path + "/" + std::to_string(i));
        // The part is kept even after an error. That does no harm, because LoadJson drops the
        // whole file once an error is recorded.
        out.push_back(std::move(part));
    }
}

// Fills d, which arrives with its name, file and defaults set. After errors d may be half filled,
// so the caller must look at the error list before using it.
void ParseSprite(const Json& j, SpriteDesc& d, const BindContext& c, const std::string& path) {
    if (!j.is_object()) return c.Fail(path, "expected a sprite description (an object), got " + JsonKind(j));
    // Keys can come in any order, so rules that involve more than one key are noted in these flags
    // and settled after the loop.
    bool patternColourGiven = false;
    bool shapeGiven = false;
    bool personGiven = false;
    for (const auto& item : j.items()) {
        // Named, not a structured binding: the lambdas below capture them.
        const std::string& key = item.key();
        const Json& value = item.value();
        if (IsComment(key)) continue;
        const std::string p = path + "/" + PointerKey(key);
        // Both limits are inclusive: for "corner", 0.5 passes and 0.51 is refused. A refused
        // number leaves the default in place.
        auto number = [&](float& out, float lo, float hi) {
            if (!value.is_number()) return c.Fail(p, "expected a number, got " + JsonKind(value));
            const float v = value.get<float>();
            // Written as "not inside the range" so that a NaN, which fails every comparison, would
            // be refused too.
            if (!(v >= lo && v <= hi))
                return c.Fail(p, "expected a number from " + Num(lo) + " to " + Num(hi) + ", got " + value.dump());
            out = v;
        };
        auto text = [&](std::string& out) {
            if (!value.is_string()) return c.Fail(p, "expected a string, got " + JsonKind(value));
            out = value.get<std::string>();
        };
        if (key == "shape") {
            // Set before the value is checked, so a misspelt shape gives one error and not also
            // the one about a missing "shape".
            shapeGiven = true;
            const int i = value.is_string() ? IndexOf(kShapes, value.get<std::string>()) : -1;
            if (i < 0) c.Fail(p, "unknown shape " + value.dump() + " (shapes: " + JoinNames(kShapes) + ")");
            else d.shape = static_cast<SpriteShape>(i);
        } else if (key == "size") {
            // Read into a local first, so a width or height of 0 or less never reaches d.size.
            Vec2 size;
            if (FieldCodec<Vec2>::Read(value, size, c, p)) {
                if (size.x > 0 && size.y > 0) d.size = size;
                else c.Fail(p, "a sprite's width and height must be above 0, got " + value.dump());
            }
        } else if (key == "fill") {
            FieldCodec<Color>::Read(value, d.fill, c, p);
        } else if (key == "outline") {
            d.hasOutline = FieldCodec<Color>::Read(value, d.outline, c, p);
        } else if (key == "outlineWidth") {
            number(d.outlineWidth, 0, 100);
        } else if (key == "corner") {
            number(d.corner, 0, 0.5f);
        } else if (key == "caption") {
            text(d.caption);
        } else if (key == "captionColor") {
            FieldCodec<Color>::Read(value, d.captionColor, c, p);
        } else if (key == "icon") {
            text(d.icon);
        } else if (key == "pattern") {
            const int i = value.is_string() ? IndexOf(kPatterns, value.get<std::string>()) : -1;
            if (i < 0) c.Fail(p, "unknown pattern " + value.dump() + " (patterns: " + JoinNames(kPatterns) + ")");
            else d.pattern = static_cast<SpritePattern>(i);
        } else if (key == "patternColor") {
            patternColourGiven = FieldCodec<Color>::Read(value, d.patternColor, c, p);
        } else if (key == "patternSpacing") {
            number(d.patternSpacing, 0.01f, 1000);
        } else if (key == "patternWeight") {
            number(d.patternWeight, 0.05f, 3);
        } else if (key == "glyph") {
            // 0 means both "no glyph" and "not readable", so once the key is present a 0 must be
            // an error.
            d.glyph = value.is_string() ? ReadGlyph(value.get<std::string>()) : 0;
            if (d.glyph == 0)
                c.Fail(p, "expected one character of the emoji font, or its code point as \"U+1F415\", got " +
                              value.dump());
        } else if (key == "faces") {
            if (value == "left") d.facesLeft = true;
            else if (value == "right") d.facesLeft = false;
            else c.Fail(p, "expected \"left\" or \"right\", got " + value.dump());
        } else if (key == "reach") {
            if (value == "down") d.reachDown = true;
            else if (value == "up") d.reachUp = true;
            else if (value == "both") d.reachDown = d.reachUp = true;
            else c.Fail(p, "expected \"down\", \"up\" or \"both\", got " + value.dump());
        } else if (key == "light") {
            if (!value.is_boolean()) c.Fail(p, "expected true or false, got " + JsonKind(value));
            else d.light = value.get<bool>();
        } else if (key == "developer") {
            if (!value.is_boolean()) c.Fail(p, "expected true or false, got " + JsonKind(value));
            else d.developer = value.get<bool>();
        } else if (key == "person") {
            personGiven = true;
            ParsePerson(value, d.person, c, p);
        } else if (key == "poses") {
            ParsePoses(value, d.poses, c, p);
        } else if (key == "picture") {
            ParsePicture(value, d.picture, c, p);
        } else {
            c.Fail(p, "unknown key \"" + key + "\" of a sprite description");
        }
    }
    if (!shapeGiven) c.Fail(path, "a sprite description needs a \"shape\" (" + JoinNames(kShapes) + ")");
    // Must wait until the loop is over, as "fill" may come after the other keys. A white fill
    // without "patternColor" gets a 0.8 grey pattern, which replaces the translucent black the
    // struct starts with.
    if (!patternColourGiven) d.patternColor = Darker(d.fill);
    // An icon of one character such as "★" gives its code point, here 0x2605. A longer text gives
    // 0 and is no error, since "icon" may be plain text.
    d.iconGlyph = d.icon.empty() ? 0 : ReadGlyph(d.icon);
    // Checked against the final shape, wherever "shape" stood in the object. If the shape was
    // missing or unknown, d.shape is still Rect and this error is added as well.
    if (personGiven && d.shape != SpriteShape::Person)
        c.Fail(path + "/person", "a person's look needs \"shape\": \"person\"");
}

}  // namespace

// These four turn an enum value back into the word used in the files. The value is the index into
// the table, so it must be one of the enumerators.
std::string_view ShapeName(SpriteShape shape) { return kShapes[static_cast<size_t>(shape)]; }
std::string_view PatternName(SpritePattern pattern) { return kPatterns[static_cast<size_t>(pattern)]; }
std::string_view HairStyleName(HairStyle style) { return kHairStyles[static_cast<size_t>(style)]; }
std::string_view HeadwearName(Headwear hat) { return kHats[static_cast<size_t>(hat)]; }

// Adds to what the library already holds. A file with errors does not stop the rest, and the list
// returned covers the whole folder.
std::vector<AssetError> SpriteLibrary::LoadDirectory(const std::filesystem::path& dir, const std::string& label) {
    std::vector<AssetError> errors;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        errors.push_back({label, "", "missing folder of sprite descriptions"});
        return errors;
    }
    std::vector<std::filesystem::path> files;
    // Subfolders are not entered, and the extension must be exactly ".json" in lower case.
    for (auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    // A directory iterator gives no fixed order. Sorting decides which file keeps a name described
    // twice: the first in order has it, and the later file is refused.
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
        auto more = LoadFile(f, label + "/" + f.filename().string());
        errors.insert(errors.end(), more.begin(), more.end());
    }
    // Parts may name sprites of any file, so they are known only once every file is read.
    auto unknown = UnknownParts();
    // Files with such parts were merged already and stay loaded, with a null desc in those parts.
    // A refused file can cause these errors in other files, whose pictures name sprites it would
    // have added.
    errors.insert(errors.end(), unknown.begin(), unknown.end());
    return errors;
}

std::vector<AssetError> SpriteLibrary::LoadFile(const std::filesystem::path& path, const std::string& fileName) {
    Json json;
    std::vector<AssetError> errors;
    if (!ReadJsonFile(path, fileName, json, errors)) return errors;
    return LoadJson(json, fileName);
}

// Works in two steps: everything is parsed into locals, then merged at the end if there was no
// error. A refused file therefore leaves the sprites, the figure scale and the generation as they
// were.
std::vector<AssetError> SpriteLibrary::LoadJson(const Json& json, const std::string& fileName) {
    std::vector<AssetError> errors;
    BindContext c;
    c.file = fileName;
    c.errors = &errors;
    if (!json.is_object()) {
        c.Fail("", "expected an object with \"sprites\", got " + JsonKind(json));
        return errors;
    }
    std::vector<SpriteDesc> found;
    // Held back until the merge, so a refused file does not claim the scale and a later file can
    // still give it.
    std::optional<float> figureScale;
    for (auto& [key, value] : json.items()) {
        if (IsComment(key)) continue;
        if (key == "figureScale") {
            if (!value.is_number() || !(value.get<float>() >= kMinFigureScale && value.get<float>() <= kMaxFigureScale))
                c.Fail("/figureScale", "expected a number from 0.5 to 3, got " + value.dump());
            else if (!m_FigureScaleFile.empty())
                c.Fail("/figureScale", "the figure scale is already given in " + m_FigureScaleFile);
            else figureScale = value.get<float>();
            continue;
        }
        if (key != "sprites") {
            c.Fail("/" + PointerKey(key),
                   "unknown key \"" + key + "\" (a sprite file holds \"sprites\" and may give \"figureScale\")");
            continue;
        }
        if (!value.is_object()) {
            c.Fail("/sprites", "expected an object of sprite descriptions by name, got " + JsonKind(value));
            continue;
        }
        for (auto& [name, desc] : value.items()) {
            const std::string path = "/sprites/" + PointerKey(name);
            if (name.empty()) {
                c.Fail(path, "a sprite needs a name");
                continue;
            }
            // Finds only sprites merged by earlier loads, because those of this file are still
            // waiting in found.
            if (const SpriteDesc* earlier = Find(name)) {
                c.Fail(path, "sprite \"" + name + "\" is already described in " + earlier->file);
                continue;
            }
            SpriteDesc d;
            d.name = name;
            d.file = fileName;
            ParseSprite(desc, d, c, path);
            found.push_back(std::move(d));
        }
    }
    // Nothing above this line changes the library, and everything below it takes effect together.
    if (!errors.empty()) return errors;
    if (figureScale) m_FigureScale = *figureScale, m_FigureScaleFile = fileName;
    // The key is safe to take from d in the same call: std::move is only a cast, and the pair
    // builds its key before the description is moved. The check against Find above means these
    // names are new to the map.
    for (auto& d : found) m_Sprites.emplace(d.name, std::move(d));
    // Goes after the merge, so that parts can name sprites of this same file, and pictures loaded
    // earlier can find a sprite that has only now arrived.
    ResolveParts();
    m_Generation = NextGeneration();
    return errors;
}

// Descriptions live in map nodes, which stay put until Clear(): a part can keep a pointer to the
// one it names, so drawing a composed picture looks nothing up.
void SpriteLibrary::ResolveParts() {
    // Linked parts are skipped. A part whose sprite is not there yet stays null and is tried again
    // after the next merge, so load order does not matter.
    for (auto& [name, d] : m_Sprites)
        for (SpritePart& part : d.picture)
            if (!part.desc) part.desc = Find(part.sprite);
}

// Reads the links that ResolveParts left and does no lookup itself. The pointer leads to the name,
// as in "/sprites/card/picture/0/sprite" for the first part of "card".
std::vector<AssetError> SpriteLibrary::UnknownParts() const {
    std::vector<AssetError> errors;
    for (const auto& [name, d] : m_Sprites)
        for (size_t i = 0; i < d.picture.size(); ++i)
            if (!d.picture[i].desc)
                errors.push_back({d.file, "/sprites/" + PointerKey(name) + "/picture/" + std::to_string(i) + "/sprite",
                                  "unknown sprite \"" + d.picture[i].sprite + "\""});
    return errors;
}

uint32_t SpriteLibrary::NextGeneration() {
    // One counter serves all libraries, which keeps two of them from sharing a number. Relaxed
    // order is enough because only distinct values are needed: the counter does not publish other
    // data to another thread.
    static std::atomic<uint32_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// Destroys the descriptions, so pointers from Find must be dropped first. Forgetting the scale's
// file as well lets the next load give "figureScale" again.
void SpriteLibrary::Clear() {
    m_Sprites.clear();
    m_FigureScale = 1;
    m_FigureScaleFile.clear();
    m_Generation = NextGeneration();
}

const SpriteDesc* SpriteLibrary::Find(std::string_view name) const {
    // The map's std::less<> lets a string_view be looked up without building a std::string. An
    // empty name gives null, since LoadJson refuses to add one.
    auto it = m_Sprites.find(name);
    return it == m_Sprites.end() ? nullptr : &it->second;
}

// Copies of the names in sorted order, as the map keeps its keys.
std::vector<std::string> SpriteLibrary::Names() const {
    std::vector<std::string> out;
    out.reserve(m_Sprites.size());
    for (auto& [n, _] : m_Sprites) out.push_back(n);
    return out;
}

std::vector<AssetError> SpriteLibrary::Validate(const std::vector<std::pair<std::string, std::string>>& seen,
                                                const std::string& file) const {
    std::vector<AssetError> errors;
    // Each pair is checked on its own, so a name used in two places is reported twice, each time
    // with its own pointer.
    for (auto& [name, path] : seen)
        if (!name.empty() && !Contains(name)) errors.push_back({file, path, "unknown sprite \"" + name + "\""});
    return errors;
}

// Like Validate, for names that come without a place in a file, so the pointer in each error is
// empty.
std::vector<AssetError> SpriteLibrary::ValidateNames(const std::vector<std::string>& names,
                                                     const std::string& file) const {
    std::vector<AssetError> errors;
    for (auto& name : names)
        if (!name.empty() && !Contains(name)) errors.push_back({file, "", "unknown sprite \"" + name + "\""});
    return errors;
}

}  // namespace zq
