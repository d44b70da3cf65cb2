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
//   icon           a short text (a glyph or two) drawn large in the middle; one character that
//                  the emoji font has ("🚪") is drawn from it, in colour
//   pattern        none, stripes, dots, checks, bricks, tiles (a grid of joints: paving, floor
//                  tiles), planks (boards with staggered joints), waves: drawn over the fill and repeated across
//                  the width, so a texture offset (in picture widths) visibly scrolls it
//   patternColor   default a darker fill
//   patternSpacing repeat distance in world units; default 1
//   patternWeight  how thick the pattern's pieces are (dots' size, joints' width) against the
//                  usual, 0.05..3; default 1 (small, far apart dots make a starry sky)
//   glyph          a picture from the colour emoji font (Noto Color Emoji): the character itself
//                  ("🐕") or its code point ("U+1F415"), drawn to fit the size, keeping its aspect.
//                  The shape and colours are what is drawn when the font is not installed, so
//                  give them too (a brown ellipse for a dog).
//   faces          "left" or "right" (default): the way the drawing looks. Actors face +x at a
//                  positive x scale; a picture that looks left is mirrored to match. Most of the
//                  font's animals and vehicles look left.
//   reach          "down", "up" or "both": a background whose lower (upper) edge is carried to
//                  the edge of the screen when the view shows past it, so floors, water and walls
//                  fill the screen whatever the framing (the pattern keeps its place)
//   light          true: a light, drawn as it shines (not darkened by the global light); a
//                  circle or ellipse shines as a soft glow that brightens what is under it
//   developer      true: a developer's mark (start points, camera targets), drawn only in the
//                  developer overlay
//   person         with shape "person": a figure of a person whose limbs follow the animator
//                  state of its actor (the nearest animator on its object or a parent). An object
//                  of (all optional) skin, hair, shirt, trousers, skirt, shoes, hatColor, tie,
//                  badge, mask: colours (skirt replaces the trousers; tie, badge and mask are
//                  drawn only when given); hairStyle: short, long, bun, ponytail, curly, spiky,
//                  bald; hat: none, cap, police, fedora, conductor, beanie, helmet, crown, bow;
//                  beard, moustache, glasses, shorts, boots: true or false; build: width
//                  factor 0.6..1.6 (1); head: the head's share of the height, 0.15..0.5 (the
//                  hero's and Rose's skins have big heads, and their card figures match).
//                  The figure stands in the description's size, feet on its lower edge.
//   poses          { "StateName": "pose" }: poses for states whose names say nothing (see
//                  engine/render/Pose.h for the poses and the words read from state names)
//   picture        a picture made of other described sprites, drawn back to front inside this
//                  one (over its shape, under its caption), so that an option card shows the
//                  very duck, rat or figure the level draws: a list of
//                  { "sprite": name, "at": [x, y] (its centre, in this sprite's units from its
//                  centre, y up; default [0, 0]), "scale": of the part's own size (default 1),
//                  "rotate": degrees counter-clockwise, "flip": true mirrors it left to right,
//                  "pose": a person's pose (stand unless given), "props": what a person wears or
//                  holds, as a level's animator state names them ("skates") }. A part may be composed
//                  itself, three levels deep at most.
// Keys starting with "//" are comments, at the top and inside descriptions.
//
// Beside "sprites", one file of the folder may give "figureScale": how much larger than their
// described size people are drawn in the world (person figures and the skeleton-dressed hero and
// Rose), standing on the same feet, so that they read on a phone's screen without the camera
// coming closer. Only the drawing grows: colliders, positions and the trace keep the described
// units, and option cards, composed in their own units, keep their look. Default 1.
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
#include "engine/render/Motion.h"
#include "engine/render/Pose.h"
#include "engine/scene/Registry.h"

