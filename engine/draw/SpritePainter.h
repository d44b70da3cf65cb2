#pragma once
// Draws a sprite description: its shape filled and outlined, its pattern (moved by the texture
// offset), a partial fill for bars and dials, and its icon and caption, so that an option card
// reads as what it offers. A name without a description is drawn as an unmistakable placeholder
// that names it, so missing data shows on screen instead of leaving a hole.
//
// A description with a glyph is drawn from the emoji font instead of its shape when the font has
// it; a person is drawn as a posed figure standing in the picture's box.

#include <string_view>

#include "engine/core/Math.h"
#include "engine/draw/Geometry.h"
#include "engine/draw/Painter.h"
#include "engine/render/Motion.h"
#include "engine/render/Pose.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Image.h"

namespace zq::draw {

struct SpriteDraw {
    const SpriteDesc* desc = nullptr;  // null: the placeholder
    std::string_view name;             // shown by the placeholder
    Vec2 size{1, 1};                   // picture units (world units) the shape is built at
    Affine map;                        // picture units to window pixels
    Color tint{1, 1, 1, 1};            // multiplies every colour of the picture
    Vec2 textureOffset{};              // in picture widths and heights
    float fill = 1;                    // share shown, 0..1
    ImageFill fillMethod = ImageFill::Horizontal;
    bool text = true;            // draw icon and caption
    float textAngle = 0;         // degrees clockwise on the screen
    const Rect* cull = nullptr;  // pixels: pattern pieces outside are skipped
    Pose pose = Pose::Stand;     // a person's pose, and the seconds it has been held
    float poseTime = 0;
    PropSet props = 0;  // what a person wears or holds (engine/render/Motion.h)
};

void DrawSprite(Painter& painter, const SpriteDraw& sprite);

// A rectangle of pixels that DrawSprite(sprite) surely paints over with opaque paint whatever lies
// under it (well inside the edge of an opaque box or rounded box): what is painted there before
// is lost. False when the drawing may let something show through everywhere.
bool OpaqueInterior(const SpriteDraw& sprite, Rect& px);

// Colour helpers shared by the scene painter.
Color Multiply(Color a, Color b);
Color WithAlpha(Color c, float alpha);
Color Shade(Color c, float factor);  // < 1 darker, > 1 lighter, alpha kept

}  // namespace zq::draw
