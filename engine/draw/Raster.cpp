/*
 * Draws into a frame of 32-bit pixels in software: rectangles, smooth-edged boxes and polygons,
 * coverage masks, placed pictures and glows, each pixel stored as opaque 0xffRRGGBB. The drawing
 * calls cut their area to the clip, then leave out the holes, by splitting rows with RowRuns or
 * testing single pixels with Hidden. Solid colour goes through Span to Run. A path goes from
 * FillPath to Segment, which cuts edges into rows, to Deposit, which turns them into signed
 * coverage, and to Sweep, which sums that into pixels. Resize resets the clip, so SetClip has to
 * follow it. Work buffers and the painted count are members, so two threads cannot draw on one
 * Raster at once.
 */
#include "engine/draw/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zq::draw {

namespace {

// The channels are not masked here, so each must already be 0..255; a larger one would spill into
// its neighbour.
inline uint32_t Pack(int r, int g, int b) {
    return 0xff000000u | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}

// Pixel rows and columns are taken by their centres: the first index whose centre is at or after v.
inline int FirstCentre(float v, int lo, int hi) {
    // Clamping to one past either limit keeps the conversion to int in range for huge coordinates.
    // The result can therefore be lo - 1 or hi + 1, and callers still have to cut it to the clip.
    const float c = std::clamp(v, static_cast<float>(lo) - 1.0f, static_cast<float>(hi) + 1.0f);
    // Index i has its centre at i + 0.5, so 2.5 gives 2 and 2.6 gives 3. Two shapes that share an
    // edge get the same index for it, one as its end and one as its start, which leaves neither a
    // gap nor an overlap.
    return static_cast<int>(std::ceil(c - 0.5f));
}

}  // namespace

Rgba Rgba::From(Color c) {
    // Out-of-range channels are clamped before the cast, and adding 0.5 rounds to nearest: 0.5
    // becomes 127.5 + 0.5 = 128.
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// A size below 1 becomes 1, so there is always at least one pixel. The picture is wiped to black
// only when the size really changes; at the same size the old pixels stay, but the clip is reset
// either way.
void Raster::Resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width != m_W || height != m_H) {
        m_W = width;
        m_H = height;
        m_Pixels.assign(static_cast<size_t>(m_W) * m_H, 0xff000000u);
    }
    ResetClip();
}

// The clip is half open: x1 and y1 are the first column and row outside. The far sides are clamped
// against the near ones already stored, so a reversed range becomes empty: 50 to 20 in a frame 100
// wide gives 50 to 50. Drawing code relies on the clip lying inside the frame for its unchecked
// pixel access.
void Raster::SetClip(int x0, int y0, int x1, int y1) {
    m_X0 = std::clamp(x0, 0, m_W);
    m_Y0 = std::clamp(y0, 0, m_H);
    m_X1 = std::clamp(x1, m_X0, m_W);
    m_Y1 = std::clamp(y1, m_Y0, m_H);
}

// Replaces the earlier holes. Empty boxes are dropped and do not count towards kMaxHoles; boxes
// after the limit is reached are ignored, so their pixels are painted. Boxes may reach outside the
// frame, as they are only compared with pixels that are already clipped.
void Raster::SetHoles(const Box* boxes, int count) {
    m_HoleCount = 0;
    for (int i = 0; i < count && m_HoleCount < kMaxHoles; ++i) {
        const Box& b = boxes[i];
        if (b.x1 > b.x0 && b.y1 > b.y0) m_Holes[m_HoleCount++] = b;
    }
    // RowRuns depends on this order: it stops at the first hole that starts right of its range.
    std::sort(m_Holes.begin(), m_Holes.begin() + m_HoleCount, [](const Box& a, const Box& b) { return a.x0 < b.x0; });
}

bool Raster::Hidden(int x, int y) const {
    for (int i = 0; i < m_HoleCount; ++i) {
        const Box& h = m_Holes[i];
        if (x >= h.x0 && x < h.x1 && y >= h.y0 && y < h.y1) return true;
    }
    return false;
}

// True when the half-open box shares at least one pixel with a hole; boxes that merely touch along
// an edge do not count.
bool Raster::HoleIn(int x0, int y0, int x1, int y1) const {
    for (int i = 0; i < m_HoleCount; ++i) {
        const Box& h = m_Holes[i];
        if (h.x0 < x1 && x0 < h.x1 && h.y0 < y1 && y0 < h.y1) return true;
    }
    return false;
}

// Looks at rows only, whatever the columns, so Sweep can ask once per row and skip the test of
// each pixel where no hole is near.
bool Raster::RowHoled(int y) const {
    for (int i = 0; i < m_HoleCount; ++i)
        if (y >= m_Holes[i].y0 && y < m_Holes[i].y1) return true;
    return false;
}

// Writes start and end pairs to `out` and returns how many. Each hole adds at most one run and the
// rest of the row one more, so `out` needs room for m_HoleCount + 1 pairs. For 0..10 with holes
// 2..5 and 4..7 the runs are 0..2 and 7..10. An empty range gives 0.
int Raster::RowRuns(int y, int x0, int x1, int* out) const {
    // The holes are in order of their left edges, so one pass leaves the runs between them.
    int n = 0;
    for (int i = 0; i < m_HoleCount && x0 < x1; ++i) {
        const Box& h = m_Holes[i];
        // A hole that ends at or before x0 is either left of the range or swallowed by an earlier,
        // wider hole.
        if (y < h.y0 || y >= h.y1 || h.x1 <= x0) continue;
        if (h.x0 >= x1) break;
        if (h.x0 > x0) out[2 * n] = x0, out[2 * n + 1] = h.x0, ++n;
        x0 = std::max(x0, h.x1);
    }
    if (x0 < x1) out[2 * n] = x0, out[2 * n + 1] = x1, ++n;
    return n;
}

