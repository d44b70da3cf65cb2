#pragma once
// Outlines of the sprite shapes as polygons, and the few polygon operations the painter needs.
// No SDL here: shapes are built in the picture's own units (centred on the origin, y up), then
// mapped to window pixels by an Affine, where insets and clipping happen so that outline widths
// and edge smoothing come out the same in pixels whatever the picture's scale or rotation.
//
// A contour is one closed outline with the point it is built around (`centre`); shapes made of
// several parts (cloud, bubble, figure) give several contours, drawn as their union.

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/SpriteLibrary.h"

namespace zq::draw {

using Points = std::vector<Vec2>;

struct Contour {
    Points points;
    Vec2 centre{};
};

// Maps picture units to window pixels: origin + ax * x + ay * y.
struct Affine {
    Vec2 origin{};
    Vec2 ax{1, 0};
    Vec2 ay{0, 1};
    Vec2 operator()(Vec2 p) const { return {origin.x + ax.x * p.x + ay.x * p.y, origin.y + ax.y * p.x + ay.y * p.y}; }
    // Pixels per unit along each axis.
    float ScaleX() const { return ax.Length(); }
    float ScaleY() const { return ay.Length(); }
    float MinScale() const { return ScaleX() < ScaleY() ? ScaleX() : ScaleY(); }
    // The map for a picture of `size` units filling the pixel rectangle (y down on the screen).
    static Affine Fit(const Rect& pixels, Vec2 size);
    // Picture centred at `centre` pixels, `ppu` pixels a unit, turned `degrees` counter-clockwise
    // on the screen, mirrored when `mirrorX`.
    static Affine Place(Vec2 centre, Vec2 ppu, float degrees, bool mirrorX);
};

// The contours of `shape` for a picture of `size` units. `pixelsPerUnit` sets how finely curves
// are cut (about one segment per 3 pixels of arc).
void BuildShape(SpriteShape shape, Vec2 size, float corner, float pixelsPerUnit, std::vector<Contour>& out);
// True for shapes of one convex contour: patterns and fills can be clipped exactly to them.
bool IsConvex(SpriteShape shape);

void Transform(const Affine& map, const Contour& in, Contour& out);

// The contour moved `distance` pixels inwards (outwards when negative), each corner along its
// mitre, capped so that sharp corners do not spike. Repeated points are left out, so the result
// may have fewer points than the contour.
void Inset(const Points& in, float distance, Points& out);

// The part of `subject` inside the convex polygon `clip` (either winding).
void ClipConvex(const Points& subject, const Points& clip, Points& out, Points& scratch);

// Signed area: positive for counter-clockwise in y-up units (clockwise on a y-down screen).
float SignedArea(const Points& p);
Vec2 Average(const Points& p);

// The bounding box of points.
Rect Bounds(const Points& p);

}  // namespace zq::draw
