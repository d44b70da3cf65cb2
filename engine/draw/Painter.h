#pragma once
// Drawing in frame pixels: filled and outlined polygons with smoothed edges, gradients and text,
// painted into a Raster (see Raster.h for why the frame is painted in memory) in the order given.
//
// Letters and pictures come from the platform's font source (FontSource.h): a bold face for the
// interface, the regular one as the fallback for glyphs the bold face lacks. Lines are rendered once in white and
// tinted when drawn, and kept while they are in use; layouts of wrapped text are kept likewise, so
// a steady frame measures and renders nothing. Without fonts the text is skipped (logged once).
//
// Pictures of things and animals come from the colour emoji font (Noto Color Emoji, a bitmap
// font of 136 x 128 pictures at its one size, 109; ZQ_EMOJI_FONT names another file). Each
// picture is rendered once, trimmed and kept with its halvings, and drawn smoothly at any size
// and angle. Without the font a start logs one line and sprites fall back to their shapes.
//
// This header stays free of SDL so that the game's window code can draw its own overlays.
// Painting is for one thread: the main one.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/draw/Geometry.h"
#include "engine/draw/Raster.h"

namespace zq::draw {

enum class Align : uint8_t { Left, Center, Right };

struct TextStyle {
    float size = 32;  // pixels of the em
    Color color{0, 0, 0, 1};
    Align align = Align::Center;
    bool wrap = true;       // break lines at spaces to fit the box's width
    bool fit = true;        // shrink (to half at most) until it fits the box
    float fitFloor = 0.5f;  // the share of `size` that fitting shrinks to at most
    bool shadow = false;    // a soft dark copy below, for light text on bright plates
    bool bold = true;
    float angle = 0;  // degrees clockwise, about the box's centre (single lines)
};

class Painter {
public:
    Painter();
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Starts a frame of `width` x `height` pixels: cached text not used for a while is let go.
    void BeginFrame(int width, int height);
    const Raster& Target() const;

    void FillRect(const Rect& px, Color color);
    void FillRectGradient(const Rect& px, Color top, Color bottom);
    // A contour, filled, its edge smoothed.
    void FillContour(const Contour& c, Color color);
    // Several contours as one shape: their union, each pixel painted once.
    void FillContours(const std::vector<Contour>& parts, Color color);
    // A band of `width` pixels along the inside of the contour's edge.
    void StrokeContour(const Contour& c, float width, Color color);
    // Any simple polygon; named for the convex pieces of patterns it mostly fills.
    void FillConvex(const Points& p, Color color);
    void FillCircle(Vec2 centre, float radius, Color color);
    void FillRoundRect(const Rect& px, float radius, Color color);
    void StrokeRoundRect(const Rect& px, float radius, float width, Color color);
    void Line(Vec2 a, Vec2 b, float width, Color color);
    // A soft light over what is drawn (Raster::Glow), radii in pixels.
    void Glow(Vec2 centre, Vec2 radii, Color color);

    // Clips everything drawn after it to the rectangle (pixels) within the base clip; null leaves
    // only the base clip, which itself is the whole target when null.
    void SetClip(const Rect* px);
    void SetBaseClip(const Rect* px);

    // Rectangles (pixels) that something drawn later in this frame paints over with opaque paint
    // whatever lies under it (see OpaqueInterior in SpritePainter.h): until this is called again,
    // nothing is painted on the whole pixels inside them, as it would be lost. The caller lets a
    // rectangle go before drawing what covers it. A new frame starts with none.
    void SetCovered(const Rect* px, size_t count);
    // Whether a rectangle given to SetCovered meets `px`: pixels there are not what was drawn.
    bool Covered(const Rect& px) const;

    // Every text drawn from now on is added to `log` (what it said, the box it took) until
    // detached with null: for screenshot checks.
    struct Written {
        std::string text;
        Rect px;
        bool boxes = false;  // a character no face has, drawn as an empty box
    };
    void SetTextLog(std::vector<Written>* log);
    bool LogsText() const;

    // Frame pixels (0xAARRGGBB, opaque, rows of `w`) put back at (x, y): a picture drawn once and
    // copied from Target() since, within the clip.
    void Blit(const uint32_t* pixels, int w, int h, int x, int y);

    // Draws `text` inside the box; returns the box the text took.
    Rect Text(std::string_view text, const Rect& box, const TextStyle& style);
    bool HasFonts() const;
    // Whether one of the faces has every visible character of `text` (else Text draws empty boxes).
    bool CanWrite(std::string_view text) const;

    // A picture of the colour emoji font: code point `glyph`, fitted (keeping its aspect, centred)
    // into the box of `size` units centred on the origin of `map` (picture units to pixels),
    // mirrored when `mirror`, every colour multiplied by `tint`. False, drawing nothing, when the
    // font or the glyph is missing: the caller then draws its simple shape.
    bool Glyph(uint32_t glyph, const Affine& map, Vec2 size, Color tint, bool mirror = false);
    bool HasEmoji() const;

    // Counters for the last frame (benchmarks, tests).
    struct Stats {
        uint32_t shapes = 0;  // paths filled
        uint64_t pixels = 0;  // pixels painted, overdraw included
        uint64_t cells = 0;   // edge cells swept
        uint32_t textDraws = 0;
        uint32_t textRenders = 0;  // lines rendered by the font this frame (cache misses)
    };
    const Stats& FrameStats() const;

    // Scratch contours for callers that build shapes each frame, reused to avoid allocation.
    std::vector<Contour>& ScratchShapes();

private:
    Rect DrawText(std::string_view text, const Rect& box, const TextStyle& style);
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace zq::draw