// Fills the whole frame, ignoring clip, holes and the alpha of `c`.
void Raster::Clear(Rgba c) { std::fill(m_Pixels.begin(), m_Pixels.end(), Pack(c.r, c.g, c.b)); }

// Red and blue blend in one multiply, green in another; alpha is taken to 0..256 so that the
// division is a shift (off by at most one step from exact).
inline void Raster::Blend(uint32_t& dst, int r, int g, int b, int a) {
    // Adding the top bit maps 255 to 256 and leaves 0 at 0, so full alpha gives exactly the source
    // and zero alpha exactly the old colour. Alpha 128 becomes 129, and 255 over 0 gives 255 * 129
    // >> 8 = 128.
    const uint32_t a256 = static_cast<uint32_t>(a) + (static_cast<uint32_t>(a) >> 7), ia = 256 - a256;
    const uint32_t src = Pack(r, g, b);
    // The two weights add up to 256, so blue's sum is at most 255 * 256 = 65280 and cannot carry
    // into red at bit 16. The mask after the shift removes the fraction of red that has moved down
    // towards blue.
    const uint32_t rb = (((src & 0xff00ffu) * a256 + (dst & 0xff00ffu) * ia) >> 8) & 0xff00ffu;
    const uint32_t gg = (((src & 0x00ff00u) * a256 + (dst & 0x00ff00u) * ia) >> 8) & 0x00ff00u;
    dst = 0xff000000u | rb | gg;
}

// Does not clip: the row and both columns must already lie inside the frame. Only the holes are
// taken out here.
void Raster::Span(int y, int x0, int x1, Rgba c) {
    if (c.a == 0 || x0 >= x1) return;
    uint32_t* row = m_Pixels.data() + static_cast<size_t>(y) * m_W;
    if (m_HoleCount == 0) return Run(row, x0, x1, c);
    int runs[kMaxRuns * 2];
    const int n = RowRuns(y, x0, x1, runs);
    for (int k = 0; k < n; ++k) Run(row, runs[2 * k], runs[2 * k + 1], c);
}

// Expects a range that is not reversed, as its length is added to the painted count unsigned. The
// rounding is the same as in Blend, so a translucent shape looks alike whether a pixel was drawn
// by a span or singly.
void Raster::Run(uint32_t* row, int x0, int x1, Rgba c) {
    m_Painted += static_cast<uint64_t>(x1 - x0);
    if (c.a == 255) {
        std::fill(row + x0, row + x1, Pack(c.r, c.g, c.b));
        return;
    }
    const uint32_t a256 = static_cast<uint32_t>(c.a) + (static_cast<uint32_t>(c.a) >> 7), ia = 256 - a256;
    const uint32_t src = Pack(c.r, c.g, c.b);
    // The source's part is the same for the whole run, so it is multiplied once.
    const uint32_t srb = (src & 0xff00ffu) * a256, sg = (src & 0x00ff00u) * a256;
    int x = x0;
#if defined(__SSE2__)
    // Four pixels at a time, a channel to a 16-bit lane: s * a + d * (256 - a) stays under 2^16,
    // so each lane gives what the 32-bit sums below give.
    {
        // Products reach 65280, which is negative as a short. That does no harm, since the low 16
        // bits of multiply and add are the same signed or unsigned and the shift down is a logical
        // one.
        const auto lane = [a256](uint8_t v) { return static_cast<short>(static_cast<uint16_t>(v * a256)); };
        const __m128i share = _mm_setr_epi16(lane(c.b), lane(c.g), lane(c.r), 0, lane(c.b), lane(c.g), lane(c.r), 0);
        const __m128i keep = _mm_set1_epi16(static_cast<short>(ia));
        const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
        for (; x + 4 <= x1; x += 4) {
            // Unaligned load and store, because a run can start at any column.
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            const __m128i lo =
                _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keep), share), 8);
            const __m128i hi =
                _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keep), share), 8);
            // After the shift each lane is 0..255, so packing does not saturate. The alpha lane
            // holds no source share and is overwritten with 0xff.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
        }
    }
#endif
    // Finishes the last one to three pixels, or the whole run where SSE2 is not built in.
    for (; x < x1; ++x) {
        const uint32_t d = row[x];
        row[x] = 0xff000000u | (((srb + (d & 0xff00ffu) * ia) >> 8) & 0xff00ffu) |
                 (((sg + (d & 0x00ff00u) * ia) >> 8) & 0x00ff00u);
    }
}

// Edges are hard: a pixel is painted when its centre is inside, so x = 1.4 with w = 2 covers
// columns 1 and 2. FillBox is the one that blends partly covered edges.
void Raster::Rect(float x, float y, float w, float h, Rgba top, Rgba bottom) {
    // Written as a negation so that NaN sizes are rejected too.
    if (!(w > 0) || !(h > 0)) return;
    const int y0 = std::max(m_Y0, FirstCentre(y, m_Y0, m_Y1)), y1 = std::min(m_Y1, FirstCentre(y + h, m_Y0, m_Y1));
    const int x0 = std::max(m_X0, FirstCentre(x, m_X0, m_X1)), x1 = std::min(m_X1, FirstCentre(x + w, m_X0, m_X1));
    const bool flat = top == bottom;
    for (int row = y0; row < y1; ++row) {
        if (flat) {
            Span(row, x0, x1, top);
            continue;
        }
        // The gradient is taken at the row's centre and measured from the unclipped top, so
        // clipping does not shift it. Over a height of 2, going from 0 to 100, the rows get t =
        // 0.25 and 0.75, hence 25 and 75.
        const float t = std::clamp((static_cast<float>(row) + 0.5f - y) / h, 0.0f, 1.0f);
        auto mix = [t](uint8_t p, uint8_t q) {
            return static_cast<uint8_t>(static_cast<float>(p) + (static_cast<float>(q) - p) * t + 0.5f);
        };
        Span(row, x0, x1, {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), mix(top.a, bottom.a)});
    }
}