namespace zq {

enum class SpriteShape : uint8_t {
    Rect,
    RoundRect,
    Circle,
    Ellipse,
    Triangle,
    Diamond,
    Star,
    Figure,
    Bubble,
    Cloud,
    Person
};
enum class SpritePattern : uint8_t { None, Stripes, Dots, Checks, Bricks, Tiles, Planks, Waves };

enum class HairStyle : uint8_t { Short, Long, Bun, Ponytail, Curly, Spiky, Bald };
enum class Headwear : uint8_t { None, Cap, Police, Fedora, Conductor, Beanie, Helmet, Crown, Bow };

// How a person figure looks. The hero's look comes from his skin's attachments instead.
struct PersonLook {
    Color skin{0.949f, 0.78f, 0.608f, 1};
    Color hair{0.23f, 0.16f, 0.1f, 1};
    HairStyle hairStyle = HairStyle::Short;
    Color shirt{0.227f, 0.435f, 0.816f, 1};
    Color trousers{0.294f, 0.227f, 0.165f, 1};
    bool hasSkirt = false;
    Color skirt{0.8f, 0.3f, 0.45f, 1};
    Color shoes{0.18f, 0.14f, 0.12f, 1};
    Headwear hat = Headwear::None;
    Color hatColor{0.2f, 0.2f, 0.25f, 1};
    bool hasTie = false;
    Color tie{0.7f, 0.1f, 0.1f, 1};
    bool hasBadge = false;
    Color badge{1.0f, 0.85f, 0.29f, 1};
    bool hasMask = false;  // a bandit's mask over the eyes
    Color mask{0.08f, 0.08f, 0.1f, 1};
    bool beard = false, moustache = false, glasses = false;
    bool shorts = false, boots = false;
    float build = 1;
    float head = 0;  // the head's height as a share of the figure's; 0: the usual
    bool operator==(const PersonLook&) const = default;
};

std::string_view ShapeName(SpriteShape shape);
std::string_view HairStyleName(HairStyle style);
std::string_view HeadwearName(Headwear hat);
std::string_view PatternName(SpritePattern pattern);

struct SpriteDesc;

// One sprite of a composed picture (the "picture" key).
struct SpritePart {
    std::string sprite;
    Vec2 at{};
    float scale = 1;
    float rotation = 0;  // degrees counter-clockwise
    bool flip = false;
    Pose pose = Pose::Stand;
    PropSet props = 0;                 // what a person wears or holds, as in the level (skates, a stick...)
    const SpriteDesc* desc = nullptr;  // set by the library once `sprite` is described
};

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
    float patternWeight = 1;
    uint32_t glyph = 0;      // a code point of the emoji font; 0: none
    uint32_t iconGlyph = 0;  // the icon's code point when it is one character (drawn in colour if the font has it)
    bool facesLeft = false;
    bool developer = false;
    bool reachDown = false, reachUp = false;
    bool light = false;
    PersonLook person;                // shape Person
    PoseOverrides poses;              // state name -> pose
    std::vector<SpritePart> picture;  // drawn inside, back to front
};

class SpriteLibrary {
public:
    // Every *.json of `dir`; `label` names the folder in messages ("assets/Sprites"). A part of a
    // picture naming a sprite that no file describes is an error of the file that names it.
    std::vector<AssetError> LoadDirectory(const std::filesystem::path& dir,
                                          const std::string& label = "assets/Sprites");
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
    // One error per part of a picture whose sprite is not described (yet).
    std::vector<AssetError> UnknownParts() const;

    // How much larger than described a person stands in the world ("figureScale"; 1 unless a
    // file gives it).
    float FigureScale() const { return m_FigureScale; }
    static constexpr float kMinFigureScale = 0.5f, kMaxFigureScale = 3;

    // Changes whenever descriptions are added or cleared, and differs between any two libraries,
    // so a renderer's cached description is looked up again after any change or replacement.
    uint32_t Generation() const { return m_Generation; }

private:
    static uint32_t NextGeneration();
    void ResolveParts();

    std::map<std::string, SpriteDesc, std::less<>> m_Sprites;
    float m_FigureScale = 1;
    std::string m_FigureScaleFile;  // the file that gave it, for messages
    uint32_t m_Generation = NextGeneration();
};

}  // namespace zq
