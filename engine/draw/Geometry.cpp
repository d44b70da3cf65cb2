/*
 * Builds the outlines of sprite shapes as closed polygons, then moves, insets and clips them.
 * BuildShape cuts a shape in picture units with y up; an Affine from Fit or Place takes it to
 * pixels through Transform, and Inset and ClipConvex can work on the result. The flip to y down
 * reverses the winding, so those two read the direction from SignedArea instead of assuming one.
 * Results go into vectors the caller passes in, so their memory can be reused.
 */
#include "engine/draw/Geometry.h"

#include <algorithm>
#include <cmath>

namespace zq::draw {

namespace {

constexpr float kPi = 3.14159265358979f;

// A full circle of radius 30 pixels gives 30 * 6.28 / 3, cut down to 62 segments; lo keeps tiny
// curves round and hi bounds the cost of huge ones.
int Segments(float radiusPixels, float turn, int lo, int hi) {
    const int n = static_cast<int>(radiusPixels * turn / 3.0f);
    return std::clamp(n, lo, hi);
}

// An ellipse centred at c with radii r, starting at the top, counter-clockwise.
void Ellipse(Vec2 c, Vec2 r, float ppu, Contour& out) {
    // The longer radius sets the count, so a flat ellipse is not cut too coarsely along its long
    // sides.
    const int n = Segments(std::max(r.x, r.y) * ppu, 2 * kPi, 12, 96);
    out.points.clear();
    out.points.reserve(n);
    for (int i = 0; i < n; ++i) {
        const float a = kPi / 2 + 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
        out.points.push_back({c.x + r.x * std::cos(a), c.y + r.y * std::sin(a)});
    }
    out.centre = c;
}

void RoundRect(Vec2 c, Vec2 half, float radius, float ppu, Contour& out) {
    // Half the shorter side is the largest radius that fits. At that size neighbouring arcs meet
    // and repeat a point, which Inset drops later.
    radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    out.points.clear();
    out.centre = c;
    // A rounding this small would hardly show, so four plain corners do, in the same
    // counter-clockwise order as the arcs below.
    if (radius * ppu < 0.75f) {
        out.points = {{c.x + half.x, c.y + half.y},
                      {c.x - half.x, c.y + half.y},
                      {c.x - half.x, c.y - half.y},
                      {c.x + half.x, c.y - half.y}};
        return;
    }
    const int n = Segments(radius * ppu, kPi / 2, 2, 24);
    // Corners counter-clockwise from the top right; each arc runs a quarter turn.
    const Vec2 corners[4] = {{c.x + half.x - radius, c.y + half.y - radius},
                             {c.x - half.x + radius, c.y + half.y - radius},
                             {c.x - half.x + radius, c.y - half.y + radius},
                             {c.x + half.x - radius, c.y - half.y + radius}};
    out.points.reserve(4 * (n + 1));
    for (int k = 0; k < 4; ++k) {
        // Both ends of each arc are included, because the straight sides are simply the steps from
        // one arc's last point to the next arc's first.
        for (int i = 0; i <= n; ++i) {
            const float a = kPi / 2 * (static_cast<float>(k) + static_cast<float>(i) / static_cast<float>(n));
            out.points.push_back({corners[k].x + radius * std::cos(a), corners[k].y + radius * std::sin(a)});
        }
    }
}

void Polygon(std::initializer_list<Vec2> pts, Contour& out) {
    out.points.assign(pts.begin(), pts.end());
    out.centre = Average(out.points);
}

// Hands out the next contour, reusing those left from an earlier build. Growing the vector may
// move its elements, so the reference holds only until the next call.
Contour& Next(std::vector<Contour>& out, size_t& used) {
    if (used == out.size()) out.emplace_back();
    return out[used++];
}

}  // namespace

Affine Affine::Fit(const Rect& px, Vec2 size) {
    // The scales may differ, stretching the picture to fill the rectangle; a side without size
    // gets scale 1 instead of a division by zero.
    const float sx = size.x > 0 ? px.w / size.x : 1, sy = size.y > 0 ? px.h / size.y : 1;
    return {{px.x + px.w * 0.5f, px.y + px.h * 0.5f}, {sx, 0}, {0, -sy}};
}

Affine Affine::Place(Vec2 centre, Vec2 ppu, float degrees, bool mirrorX) {
    // Counter-clockwise as seen on the screen, whose y runs down.
    const float a = degrees * kPi / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    const float mx = mirrorX ? -1.0f : 1.0f;
    // At 90 degrees the picture's right, ax, becomes {0, -ppu.x}, which is up on the screen.
    // Mirroring negates ax alone, so the picture flips about its own upright axis before it is
    // turned.
    return {centre, {c * ppu.x * mx, -s * ppu.x * mx}, {-s * ppu.y, -c * ppu.y}};
}

bool IsConvex(SpriteShape shape) {
    switch (shape) {
        case SpriteShape::Rect:
        case SpriteShape::RoundRect:
        case SpriteShape::Circle:
        case SpriteShape::Ellipse:
        case SpriteShape::Triangle:
        case SpriteShape::Diamond: return true;
        // The star has notches and the others have several contours, so none of them may serve as
        // the clip polygon of ClipConvex.
        default: return false;
    }
}

void BuildShape(SpriteShape shape, Vec2 size, float corner, float ppu, std::vector<Contour>& out) {
    const float w = size.x, h = size.y;
    const Vec2 half{w * 0.5f, h * 0.5f};
    const float m = std::min(w, h);
    size_t used = 0;
    switch (shape) {
        case SpriteShape::Rect: RoundRect({}, half, 0, ppu, Next(out, used)); break;
        case SpriteShape::RoundRect:
            // The corner is a fraction of the shorter side: 0.25 on a 4 by 2 picture gives a
            // radius of 0.5.
            RoundRect({}, half, std::clamp(corner, 0.0f, 0.5f) * m, ppu, Next(out, used));
            break;
        case SpriteShape::Circle: Ellipse({}, {m * 0.5f, m * 0.5f}, ppu, Next(out, used)); break;
        case SpriteShape::Ellipse: Ellipse({}, half, ppu, Next(out, used)); break;
        case SpriteShape::Triangle:
            Polygon({{-half.x, -half.y}, {half.x, -half.y}, {0, half.y}}, Next(out, used));
            break;
        case SpriteShape::Diamond:
            Polygon({{0, half.y}, {-half.x, 0}, {0, -half.y}, {half.x, 0}}, Next(out, used));
            break;
        case SpriteShape::Star: {
            Contour& c = Next(out, used);
            c.points.clear();
            for (int i = 0; i < 10; ++i) {
                const float a = kPi / 2 + kPi * static_cast<float>(i) / 5.0f;
                const float r = (i % 2 == 0) ? 1.0f : 0.45f;
                // Tips and notches alternate. Lowering everything by a twentieth of the height
                // balances the star, with its top tip at 0.45 h and its lower tips near -0.45 h.
                c.points.push_back({half.x * r * std::cos(a), half.y * r * std::sin(a) - h * 0.05f});
            }
            c.centre = {0, -h * 0.05f};
            break;
        }
        case SpriteShape::Figure:
        case SpriteShape::Person: {
            // A person: a head over a rounded body with shoulders.
            const float headR = std::min(w * 0.3f, h * 0.17f);
            Ellipse({0, half.y - headR}, {headR, headR}, ppu, Next(out, used));
            // The body starts 2.1 head radii below the top, leaving a gap of a tenth of a radius
            // under the head.
            const float top = half.y - headR * 2.1f;
            RoundRect({0, (top - half.y) * 0.5f}, {w * 0.42f, (top + half.y) * 0.5f}, w * 0.3f, ppu, Next(out, used));
            break;
        }
        case SpriteShape::Bubble: {
            // A speech balloon: a rounded body with its tail pointing down to the speaker.
            const float bottom = -half.y + h * 0.22f;
            RoundRect({0, (bottom + half.y) * 0.5f}, {half.x, (half.y - bottom) * 0.5f}, m * 0.3f, ppu,
                      Next(out, used));
            // The tail's base lies 0.08 h inside the body, so their union has no seam. Its points
            // run clockwise, unlike the other outlines.
            Polygon({{-w * 0.26f, bottom + h * 0.08f}, {-w * 0.04f, bottom + h * 0.08f}, {-w * 0.34f, -half.y}},
                    Next(out, used));
            break;
        }
        case SpriteShape::Cloud: {
            // A thought cloud of overlapping puffs, with two small puffs trailing down to the thinker.
            struct Puff {
                float x, y, rx, ry;
            };
            static constexpr Puff kPuffs[] = {
                {0.00f, 0.06f, 0.40f, 0.28f},  {-0.27f, 0.08f, 0.21f, 0.23f}, {0.27f, 0.08f, 0.21f, 0.23f},
                {-0.10f, 0.24f, 0.21f, 0.24f}, {0.13f, 0.23f, 0.21f, 0.24f},  {0.00f, -0.08f, 0.30f, 0.18f},
            };
            for (const Puff& p : kPuffs) Ellipse({p.x * w, p.y * h}, {p.rx * w, p.ry * h}, ppu, Next(out, used));
            // Sized by the shorter side alone, so these puffs stay round when the cloud is
            // stretched.
            Ellipse({-0.30f * w, -0.36f * h}, {0.075f * m, 0.075f * m}, ppu, Next(out, used));
            Ellipse({-0.40f * w, -0.46f * h}, {0.045f * m, 0.045f * m}, ppu, Next(out, used));
            break;
        }
    }
    // Drops contours left over from an earlier shape that had more parts.
    out.resize(used);
}

void Transform(const Affine& map, const Contour& in, Contour& out) {
    out.points.resize(in.points.size());
    for (size_t i = 0; i < in.points.size(); ++i) out.points[i] = map(in.points[i]);
    out.centre = map(in.centre);
}

float SignedArea(const Points& p) {
    float a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const Vec2 u = p[i], v = p[(i + 1) % n];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5f;
}

Vec2 Average(const Points& p) {
    Vec2 s{};
    for (Vec2 q : p) s = s + q;
    return p.empty() ? s : s * (1.0f / static_cast<float>(p.size()));
}

Rect Bounds(const Points& p) {
    if (p.empty()) return {};
    float x0 = p[0].x, y0 = p[0].y, x1 = x0, y1 = y0;
    for (Vec2 q : p) {
        x0 = std::min(x0, q.x);
        y0 = std::min(y0, q.y);
        x1 = std::max(x1, q.x);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Works from a cleaned copy, so `given` and `out` may be the same vector. With fewer than three
// distinct points there is no inside, and they are returned unmoved.
void Inset(const Points& given, float d, Points& out) {
    // Repeated points (where two arcs of a rounded end meet) have no direction of their own and
    // would leave a notch; they are dropped first.
    static thread_local Points in;
    in.clear();
    for (Vec2 p : given)
        if (in.empty() || (p - in.back()).Length() > 1e-4f) in.push_back(p);
    while (in.size() > 1 && (in.front() - in.back()).Length() <= 1e-4f) in.pop_back();
    const size_t n = in.size();
    out.resize(n);
    if (n < 3) {
        std::copy(in.begin(), in.end(), out.begin());
        return;
    }
    // The sign makes each normal point inwards for either winding.
    const float s = SignedArea(in) >= 0 ? 1.0f : -1.0f;
    auto normal = [&](Vec2 a, Vec2 b) {
        const Vec2 e = b - a;
        const float len = e.Length();
        return Vec2{-e.y * s / len, e.x * s / len};
    };
    for (size_t i = 0; i < n; ++i) {
        const Vec2 p0 = in[(i + n - 1) % n], p1 = in[i], p2 = in[(i + 1) % n];
        const Vec2 n1 = normal(p0, p1), n2 = normal(p1, p2);
        Vec2 mid = n1 + n2;
        const float len = mid.Length();
        // The two edges double back on each other, so their normals cancel and give no mitre
        // direction; the first edge's normal is used.
        if (len < 1e-6f) {
            out[i] = p1 + n1 * d;
            continue;
        }
        mid = mid * (1.0f / len);
        // Moving by d / cosHalf shifts both edges by exactly d: at a square corner cosHalf is
        // 0.707, so an inset of 2 moves the point 2.83. The floor of 0.35 limits the move to about
        // 2.9 d.
        const float cosHalf = std::max(mid.x * n1.x + mid.y * n1.y, 0.35f);
        out[i] = p1 + mid * (d / cosHalf);
    }
}

// Cuts the subject by one clip edge at a time, each pass working on what the last one left. `clip`
// must be neither `out` nor `scratch`, as both are overwritten. A clip of fewer than three points
// leaves the subject whole.
void ClipConvex(const Points& subject, const Points& clip, Points& out, Points& scratch) {
    out = subject;
    const size_t n = clip.size();
    if (n < 3) return;
    const float s = SignedArea(clip) >= 0 ? 1.0f : -1.0f;
    for (size_t i = 0; i < n && !out.empty(); ++i) {
        const Vec2 a = clip[i], b = clip[(i + 1) % n];
        // Positive inside the edge, zero on its line, which counts as inside.
        auto side = [&](Vec2 p) { return s * ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)); };
        scratch.clear();
        for (size_t k = 0, m = out.size(); k < m; ++k) {
            const Vec2 p = out[k], q = out[(k + 1) % m];
            const float sp = side(p), sq = side(q);
            if (sp >= 0) scratch.push_back(p);
            if ((sp >= 0) != (sq >= 0)) {
                // The signs differ here, so the divisor is never zero. With sp = 3 and sq = -1, t
                // is 0.75, three quarters of the way from p to q.
                const float t = sp / (sp - sq);
                scratch.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
            }
        }
        out.swap(scratch);
    }
}

}  // namespace zq::draw