// Each pixel's alpha is scaled by the exact area the box covers of it. Each row is a left pixel, a
// full-width middle and a right pixel. From x = 1.25 to 3.5 column 1 is covered 0.75, column 2
// fully and column 3 by 0.5.
void Raster::FillBox(float x0, float y0, float x1, float y1, Rgba color) {
    if (color.a == 0 || !(x1 > x0) || !(y1 > y0)) return;
    // The clip's sides are whole numbers, so an edge moved onto one gives full coverage there and
    // no false soft border. It also keeps the columns and rows below inside the frame.
    x0 = std::max(x0, static_cast<float>(m_X0)), x1 = std::min(x1, static_cast<float>(m_X1));
    y0 = std::max(y0, static_cast<float>(m_Y0)), y1 = std::min(y1, static_cast<float>(m_Y1));
    if (!(x1 > x0) || !(y1 > y0)) return;
    const int ix0 = static_cast<int>(std::floor(x0)), ix1 = static_cast<int>(std::ceil(x1)) - 1;  // first, last column
    const int iy0 = static_cast<int>(std::floor(y0)), iy1 = static_cast<int>(std::ceil(y1)) - 1;
    // Share of the first and last columns covered (the same column when the box is that narrow).
    const float cl = ix0 == ix1 ? x1 - x0 : static_cast<float>(ix0 + 1) - x0;
    // Zero in the one-column case, where `cl` already holds the whole width and column ix1 is not
    // drawn a second time.
    const float cr = ix0 == ix1 ? 0 : x1 - static_cast<float>(ix1);
    for (int y = iy0; y <= iy1; ++y) {
        // The share of this row's height inside the box, below 1 only in the first and last rows.
        const float cy = std::min(y1, static_cast<float>(y + 1)) - std::max(y0, static_cast<float>(y));
        if (cy <= 0) continue;
        auto pixel = [&](int x, float cover) {
            const int a = static_cast<int>(cover * cy * static_cast<float>(color.a) + 0.5f);
            // Single pixels bypass Span, so the holes have to be tested here.
            if (a <= 0 || (m_HoleCount && Hidden(x, y))) return;
            uint32_t& d = m_Pixels[static_cast<size_t>(y) * m_W + x];
            if (a >= 255) d = 0xff000000u | (uint32_t(color.r) << 16) | (uint32_t(color.g) << 8) | color.b;
            else Blend(d, color.r, color.g, color.b, a);
            m_Painted++;
        };
        pixel(ix0, cl);
        // There is a middle only from three columns up; Span handles its holes and its painted
        // count.
        if (ix1 > ix0 + 1) {
            const int a = static_cast<int>(cy * static_cast<float>(color.a) + 0.5f);
            if (a > 0) Span(y, ix0 + 1, ix1, {color.r, color.g, color.b, static_cast<uint8_t>(std::min(a, 255))});
        }
        if (ix1 > ix0) pixel(ix1, cr);
    }
}

void Raster::FillPolygon(const std::vector<Vec2>& ring, Rgba color) {
    // An axis-aligned rectangle, however its corners are listed, is a box.
    if (ring.size() == 4) {
        const Vec2 a = ring[0], b = ring[1], c = ring[2], d = ring[3];
        // The corners may start with a vertical or a horizontal edge and run either way round. In
        // both patterns `a` and `c` are opposite corners, so their minima and maxima give the box.
        // The comparison is exact: a slightly turned rectangle takes the path route.
        const bool box = (a.x == b.x && b.y == c.y && c.x == d.x && d.y == a.y) ||
                         (a.y == b.y && b.x == c.x && c.y == d.y && d.x == a.x);
        if (box) {
            FillBox(std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y), color);
            return;
        }
    }
    // The list is a member so that its storage is reused from one polygon to the next.
    m_One.assign(1, &ring);
    FillPath(m_One, color);
}

// Rings are closed implicitly and their pointers must not be null. Coverage adds up with the sign
// of each edge's direction and is cut to 1 in Sweep: overlapping rings of the same direction stay
// solid, while a ring running the other way inside another cancels it (1 - 1 = 0) and makes an
// opening.
void Raster::FillPath(const std::vector<const std::vector<Vec2>*>& rings, Rgba color) {
    if (color.a == 0 || m_X0 >= m_X1 || m_Y0 >= m_Y1) return;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const auto* ring : rings)
        for (Vec2 p : *ring) {
            // One point that is not finite drops the whole path, since leaving out only its edges
            // would leave the outline open and flood the rows to the right.
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
    // With no points the bounds are still 1e30 and -1e30, so this also ends an empty path.
    if (x1 <= static_cast<float>(m_X0) || x0 >= static_cast<float>(m_X1) || y1 <= static_cast<float>(m_Y0) ||
        y0 >= static_cast<float>(m_Y1))
        return;
    m_Cells.clear();
    // The rows in which cells may appear. Sweep uses the difference from m_RowLo as an index, so
    // Segment must not produce rows outside this range.
    m_RowLo = std::max(m_Y0, static_cast<int>(std::floor(y0)));
    m_RowHi = std::min(m_Y1, static_cast<int>(std::ceil(y1)) + 1);
    for (const auto* ring : rings) {
        const size_t n = ring->size();
        if (n < 3) continue;
        for (size_t i = 0; i < n; ++i) Segment((*ring)[i], (*ring)[(i + 1) % n]);
    }
    Sweep(color);
}

