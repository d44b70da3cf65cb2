#pragma once
// Paints one frame of the engine into window pixels: the world of the draw list through the
// orthographic camera, lit by the global light, then the interface over it in the layout's order.
//
// The layout's 1080 x 1920 portrait screen is fitted into the window whole, centred, with bars
// where the window's shape differs (a phone game keeps its composition). Everything is painted
// inside that screen; the bars get the frame of the game's palette.
//
// People (skeleton figures and "person" sprites) are posed figures whose limbs follow their
// animator's state (PersonPainter.h); things and animals come from the emoji font where their
// description names a glyph. The developer overlay (Options::overlay) adds the animator's state
// on a tag under each actor and the developer's marks (sprites described as "developer").
// Figures on the interface (popup portraits) are fitted into their rectangle, feet down.

#include <cstdint>
#include <optional>

#include "engine/core/Math.h"
#include "engine/platform/sdl/Painter.h"
#include "engine/render/Pose.h"

namespace zq {
class Engine;
class Skeleton;
class SpriteLibrary;
}  // namespace zq

namespace zq::draw {

// Where the layout's reference screen lies in the window, in pixels.
struct Viewport {
    Rect px{0, 0, 1080, 1920};
    float scale = 1;  // window pixels per reference pixel

    static Viewport Fit(int width, int height);
    Vec2 ToPixels(Vec2 reference) const { return {px.x + reference.x * scale, px.y + reference.y * scale}; }
    Rect ToPixels(const Rect& r) const { return {px.x + r.x * scale, px.y + r.y * scale, r.w * scale, r.h * scale}; }
    // Null when the point lies in the bars, outside the game's screen.
    std::optional<Vec2> ToReference(Vec2 pixels) const;
};

class SceneView {
public:
    struct Options {
        bool overlay = false;        // the developer overlay: state names, start points, markers
        std::optional<Vec2> hover;   // pointer, reference pixels: the button under it lights up
    };

    // Bars, world, interface. The painter's clip is left unset.
    void Draw(Engine& engine, Painter& painter, const Viewport& viewport, int width, int height, const Options& options);

    // The parts, for tools and benchmarks.
    void DrawBars(Painter& painter, const Viewport& viewport, int width, int height);
    void DrawWorld(Engine& engine, Painter& painter, const Viewport& viewport, const Options& options);
    void DrawInterface(Engine& engine, Painter& painter, const Viewport& viewport, const Options& options);

    // A skeleton's figure with `map` taking its local units (feet at the origin, y up) to
    // pixels, posed (`time`: seconds in the pose).
    static void DrawFigure(Painter& painter, const Skeleton& skeleton, const Affine& map, Color tint,
                           const SpriteLibrary* sprites, Pose pose, float time);
};

}  // namespace zq::draw
