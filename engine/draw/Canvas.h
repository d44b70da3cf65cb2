#pragma once
// Drawing in the layout's reference pixels (1080 x 1920, origin top left) for layers that the
// window's host paints over the game, such as an advert stand-in. Sizes given here scale with
// the window like the interface does.

#include <string_view>

#include "engine/core/Math.h"
#include "engine/draw/Painter.h"
#include "engine/draw/SceneView.h"

namespace zq {
struct SpriteDesc;
}

namespace zq::draw {

class Canvas {
public:
    Canvas(Painter& painter, const Viewport& viewport) : m_Painter(painter), m_Viewport(viewport) {}

    void Rect(const zq::Rect& r, Color color);
    void Gradient(const zq::Rect& r, Color top, Color bottom);
    void RoundRect(const zq::Rect& r, float radius, Color fill, Color outline = {0, 0, 0, 0}, float outlineWidth = 0);
    void Circle(Vec2 centre, float radius, Color color);
    // A slice swept clockwise from the top over `share` (0..1) of a turn.
    void Pie(Vec2 centre, float radius, float share, Color color);
    void Text(std::string_view text, const zq::Rect& box, float size, Color color, Align align = Align::Center,
              bool shadow = false);
    // A sprite description stretched over the rectangle (null: the placeholder naming `name`).
    void Sprite(const SpriteDesc* desc, std::string_view name, const zq::Rect& r, Color tint = {1, 1, 1, 1});

    const Viewport& View() const { return m_Viewport; }
    Painter& GetPainter() { return m_Painter; }

private:
    Painter& m_Painter;
    Viewport m_Viewport;
};

}  // namespace zq::draw