// One edge: cut to the clip's rows; where it lies right of the clip it changes nothing visible
// (coverage runs left to right) and is dropped, where it lies left of it it is moved onto the
// column just outside, which is all the visible pixels need to know of it.
void Raster::Segment(Vec2 p, Vec2 q) {
    // A horizontal edge spans no height and so changes no coverage; it would also divide by zero
    // below.
    if (p.y == q.y) return;
    float dir = 1;
    // The edge is always walked with y increasing, and the sign remembers its original direction.
    // That sign is what makes the two sides of a shape cancel.
    if (p.y > q.y) std::swap(p, q), dir = -1;
    const float ya = std::max(p.y, static_cast<float>(m_Y0)), yb = std::min(q.y, static_cast<float>(m_Y1));
    if (ya >= yb) return;
    const float dxdy = (q.x - p.x) / (q.y - p.y);
    const float left = static_cast<float>(m_X0) - 1, right = static_cast<float>(m_X1) + 1;
    auto xAt = [&](float y) { return p.x + (y - p.y) * dxdy; };

    // Break the edge where it crosses the two limits.
    float cuts[4] = {ya, 0, 0, yb};
    int n = 1;
    if (dxdy != 0) {
        for (float limit : {left, right}) {
            const float y = p.y + (limit - p.x) / dxdy;
            if (y > ya && y < yb) cuts[n++] = y;
        }
        // An edge that runs leftwards crosses the right limit first, so the cuts are put back in
        // order.
        if (n == 3 && cuts[1] > cuts[2]) std::swap(cuts[1], cuts[2]);
    }
    cuts[n] = yb;
    for (int k = 0; k < n; ++k) {
        const float sa = cuts[k], sb = cuts[k + 1];
        if (sb <= sa) continue;
        // After the cuts a piece lies on one side of each limit, so its midpoint is enough to tell
        // which.
        const float mid = xAt((sa + sb) * 0.5f);
        if (mid > right) continue;
        const bool outside = mid < left;
        for (int row = static_cast<int>(std::floor(sa)); static_cast<float>(row) < sb; ++row) {
            const float ra = std::max(sa, static_cast<float>(row)), rb = std::min(sb, static_cast<float>(row + 1));
            if (rb <= ra) continue;
            // Rounding can carry an end slightly past a limit; the clamp keeps it within the
            // columns expected.
            const float xa = outside ? left : std::clamp(xAt(ra), left, right);
            const float xb = outside ? left : std::clamp(xAt(rb), left, right);
            Deposit(row, xa, xb, (rb - ra) * dir);
        }
    }
}

// The signed area an edge piece within one row leaves in the cells it passes, such that the sum
// of the cells up to a pixel is the share of that pixel the shape covers.
void Raster::Deposit(int row, float xa, float xb, float d) {
    const float lo = std::min(xa, xb), hi = std::max(xa, xb);
    const float loFloor = std::floor(lo);
    const int i0 = static_cast<int>(loFloor);
    const int i1 = static_cast<int>(std::ceil(hi));
    if (i1 <= i0 + 1) {
        // Within one column only the average x matters. An upright edge at 2.25 with d = 1 puts
        // 0.75 in column 2 and 0.25 in column 3, giving running sums of 0.75 and then 1.
        const float mid = 0.5f * (xa + xb) - loFloor;
        Cover(row, i0, d - d * mid);
        Cover(row, i0 + 1, d * mid);
        return;
    }
    // Over several columns `s` is the share of the height crossed per column, and a0 and am are
    // the small triangles in the first and last. From 0.5 to 2.5 with d = 1, s is 0.5 and both
    // triangles are 0.0625; the cells are 0.0625, 0.4375, 0.4375 and 0.0625, and the running sums
    // 0.0625, 0.5, 0.9375 and 1.
    const float s = 1.0f / (hi - lo);
    const float f0 = lo - loFloor;
    const float a0 = 0.5f * s * (1 - f0) * (1 - f0);
    const float f1 = hi - static_cast<float>(i1) + 1;
    const float am = 0.5f * s * f1 * f1;
    Cover(row, i0, d * a0);
    if (i1 == i0 + 2) {
        Cover(row, i0 + 1, d * (1 - a0 - am));
    } else {
        const float a1 = s * (1.5f - f0);
        Cover(row, i0 + 1, d * (a1 - a0));
        for (int i = i0 + 2; i < i1 - 1; ++i) Cover(row, i, d * s);
        const float a2 = a1 + static_cast<float>(i1 - i0 - 3) * s;
        Cover(row, i1 - 1, d * (1 - a2 - am));
    }
    Cover(row, i1, d * am);
}

