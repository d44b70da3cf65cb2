#pragma once
// The frame is painted on the CPU, into memory, and handed to SDL whole once it is done.
//
// Why not SDL's own triangles: its software renderer blends a translucent triangle through a
// temporary surface the size of the triangle's bounding box, so a fan of thin triangles (any
// circle) or a full-screen tint costs many times its area, and smooth edges would cost more
// again. Painting here costs each pixel about once, gives the same picture with every renderer
// and driver (an accelerated renderer only shows the finished frame), and lets a screenshot read
// the frame without asking the GPU.
//
// Shapes are filled as paths with exact area coverage at their edges (each edge pixel is blended
// by the share of it the shape covers), the way font rasterisers do: smooth edges in one pass,
// no seams where two shapes meet, and rings of one path drawn as their union (a ring turning the
// other way cuts a hole, which is how outlines are made). Every edge leaves a few "cells" per row
// it crosses; a row is then swept left to right, the cells changing the coverage and the runs
// between them filled at once, so the cost follows the edges and the area, not a per-pixel
// search.
//
// Pixels are 0xAARRGGBB (SDL_PIXELFORMAT_ARGB8888); the frame itself stays opaque.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace zq::draw {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    static Rgba From(Color c);
    bool operator==(const Rgba&) const = default;
};

class Raster {
public:
    void Resize(int width, int height);
    int Width() const { return m_W; }
    int Height() const { return m_H; }
    const uint32_t* Pixels() const { return m_Pixels.data(); }
    uint32_t At(int x, int y) const { return m_Pixels[static_cast<size_t>(y) * m_W + x]; }

    // Everything painted afterwards stays inside [x0, x1) x [y0, y1), itself inside the frame.
    void SetClip(int x0, int y0, int x1, int y1);
    void ResetClip() { SetClip(0, 0, m_W, m_H); }

    // Holes in what is painted: boxes [x0, x1) x [y0, y1) that something painted later in the
    // frame covers with opaque paint, whatever lies under it. Until the holes are set again,
    // nothing is painted inside them, since it would only be painted over. Up to kMaxHoles are
    // kept (the rest are painted as usual, which changes nothing but the time).
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    static constexpr int kMaxHoles = 8;
    void SetHoles(const Box* boxes, int count);
    bool Hidden(int x, int y) const;
    bool HoleIn(int x0, int y0, int x1, int y1) const;  // whether a hole meets the box

    void Clear(Rgba c);
    // The union of closed rings (each a list of points, the last joining the first), in `color`.
    // A ring wound against the others takes its area away.
    void FillPath(const std::vector<const std::vector<Vec2>*>& rings, Rgba color);
    void FillPolygon(const std::vector<Vec2>& ring, Rgba color);
    // An axis-aligned box [x0, x1) x [y0, y1) with exact coverage at its edges: what FillPath
    // would paint, without its cells (rectangles are most of what a scene is made of).
    void FillBox(float x0, float y0, float x1, float y1, Rgba color);
    // Rows from y to y + h, each of one colour, blending from `top` to `bottom` (pixels whose
    // centres lie inside; for backgrounds and plates that need no smoothing).
    void Rect(float x, float y, float w, float h, Rgba top, Rgba bottom);

    // An 8-bit coverage picture (`pitch` bytes a row, the coverage in the byte at `alphaOffset`
    // of every `stride` bytes) painted in `color` with its top left at (x, y), turned `degrees`
    // clockwise about `pivot` (frame pixels) when not 0.
    void Mask(const uint8_t* pixels, int w, int h, int pitch, int stride, int alphaOffset, float x, float y, Rgba color,
              float degrees = 0, Vec2 pivot = {});

    // A colour picture (premultiplied 0xAARRGGBB, `w` x `h`, rows of `w`) sampled smoothly: the
    // picture's pixel (u, v) lands on origin + u * ex + v * ey in the frame, so any affine
    // placement (scaled, mirrored, turned) works. Every colour is multiplied by `tint`.
    void Image(const uint32_t* pixels, int w, int h, Vec2 origin, Vec2 ex, Vec2 ey, Rgba tint);

    // The same picture at one frame pixel per picture pixel, its top left at (x, y): the fast
    // path for pictures already scaled to their size on the screen.
    void Blit(const uint32_t* pixels, int w, int h, int x, int y, Rgba tint);

    // Light: an ellipse of radii (rx, ry) about (cx, cy), brightest at its centre and fading to
    // nothing at its rim, that lightens what is under it towards `color` (a screen blend).
    void Glow(float cx, float cy, float rx, float ry, Rgba color);

    uint64_t PixelsPainted() const { return m_Painted; }
    uint64_t CellsMade() const { return m_CellsMade; }
    void ResetCount() { m_Painted = 0, m_CellsMade = 0; }

private:
    struct Cell {
        int32_t x;
        int32_t y;
        float delta;
    };
    void Span(int y, int x0, int x1, Rgba c);
    void Run(uint32_t* row, int x0, int x1, Rgba c);
    // The parts [a, b) of [x0, x1) in row y that no hole takes, as pairs in `out` (room for
    // kMaxRuns); how many.
    static constexpr int kMaxRuns = kMaxHoles + 1;
    int RowRuns(int y, int x0, int x1, int* out) const;
    bool RowHoled(int y) const;
    static void Blend(uint32_t& dst, int r, int g, int b, int a);
    void Segment(Vec2 p, Vec2 q);
    void Deposit(int row, float xa, float xb, float d);
    void Cover(int row, int x, float d) { m_Cells.push_back({x, row, d}); }
    void Sweep(Rgba color);

    int m_W = 0, m_H = 0;
    int m_X0 = 0, m_Y0 = 0, m_X1 = 0, m_Y1 = 0;
    std::vector<uint32_t> m_Pixels;
    std::array<Box, kMaxHoles> m_Holes{};  // by x0
    int m_HoleCount = 0;
    uint64_t m_Painted = 0;
    uint64_t m_CellsMade = 0;

    // Reused from path to path, so that painting does not allocate once warm.
    std::vector<Cell> m_Cells, m_Sorted;
    std::vector<const std::vector<Vec2>*> m_One;
    std::vector<uint32_t> m_RowStart;
    std::vector<int> m_Extents;    // Image: where each pair of picture rows has colour
    int m_RowLo = 0, m_RowHi = 0;  // rows of the path being filled, within the clip
};

}  // namespace zq::draw
