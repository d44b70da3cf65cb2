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
//
// Framing: the camera's centre is drawn at the screen's centre. While an interface element tagged
// "CoversScene" (the option panel's plate) shows, the picture is lifted, never more than the
// action needs, so that the actors (figures, and pictures moved by an animator) stand above it
// while the tallest of them stays below the level bar. The lift eases in and out over a few
// tenths of a second; the camera itself, and everything the game knows of it, is untouched.
//
// Nothing is painted where a picture drawn later covers it with opaque paint (the inside of a floor
// or a wall over the sky, of an option card over the world and the panel): the frame is the same,
// painted once fewer on most of its pixels.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/draw/ActorMotion.h"
#include "engine/draw/Painter.h"
#include "engine/render/Pose.h"

namespace zq {
class Engine;
class SceneObject;
class Skeleton;
struct DrawItem;
class DrawList;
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

// What one frame drew, for screenshot checks: filled only while a report is attached.
struct FrameReport {
    struct Picture {
        const SceneObject* object = nullptr;
        Rect px;                 // window pixels the picture spans (unturned)
        bool described = false;  // drawn from a description (not the placeholder)
        bool developer = false;
        float standing = 0;  // a person's height in pixels from the soles to the top of the head
                             // as drawn standing (whatever the pose); 0 for other pictures
    };
    struct Element {
        const SceneObject* object = nullptr;
        std::string name;
        Rect reference;      // layout pixels
        bool image = false;  // a picture that shows (not fully transparent)
        std::string text;    // what a text element says
    };
    struct Writing {
        std::string text;
        Rect px;                              // where the text went
        const SceneObject* object = nullptr;  // the interface element, or null in the world
    };
    Viewport viewport;
    float stageY = 0;            // reference y the camera's centre is drawn at (lift included)
    Vec3 camera{};               // the camera's view position
    float ppu = 1;               // window pixels per world unit
    std::vector<Picture> world;  // in drawing order
    std::vector<Element> elements;
    std::vector<Writing> writing;
    void Clear() { world.clear(), elements.clear(), writing.clear(); }
};

class SceneView {
public:
    struct Options {
        bool overlay = false;  // the developer overlay: state names, start points, markers
        // Reference y (0 at the top, 1920 at the bottom) where the camera's centre is drawn when
        // nothing covers the scene; the view lifts the picture while a panel would hide the action.
        float stageY = 960;
        std::optional<Vec2> hover;  // pointer, reference pixels: the button under it lights up
        // Paint everything, also what an opaque picture drawn later covers whole (the same frame,
        // slower: for tests that compare the two).
        bool paintCovered = false;
    };

    // Bars, world, interface. The painter's clip is left unset.
    void Draw(Engine& engine, Painter& painter, const Viewport& viewport, int width, int height,
              const Options& options);

    // Filled by every Draw until detached (null).
    void SetReport(FrameReport* report) { m_Report = report; }

    // The parts, for tools and benchmarks.
    void DrawBars(Painter& painter, const Viewport& viewport, int width, int height);
    void DrawWorld(Engine& engine, Painter& painter, const Viewport& viewport, const Options& options);
    void DrawInterface(Engine& engine, Painter& painter, const Viewport& viewport, const Options& options);

    // A skeleton's figure with `map` taking its local units (feet at the origin, y up) to
    // pixels, posed (`time`: seconds in the pose), with the props its state names.
    static void DrawFigure(Painter& painter, const Skeleton& skeleton, const Affine& map, Color tint,
                           const SpriteLibrary* sprites, Pose pose, float time, PropSet props = 0);

private:
    struct WorldFrame;  // how this frame maps the world onto the screen
    struct Placed;      // where a world sprite is drawn

    // What is painted over with opaque paint later in the frame (the inside of a floor, a wall, a
    // card), in drawing order: until the picture that covers it is drawn, the painter paints
    // nothing there, since it would be lost. `by` is the draw item or the interface object.
    struct Cover {
        const void* by = nullptr;
        Rect px;
    };
    void FindCovers(Engine& engine, const WorldFrame& frame, bool interface);
    // Before `by` is drawn: its cover, and any before it, are let go.
    void Uncover(Painter& painter, const void* by);
    void DropCovers(Painter& painter);

    // The lift of the picture while a panel covers the lower screen: eased towards what the
    // action needs, frame by frame.
    float Lift(Engine& engine, const Viewport& vp, float ppu, float stageY);
    // The sky, the camera's mapping, the lift and the backdrops that reach the screen's edges.
    WorldFrame BeginWorld(Engine& engine, Painter& painter, const Viewport& vp, const Options& options);
    void DrawWorldSprite(const WorldFrame& frame, const DrawItem& item, Color tint);
    void DrawWorldFigure(const WorldFrame& frame, const DrawItem& item, Color tint);
    static void DrawWorldParticles(const WorldFrame& frame, const DrawItem& item);
    // What the frame report keeps of a drawn picture (nothing without a report).
    void Note(const DrawItem& item, Vec2 centre, Vec2 half, bool described, float standing = 0);

    bool PlaceWorldSprite(const WorldFrame& frame, const DrawItem& item, Color tint, Placed& out) const;

    FrameReport* m_Report = nullptr;
    std::vector<Cover> m_Covers;
    std::vector<Rect> m_CoverRects;  // those not let go yet, for the painter
    size_t m_NextCover = 0;
    bool m_CoverInterface = false;  // set while Draw paints a whole frame
    ActorMotions m_Motions;         // this frame's acting of animals, vehicles and things
    float m_Lift = 0;               // reference pixels the world is drawn higher
    uint64_t m_LiftFrame = 0;
};

}  // namespace zq::draw