// Walks each row from left to right with a running sum of the cells: the pixel at a cell is drawn
// singly, and the stretch up to the next cell has constant coverage and goes to Span.
void Raster::Sweep(Rgba color) {
    if (m_Cells.empty()) return;
    m_CellsMade += m_Cells.size();
    // Cells by row (counting sort over the rows the path spans), then by column within a row.
    const int top = m_RowLo, rows = m_RowHi - m_RowLo;
    if (rows <= 0) {
        m_Cells.clear();
        return;
    }
    m_RowStart.assign(static_cast<size_t>(rows) + 1, 0);
    // Counts are stored one place further on, so the running total below turns entry r into the
    // start of row r and entry r + 1 into its end.
    for (const Cell& c : m_Cells) m_RowStart[static_cast<size_t>(c.y - top) + 1]++;
    for (int r = 0; r < rows; ++r) m_RowStart[r + 1] += m_RowStart[r];
    m_Sorted.resize(m_Cells.size());
    {
        std::vector<uint32_t>& next = m_RowStart;  // advanced while scattering, restored below
        for (const Cell& c : m_Cells) m_Sorted[next[static_cast<size_t>(c.y - top)]++] = c;
        // Scattering has moved each start to the start of the next row, so shifting by one
        // restores them. Rows of 2 and 3 cells start as 0, 2, 5, become 2, 5, 5 and return to 0,
        // 2, 5.
        for (int r = rows; r > 0; --r) next[r] = next[r - 1];
        next[0] = 0;
    }
    const auto byX = [](const Cell& a, const Cell& b) { return a.x < b.x; };
    for (int r = 0; r < rows; ++r) {
        const uint32_t begin = m_RowStart[r], end = m_RowStart[r + 1];
        if (begin == end) continue;
        Cell* first = m_Sorted.data() + begin;
        Cell* last = m_Sorted.data() + end;
        if (end - begin > 24) {
            std::sort(first, last, byX);
        } else {
            // Insertion, keeping cells of one column in the order they came (as the sums below
            // add them in that order).
            for (Cell* i = first + 1; i < last; ++i) {
                if (!(i[-1].x > i->x)) continue;
                const Cell c = *i;
                Cell* j = i;
                do {
                    *j = j[-1];
                    --j;
                } while (j > first && j[-1].x > c.x);
                *j = c;
            }
        }
        const int y = top + r;
        uint32_t* row = m_Pixels.data() + static_cast<size_t>(y) * m_W;
        const bool holed = m_HoleCount && RowHoled(y);
        auto alphaOf = [&](float acc) {
            // The absolute value makes the winding direction of a ring irrelevant, and the limit
            // keeps overlaps at full cover.
            const float cover = std::min(1.0f, std::fabs(acc));
            return static_cast<int>(cover * static_cast<float>(color.a) + 0.5f);
        };
        float acc = 0;
        // Cells left of the clip only feed the sum, as the next column to draw is already m_X0.
        int nextX = m_X0;
        for (Cell* c = first; c < last;) {
            const int cx = c->x;
            float sum = 0;
            for (; c < last && c->x == cx; ++c) sum += c->delta;
            if (cx > nextX) {
                const int a = alphaOf(acc);
                // Uses the sum before this column's cells are added, since they take effect only
                // from column cx on. For a shape from 2.25 to 5.5 the pixels 2 and 3 get 0.75 and
                // 1, Span fills 4 with 1, and 5 gets 0.5.
                if (a > 0) Span(y, nextX, std::min(cx, m_X1), {color.r, color.g, color.b, static_cast<uint8_t>(a)});
            }
            acc += sum;
            if (cx >= m_X0 && cx < m_X1 && cx >= nextX && !(holed && Hidden(cx, y))) {
                const int a = alphaOf(acc);
                if (a >= 255) row[cx] = 0xff000000u | (uint32_t(color.r) << 16) | (uint32_t(color.g) << 8) | color.b;
                else if (a > 0) Blend(row[cx], color.r, color.g, color.b, a);
                m_Painted++;
            }
            nextX = std::max(nextX, cx + 1);
            if (nextX >= m_X1) break;
        }
        // Needed for shapes that pass the right side of the clip: Segment dropped their closing
        // edges, so the sum is still not zero after the last cell. For a shape that closed inside,
        // it has returned to about 0 and nothing is drawn.
        if (nextX < m_X1) {
            const int a = alphaOf(acc);
            if (a > 0) Span(y, nextX, m_X1, {color.r, color.g, color.b, static_cast<uint8_t>(a)});
        }
    }
    m_Cells.clear();
}

