#pragma once
// Sprite descriptions. There are no picture files: every sprite name used in the data has a
// description in assets/Sprites/*.json that the window back end draws as a shape with colours and,
// where the picture must say what it is (an option card), a caption and an icon glyph.
//
//     {
//       "sprites": {
//         "opt_free_dog": { "shape": "roundrect", "size": [2.4, 2.4], "fill": "#f4e1b0",
//                           "outline": "#6b4f1d", "caption": "Free the dog", "icon": "★" },
//         "bg_street":    { "shape": "rect", "size": [40, 12], "fill": "#8fb3d9",
//                           "pattern": "bricks", "patternColor": "#7aa0c8", "patternSpacing": 2 }
//       }
//     }
//
// Keys of a description (all but "shape" optional):
//   shape          rect, roundrect, circle, ellipse, triangle, diamond, star, figure, bubble, cloud
//   size           [w, h] in world units, the size a SpriteRenderer draws it at unless it sets
//                  its own; default [1, 1]
//   fill           colour, "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..1; default white
//   outline        colour of the outline; none when absent
//   outlineWidth   in world units; default 0.05
//   corner         roundrect corner radius as a share of the shorter side, 0..0.5; default 0.2
//   caption        text written across the picture
//   captionColor   default black
//   icon           a short text (a glyph or two) drawn large in the middle
//   pattern        none, stripes, dots, checks, bricks: drawn over the fill and repeated across
//                  the width, so a texture offset (in picture widths) visibly scrolls it
//   patternColor   default a darker fill
//   patternSpacing repeat distance in world units; default 1
// Keys starting with "//" are comments, at the top and inside descriptions.
//
// Files load in name order; a sprite name may be described once across all files. A file with
// any error is refused whole, with every problem named by file and JSON pointer, and the sprites
// of the other files stay usable.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Registry.h"

namespace zq {

enum class SpriteShape : uint8_t { Rect, RoundRect, Circle, Ellipse, Triangle, Diamond, Star, Figure, Bubble, Cloud };
enum class SpritePattern : uint8_t { None, Stripes, Dots, Checks, Bricks };

std::string_view ShapeName(SpriteShape shape);
std::string_view PatternName(SpritePattern pattern);

struct SpriteDesc {
    std::string name;
    std::string file;  // where it is described, for messages
    SpriteShape shape = SpriteShape::Rect;
    Vec2 size{1, 1};
    Color fill{1, 1, 1, 1};
    bool hasOutline = false;
    Color outline{0, 0, 0, 1};
    float outlineWidth = 0.05f;
    float corner = 0.2f;
    std::string caption;
    Color captionColor{0, 0, 0, 1};
    std::string icon;
    SpritePattern pattern = SpritePattern::None;
    Color patternColor{0, 0, 0, 0.25f};
    float patternSpacing = 1;
};

class SpriteLibrary {
public:
    // Every *.json of `dir`; `label` names the folder in messages ("assets/Sprites").
    std::vector<AssetError> LoadDirectory(const std::filesystem::path& dir, const std::string& label = "assets/Sprites");
    std::vector<AssetError> LoadFile(const std::filesystem::path& path, const std::string& fileName);
    std::vector<AssetError> LoadJson(const Json& json, const std::string& fileName);
    void Clear();

    // Null when the name is not described. Pointers stay valid until Clear().
    const SpriteDesc* Find(std::string_view name) const;
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }
    size_t Size() const { return m_Sprites.size(); }
    std::vector<std::string> Names() const;

    // One error per unknown name (empty names mean "no picture" and pass). Validate takes the
    // (name, JSON pointer) pairs that a template build collects (Template::Build's `sprites`).
    std::vector<AssetError> Validate(const std::vector<std::pair<std::string, std::string>>& seen,
                                     const std::string& file) const;
    std::vector<AssetError> ValidateNames(const std::vector<std::string>& names, const std::string& file = {}) const;

    // Changes whenever descriptions are added or cleared, and differs between any two libraries,
    // so a renderer's cached description is looked up again after any change or replacement.
    uint32_t Generation() const { return m_Generation; }

private:
    static uint32_t NextGeneration();

    std::map<std::string, SpriteDesc, std::less<>> m_Sprites;
    uint32_t m_Generation = NextGeneration();
};

}  // namespace zq
