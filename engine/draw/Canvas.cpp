/*
 * Converts shapes given in reference pixels to window pixels through the viewport, then hands them
 * to the painter. Rectangles and points go through ToPixels, while bare lengths such as radii,
 * outline widths and text sizes are multiplied by the viewport's scale. A new drawing call has to
 * convert both kinds, or it will drift from the rest when the window is resized.
 */
#include "engine/draw/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/draw/SpritePainter.h"

namespace zq::draw {

void Canvas::Rect(const zq::Rect& r, Color color) { m_Painter.FillRect(m_Viewport.ToPixels(r), color); }

void Canvas::Gradient(const zq::Rect& r, Color top, Color bottom) {
    m_Painter.FillRectGradient(m_Viewport.ToPixels(r), top, bottom);
}

void Canvas::RoundRect(const zq::Rect& r, float radius, Color fill, Color outline, float outlineWidth) {
    const zq::Rect px = m_Viewport.ToPixels(r);
    const float s = m_Viewport.scale;
    m_Painter.FillRoundRect(px, radius * s, fill);
    // A visible outline is kept at least one window pixel wide, however small the scale.
    if (outlineWidth > 0 && outline.a > 0)
        m_Painter.StrokeRoundRect(px, radius * s, std::max(outlineWidth * s, 1.0f), outline);
}

void Canvas::Circle(Vec2 centre, float radius, Color color) {
    m_Painter.FillCircle(m_Viewport.ToPixels(centre), radius * m_Viewport.scale, color);
}

void Canvas::Pie(Vec2 centre, float radius, float share, Color color) {
    share = std::clamp(share, 0.0f, 1.0f);
    if (share <= 0) return;
    const Vec2 c = m_Viewport.ToPixels(centre);
    const float r = radius * m_Viewport.scale;
    constexpr float kPi = 3.14159265358979f;
    // Roughly one step per three pixels of arc: radius 100 and share 0.5 give 314 / 3, so 104
    // steps.
    const int steps = std::clamp(static_cast<int>(r * 2 * kPi * share / 3), 4, 120);
    // One polygon (a fan of separate slices would show their seams).
    Points piece{c};
    const float total = share * 2 * kPi;
    for (int i = 0; i <= steps; ++i) {
        const float a = total * static_cast<float>(i) / static_cast<float>(steps);
        // Sine for x and minus cosine for y start the sweep at the top and run it clockwise with y
        // pointing down.
        piece.push_back({c.x + r * std::sin(a), c.y - r * std::cos(a)});
    }
    m_Painter.FillConvex(piece, color);
}

void Canvas::Text(std::string_view text, const zq::Rect& box, float size, Color color, Align align, bool shadow) {
    TextStyle style;
    style.size = size * m_Viewport.scale;
    style.color = color;
    style.align = align;
    style.shadow = shadow;
    m_Painter.Text(text, m_Viewport.ToPixels(box), style);
}

void Canvas::Sprite(const SpriteDesc* desc, std::string_view name, const zq::Rect& r, Color tint) {
    const zq::Rect px = m_Viewport.ToPixels(r);
    // Without a description the size comes from the unscaled rectangle, 300 x 200 giving 3 x 2, so
    // window scale enters only through the map.
    const Vec2 size = desc ? desc->size : Vec2{r.w / 100, r.h / 100};
    SpriteDraw sd;
    sd.desc = desc;
    sd.name = name;
    sd.size = size;
    sd.map = Affine::Fit(px, size);
    sd.tint = tint;
    DrawSprite(m_Painter, sd);
}

}  // namespace zq::draw