// Paints one colour through a coverage picture. `pitch` is the bytes per row, `stride` the bytes
// per pixel and `alphaOffset` the byte within a pixel that holds the coverage. The pivot is in
// frame coordinates, like x and y.
void Raster::Mask(const uint8_t* pixels, int w, int h, int pitch, int stride, int alphaOffset, float x, float y,
                  Rgba color, float degrees, Vec2 pivot) {
    if (!pixels || w <= 0 || h <= 0 || color.a == 0) return;
    auto coverage = [&](int sx, int sy) {
        return pixels[static_cast<size_t>(sy) * pitch + static_cast<size_t>(sx) * stride + alphaOffset];
    };
    if (degrees == 0) {
        // Upright masks snap to whole pixels, so each texel lands on exactly one pixel and stays
        // sharp.
        const int ox = static_cast<int>(std::lround(x)), oy = static_cast<int>(std::lround(y));
        const int y0 = std::max(m_Y0, oy), y1 = std::min(m_Y1, oy + h);
        const int x0 = std::max(m_X0, ox), x1 = std::min(m_X1, ox + w);
        for (int py = y0; py < y1; ++py) {
            uint32_t* row = m_Pixels.data() + static_cast<size_t>(py) * m_W;
            int runs[kMaxRuns * 2];
            const int runCount = RowRuns(py, x0, x1, runs);
            for (int run = 0; run < runCount; ++run) {
                const int a = runs[2 * run], b = runs[2 * run + 1];
                for (int px = a; px < b; ++px) {
                    const int cov = coverage(px - ox, py - oy);
                    if (cov == 0) continue;
                    // Product of two 0..255 values brought back to 0..255 with rounding; 255 and
                    // 255 give 255 again.
                    Blend(row[px], color.r, color.g, color.b, (cov * color.a + 127) / 255);
                }
                m_Painted += static_cast<uint64_t>(b - a);
            }
        }
        return;
    }
    // Turned: every frame pixel in the turned box samples the picture at its nearest texel.
    const float rad = degrees * 3.14159265358979f / 180.0f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    const Vec2 corners[4] = {{x, y},
                             {x + static_cast<float>(w), y},
                             {x, y + static_cast<float>(h)},
                             {x + static_cast<float>(w), y + static_cast<float>(h)}};
    float bx0 = 1e9f, by0 = 1e9f, bx1 = -1e9f, by1 = -1e9f;
    for (Vec2 p : corners) {
        const Vec2 d = p - pivot;
        // Turns the corners forwards to find the area to visit. An offset of (1, 0) turned by 90
        // degrees becomes (0, 1).
        const Vec2 r{pivot.x + d.x * cs - d.y * sn, pivot.y + d.x * sn + d.y * cs};
        bx0 = std::min(bx0, r.x), by0 = std::min(by0, r.y), bx1 = std::max(bx1, r.x), by1 = std::max(by1, r.y);
    }
    const int y0 = std::max(m_Y0, FirstCentre(by0, m_Y0, m_Y1)), y1 = std::min(m_Y1, FirstCentre(by1, m_Y0, m_Y1));
    const int x0 = std::max(m_X0, FirstCentre(bx0, m_X0, m_X1)), x1 = std::min(m_X1, FirstCentre(bx1, m_X0, m_X1));
    for (int py = y0; py < y1; ++py) {
        uint32_t* row = m_Pixels.data() + static_cast<size_t>(py) * m_W;
        int runs[kMaxRuns * 2];
        const int runCount = RowRuns(py, x0, x1, runs);
        for (int run = 0; run < runCount; ++run) {
            const int a = runs[2 * run], b = runs[2 * run + 1];
            for (int px = a; px < b; ++px) {
                const Vec2 d{static_cast<float>(px) + 0.5f - pivot.x, static_cast<float>(py) + 0.5f - pivot.y};
                // The opposite turn, applied to the pixel's centre. Going from frame to mask gives
                // each pixel one sample, where the forward way would leave gaps.
                const float sx = pivot.x + d.x * cs + d.y * sn - x, sy = pivot.y - d.x * sn + d.y * cs - y;
                // Floor and not a plain cast: -0.3 has to become -1 and be rejected, while a cast
                // would pull it into column 0.
                const int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
                if (ix < 0 || iy < 0 || ix >= w || iy >= h) continue;
                const int cov = coverage(ix, iy);
                if (cov) Blend(row[px], color.r, color.g, color.b, (cov * color.a + 127) / 255);
            }
        }
    }
}

// `ex` and `ey` are the steps in the frame for one picture pixel to the right and one down, so
// they carry scale, turn and skew. Pixels are sampled by blending four texels.
void Raster::Image(const uint32_t* pixels, int w, int h, Vec2 origin, Vec2 ex, Vec2 ey, Rgba tint) {
    if (!pixels || w <= 0 || h <= 0 || tint.a == 0) return;
    const float det = ex.x * ey.y - ex.y * ey.x;
    // The two steps are parallel or close to zero, so the picture has no area and the placement
    // cannot be inverted.
    if (std::fabs(det) < 1e-6f) return;
    // Frame pixel -> picture pixel: the inverse of the placement.
    const float ix = ey.y / det, iy = -ey.x / det, jx = -ex.y / det, jy = ex.x / det;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const Vec2 corners[4] = {origin, origin + ex * fw, origin + ey * fh, origin + ex * fw + ey * fh};
    float bx0 = corners[0].x, by0 = corners[0].y, bx1 = bx0, by1 = by0;
    for (Vec2 p : corners)
        bx0 = std::min(bx0, p.x), by0 = std::min(by0, p.y), bx1 = std::max(bx1, p.x), by1 = std::max(by1, p.y);
    const int y0 = std::max(m_Y0, static_cast<int>(std::floor(by0))),
              y1 = std::min(m_Y1, static_cast<int>(std::ceil(by1)));
    const int x0 = std::max(m_X0, static_cast<int>(std::floor(bx0))),
              x1 = std::min(m_X1, static_cast<int>(std::ceil(bx1)));
    // Tint in 0..256 per channel; alpha scales the colour too, the picture being premultiplied.
    const uint32_t ta = static_cast<uint32_t>(tint.a) + (tint.a >> 7);
    const uint32_t tr = (static_cast<uint32_t>(tint.r) + (tint.r >> 7)) * ta >> 8;
    const uint32_t tg = (static_cast<uint32_t>(tint.g) + (tint.g >> 7)) * ta >> 8;
    const uint32_t tb = (static_cast<uint32_t>(tint.b) + (tint.b >> 7)) * ta >> 8;
    auto texel = [&](int u, int v) -> uint32_t {
        // Outside the picture is transparent, which makes its border fade out instead of stopping
        // hard.
        if (u < 0 || v < 0 || u >= w || v >= h) return 0;
        return pixels[static_cast<size_t>(v) * w + u];
    };
    // For the rows v and v + 1 of the picture (at 2 (v + 1), v from -1): the columns between
    // which either has any colour, so that a pixel that would sample only the clear margin around
    // what the picture shows is passed over before its texels are read.
    m_Extents.resize(2 * static_cast<size_t>(h + 1));
    int aboveLo = w, aboveHi = -1;  // row -1 is clear, as is row h
    for (int v = 0; v <= h; ++v) {
        int lo = w, hi = -1;
        if (v < h) {
            const uint32_t* line = pixels + static_cast<size_t>(v) * w;
            lo = 0;
            while (lo < w && line[lo] == 0) ++lo;
            hi = w - 1;
            while (hi >= lo && line[hi] == 0) --hi;
        }
        m_Extents[2 * static_cast<size_t>(v)] = std::min(aboveLo, lo);
        m_Extents[2 * static_cast<size_t>(v) + 1] = std::max(aboveHi, hi);
        aboveLo = lo, aboveHi = hi;
    }
    // Two channels at a time, 32 bits apart: a channel's weighted sum stays under 2^24.
    auto redBlue = [](uint32_t t) { return (static_cast<uint64_t>((t >> 16) & 0xffu) << 32) | (t & 0xffu); };
    auto alphaGreen = [](uint32_t t) { return (static_cast<uint64_t>(t >> 24) << 32) | ((t >> 8) & 0xffu); };
    uint64_t painted = 0;
    for (int py = y0; py < y1; ++py) {
        uint32_t* row = m_Pixels.data() + static_cast<size_t>(py) * m_W;
        const float dy = static_cast<float>(py) + 0.5f - origin.y;
        int runs[kMaxRuns * 2];
        const int runCount = RowRuns(py, x0, x1, runs);
        for (int run = 0; run < runCount; ++run) {
            const int runStart = runs[2 * run], runEnd = runs[2 * run + 1];
            for (int px = runStart; px < runEnd; ++px) {
                const float dx = static_cast<float>(px) + 0.5f - origin.x;
                // Texel centres sit at half coordinates.
                const float u = dx * ix + dy * jx - 0.5f, v = dx * iy + dy * jy - 0.5f;
                // Beyond these limits all four texels lie outside.
                if (u <= -1 || v <= -1 || u >= fw || v >= fh) continue;
                const int u0 = static_cast<int>(std::floor(u)), v0 = static_cast<int>(std::floor(v));
                const int* extent = m_Extents.data() + 2 * static_cast<size_t>(v0 + 1);
                // The sample reads columns u0 and u0 + 1, so it is skipped when both are left of
                // the first coloured column or u0 is past the last.
                if (u0 + 1 < extent[0] || u0 > extent[1]) continue;
                const uint32_t fu = static_cast<uint32_t>((u - static_cast<float>(u0)) * 256.0f);
                const uint32_t fv = static_cast<uint32_t>((v - static_cast<float>(v0)) * 256.0f);
                const uint32_t t00 = texel(u0, v0), t10 = texel(u0 + 1, v0), t01 = texel(u0, v0 + 1),
                               t11 = texel(u0 + 1, v0 + 1);
                if ((t00 | t10 | t01 | t11) == 0) continue;
                // The four weights add up to 65536, which the shift by 16 below takes out again.
                // Fractions 64 and 128 give 24576, 8192, 24576 and 8192.
                const uint32_t w00 = (256 - fu) * (256 - fv), w10 = fu * (256 - fv), w01 = (256 - fu) * fv,
                               w11 = fu * fv;
                const uint64_t ag =
                    alphaGreen(t00) * w00 + alphaGreen(t10) * w10 + alphaGreen(t01) * w01 + alphaGreen(t11) * w11;
                const uint32_t a = (static_cast<uint32_t>(ag >> 32) >> 16) * ta >> 8;
                if (a == 0) continue;
                const uint64_t rb = redBlue(t00) * w00 + redBlue(t10) * w10 + redBlue(t01) * w01 + redBlue(t11) * w11;
                const uint32_t r = (static_cast<uint32_t>(rb >> 32) >> 16) * tr >> 8,
                               g = (static_cast<uint32_t>(ag) >> 16) * tg >> 8,
                               b = (static_cast<uint32_t>(rb) >> 16) * tb >> 8;
                // The picture's colour already contains its alpha, so it is added as it is and
                // only the old pixel is scaled. The limits at 255 catch rounding and colours
                // brighter than their alpha.
                const uint32_t inv = 255 - std::min(a, 255u);
                uint32_t& d = row[px];
                const uint32_t dr = (d >> 16) & 0xffu, dg = (d >> 8) & 0xffu, db = d & 0xffu;
                d = Pack(static_cast<int>(std::min(255u, r + (dr * inv + 127) / 255)),
                         static_cast<int>(std::min(255u, g + (dg * inv + 127) / 255)),
                         static_cast<int>(std::min(255u, b + (db * inv + 127) / 255)));
                ++painted;
            }
        }
    }
    m_Painted += painted;
}

void Raster::Glow(float cx, float cy, float rx, float ry, Rgba color) {
    if (rx < 0.5f || ry < 0.5f || color.a == 0) return;
    const int y0 = std::max(m_Y0, static_cast<int>(std::floor(cy - ry))),
              y1 = std::min(m_Y1, static_cast<int>(std::ceil(cy + ry)));
    const int x0 = std::max(m_X0, static_cast<int>(std::floor(cx - rx))),
              x1 = std::min(m_X1, static_cast<int>(std::ceil(cx + rx)));
    // Dividing by the radii turns the ellipse into a unit circle, so one distance test serves both
    // axes.
    const float irx = 1 / rx, iry = 1 / ry;
    uint64_t painted = 0;
    for (int py = y0; py < y1; ++py) {
        uint32_t* row = m_Pixels.data() + static_cast<size_t>(py) * m_W;
        const float dy = (static_cast<float>(py) + 0.5f - cy) * iry;
        int runs[kMaxRuns * 2];
        const int runCount = RowRuns(py, x0, x1, runs);
        for (int run = 0; run < runCount; ++run) {
            const int runStart = runs[2 * run], runEnd = runs[2 * run + 1];
            for (int px = runStart; px < runEnd; ++px) {
                const float dx = (static_cast<float>(px) + 0.5f - cx) * irx;
                const float d2 = dx * dx + dy * dy;
                if (d2 >= 1) continue;
                // Full strength at the centre and a smooth fall to 0 at the rim. Halfway out d2 is
                // 0.25 and f 0.5625, so alpha 200 becomes 113.
                const float f = (1 - d2) * (1 - d2);
                const uint32_t a = static_cast<uint32_t>(f * static_cast<float>(color.a) + 0.5f);
                if (a == 0) continue;
                uint32_t& d = row[px];
                // Moves each channel towards 255 by the share sc * a / 65025, where 65025 is 255 *
                // 255 and 32512 rounds. It can neither darken nor pass 255: 100 lit by 255 at
                // alpha 128 becomes 178.
                auto lighten = [&](uint32_t dc, uint32_t sc) { return dc + (sc * a * (255 - dc) + 32512) / 65025; };
                d = Pack(static_cast<int>(lighten((d >> 16) & 0xffu, color.r)),
                         static_cast<int>(lighten((d >> 8) & 0xffu, color.g)),
                         static_cast<int>(lighten(d & 0xffu, color.b)));
                ++painted;
            }
        }
    }
    m_Painted += painted;
}

// Places a premultiplied picture at whole pixels, without scaling or turning. x and y may be
// negative; the clip then cuts off the part outside.
void Raster::Blit(const uint32_t* pixels, int w, int h, int x, int y, Rgba tint) {
    if (!pixels || w <= 0 || h <= 0 || tint.a == 0) return;
    const int y0 = std::max(m_Y0, y), y1 = std::min(m_Y1, y + h);
    const int x0 = std::max(m_X0, x), x1 = std::min(m_X1, x + w);
    const bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    // Full tint channels become 256, so a shift by 8 leaves the picture's values unchanged. The
    // colour factors include the tint's alpha, which keeps the tinted picture premultiplied.
    const uint32_t ta = static_cast<uint32_t>(tint.a) + (tint.a >> 7);
    const uint32_t tr = (static_cast<uint32_t>(tint.r) + (tint.r >> 7)) * ta >> 8;
    const uint32_t tg = (static_cast<uint32_t>(tint.g) + (tint.g >> 7)) * ta >> 8;
    const uint32_t tb = (static_cast<uint32_t>(tint.b) + (tint.b >> 7)) * ta >> 8;
    auto put = [&](uint32_t& d, uint32_t p) {
        uint32_t a = p >> 24;
        if (a == 0) return;
        uint32_t r = (p >> 16) & 0xffu, g = (p >> 8) & 0xffu, b = p & 0xffu;
        if (!plain) {
            a = a * ta >> 8;
            r = r * tr >> 8, g = g * tg >> 8, b = b * tb >> 8;
        }
        if (a >= 255) {
            d = 0xff000000u | (r << 16) | (g << 8) | b;
            return;
        }
        // The share of the old pixel that remains: alpha 128 leaves 127 of 256, so an old channel
        // of 200 contributes 99 before the source is added.
        const uint32_t inv = 256 - (a + (a >> 7));
        const uint32_t rb = ((d & 0xff00ffu) * inv >> 8) & 0xff00ffu, gg = ((d & 0x00ff00u) * inv >> 8) & 0x00ff00u;
        d = 0xff000000u | (std::min(0xffu, ((rb >> 16) & 0xffu) + r) << 16) | (std::min(0xffu, (gg >> 8) + g) << 8) |
            std::min(0xffu, (rb & 0xffu) + b);
    };
    for (int py = y0; py < y1; ++py) {
        uint32_t* row = m_Pixels.data() + static_cast<size_t>(py) * m_W;
        // Shifted left by x so that the frame's column px indexes the source directly.
        const uint32_t* src = pixels + static_cast<size_t>(py - y) * w - x;
        int runs[kMaxRuns * 2];
        const int runCount = RowRuns(py, x0, x1, runs);
        for (int run = 0; run < runCount; ++run) {
            const int runStart = runs[2 * run], runEnd = runs[2 * run + 1];
            m_Painted += static_cast<uint64_t>(runEnd - runStart);
            int px = runStart;
            if (plain) {
                // Untinted, an opaque pixel is copied as it is: four at a time where all four are
                // (a cached picture is opaque throughout).
                for (; px + 4 <= runEnd; px += 4) {
                    const uint32_t* s = src + px;
                    // The AND keeps a top byte of 0xff only when all four alphas are 255.
                    if ((s[0] & s[1] & s[2] & s[3]) >= 0xff000000u) {
                        std::memcpy(row + px, s, 4 * sizeof(uint32_t));
                    } else {
                        for (int k = 0; k < 4; ++k) put(row[px + k], s[k]);
                    }
                }
            }
            // Takes the last pixels of an untinted run, or the entire run when there is a tint.
            for (; px < runEnd; ++px) put(row[px], src[px]);
        }
    }
}

}  // namespace zq::draw
