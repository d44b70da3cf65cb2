#include "engine/draw/SpritePainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/draw/PersonPainter.h"

namespace zq::draw {

namespace {

constexpr float kPi = 3.14159265358979f;
// Beyond this many pattern pieces the spacing is widened: a pattern is texture, not content.
constexpr float kMaxPatternPieces = 3000;

// A card's caption, as a share of the card's width: 44 of the layout's 392-pixel pictures, the
// size of the interface's smallest captions.
constexpr float kCardCaptionShare = 0.115f;

constexpr size_t kShapeKinds = static_cast<size_t>(SpriteShape::Person) + 1;

struct Scratch {
    // Per shape kind: a kind always has as many parts, so the contours (and their points) are
    // kept from frame to frame instead of being made again whenever the kinds alternate.
    std::array<std::vector<Contour>, kShapeKinds> localOf, pxOf, insetOf;
    Points clip, inset, piece, clipped, tmp;
    Contour one;
};

Scratch& Buffers() {
    static Scratch s;
    return s;
}

const SpriteDesc& Placeholder() {
    static const SpriteDesc d = [] {
        SpriteDesc p;
        p.shape = SpriteShape::Rect;
        p.fill = {1.0f, 0.36f, 0.75f, 1};
        p.hasOutline = true;
        p.outline = {0.48f, 0.12f, 0.36f, 1};
        p.outlineWidth = 0.06f;
        p.pattern = SpritePattern::Stripes;
        p.patternColor = {1, 1, 1, 0.25f};
        p.patternSpacing = 0.5f;
        p.captionColor = {1, 1, 1, 1};
        return p;
    }();
    return d;
}

float Luminance(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

float PositiveMod(float a, float m) {
    const float r = std::fmod(a, m);
    return r < 0 ? r + m : r;
}

// Fills the local quad [x0, x1] x [y0, y1], clipped to the picture.
void Piece(Painter& painter, const Affine& map, float x0, float y0, float x1, float y1, Color color, const Rect* cull) {
    Scratch& s = Buffers();
    s.piece = {map({x0, y0}), map({x1, y0}), map({x1, y1}), map({x0, y1})};
    if (cull) {
        const Rect b = Bounds(s.piece);
        if (b.x > cull->x + cull->w || b.y > cull->y + cull->h || b.x + b.w < cull->x || b.y + b.h < cull->y) return;
    }
    ClipConvex(s.piece, s.clip, s.clipped, s.tmp);
    painter.FillConvex(s.clipped, color);
}

void Dot(Painter& painter, const Affine& map, Vec2 c, float r, Color color, const Rect* cull) {
    Scratch& s = Buffers();
    s.piece.clear();
    for (int i = 0; i < 10; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 10.0f;
        s.piece.push_back(map({c.x + r * std::cos(a), c.y + r * std::sin(a)}));
    }
    if (cull) {
        const Rect b = Bounds(s.piece);
        if (b.x > cull->x + cull->w || b.y > cull->y + cull->h || b.x + b.w < cull->x || b.y + b.h < cull->y) return;
    }
    ClipConvex(s.piece, s.clip, s.clipped, s.tmp);
    painter.FillConvex(s.clipped, color);
}

void Pattern(Painter& painter, const SpriteDraw& sd, const SpriteDesc& d, Color color) {
    const float w = sd.size.x, h = sd.size.y;
    float sp = d.patternSpacing;
    if (!(sp > 0) || w <= 0 || h <= 0) return;
    while ((w / sp) * (h / sp) > kMaxPatternPieces) sp *= 2;
    const float left = -w * 0.5f, bottom = -h * 0.5f;
    // The content slides by the offset (in picture widths and heights); the outline stays put.
    const float px = PositiveMod(sd.textureOffset.x * w, sp), py = PositiveMod(sd.textureOffset.y * h, sp);
    const Affine& map = sd.map;
    switch (d.pattern) {
        case SpritePattern::None: break;
        case SpritePattern::Stripes:
            for (float x = left - px - sp; x < -left + sp; x += sp)
                Piece(painter, map, x, bottom, x + sp * 0.5f, -bottom, color, sd.cull);
            break;
        case SpritePattern::Dots: {
            int row = 0;
            for (float y = bottom - py - sp * 0.5f; y < -bottom + sp; y += sp, ++row) {
                const float shift = (row % 2) ? sp * 0.5f : 0;
                for (float x = left - px - sp + shift; x < -left + sp; x += sp)
                    Dot(painter, map, {x, y}, sp * 0.16f * d.patternWeight, color, sd.cull);
            }
            break;
        }
        case SpritePattern::Checks: {
            const float c = sp * 0.5f;
            int row = 0;
            for (float y = bottom - py - sp; y < -bottom + sp; y += c, ++row) {
                int col = 0;
                for (float x = left - px - sp; x < -left + sp; x += c, ++col)
                    if ((row + col) % 2 == 0) Piece(painter, map, x, y, x + c, y + c, color, sd.cull);
            }
            break;
        }
        case SpritePattern::Bricks: {
            const float rowH = sp * 0.5f, t = sp * 0.06f * d.patternWeight;
            int row = 0;
            for (float y = bottom - PositiveMod(sd.textureOffset.y * h, rowH * 2) - rowH * 2; y < -bottom + rowH;
                 y += rowH, ++row) {
                Piece(painter, map, left, y - t * 0.5f, -left, y + t * 0.5f, color, sd.cull);
                const float shift = (row % 2) ? sp * 0.5f : 0;
                for (float x = left - px - sp + shift; x < -left + sp; x += sp)
                    Piece(painter, map, x - t * 0.5f, y, x + t * 0.5f, y + rowH, color, sd.cull);
            }
            break;
        }
        case SpritePattern::Tiles: {
            // Square tiles: thin joints both ways.
            const float t = sp * 0.05f * d.patternWeight;
            for (float y = bottom - py - sp; y < -bottom + sp; y += sp)
                Piece(painter, map, left, y - t * 0.5f, -left, y + t * 0.5f, color, sd.cull);
            for (float x = left - px - sp; x < -left + sp; x += sp)
                Piece(painter, map, x - t * 0.5f, bottom, x + t * 0.5f, -bottom, color, sd.cull);
            break;
        }
        case SpritePattern::Planks: {
            // Boards a third of the spacing high, their ends staggered from row to row.
            const float rowH = sp * 0.34f, t = sp * 0.03f * d.patternWeight, len = sp * 2.2f;
            int row = 0;
            for (float y = bottom - PositiveMod(sd.textureOffset.y * h, rowH) - rowH; y < -bottom + rowH;
                 y += rowH, ++row) {
                Piece(painter, map, left, y - t * 0.5f, -left, y + t * 0.5f, color, sd.cull);
                const float shift = len * static_cast<float>((row * 7) % 5) / 5.0f;
                for (float x = left - PositiveMod(sd.textureOffset.x * w + shift, len) - len; x < -left + len; x += len)
                    Piece(painter, map, x - t * 0.5f, y, x + t * 0.5f, y + rowH, color, sd.cull);
            }
            break;
        }
        case SpritePattern::Waves: {
            // Rows of little crests, every other row shifted: water seen from the side.
            const float rowH = sp * 0.5f, a = sp * 0.09f;
            int row = 0;
            for (float y = bottom - py - rowH; y < -bottom + rowH; y += rowH, ++row) {
                const float shift = (row % 2) ? sp * 0.5f : 0;
                for (float x = left - px - sp + shift; x < -left + sp; x += sp) {
                    Scratch& s = Buffers();
                    s.piece = {map({x, y}), map({x + sp * 0.22f, y + a}), map({x + sp * 0.44f, y}),
                               map({x + sp * 0.22f, y + a * 0.45f})};
                    ClipConvex(s.piece, s.clip, s.clipped, s.tmp);
                    painter.FillConvex(s.clipped, color);
                }
            }
            break;
        }
    }
}

// The part of the contour inside the pie swept clockwise from the top over `share` of a turn.
void RadialFill(Painter& painter, const Contour& c, Vec2 centre, float radius, float share, Color color) {
    Scratch& s = Buffers();
    const float total = share * 2 * kPi;
    const int n = std::max(2, static_cast<int>(total / (2 * kPi) * 64));
    s.piece.assign(1, centre);
    for (int i = 0; i <= n; ++i) {
        const float a = total * static_cast<float>(i) / static_cast<float>(n);
        s.piece.push_back({centre.x + radius * std::sin(a), centre.y - radius * std::cos(a)});
    }
    ClipConvex(s.piece, c.points, s.clipped, s.tmp);
    painter.FillConvex(s.clipped, color);
}

}  // namespace

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color WithAlpha(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }
Color Shade(Color c, float f) {
    if (f <= 1) return {c.r * f, c.g * f, c.b * f, c.a};
    const float t = f - 1;
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

namespace {

// A picture stretched unevenly (an interface image in a rectangle of another shape, a squashed
// actor) keeps round corners, dots and outlines round: it is built wider or taller instead, at
// the same pixels per unit both ways.
SpriteDraw Evened(const SpriteDraw& given) {
    SpriteDraw sd = given;
    const float sx = given.map.ScaleX(), sy = given.map.ScaleY(), m = std::min(sx, sy);
    if (m > 0 && std::fabs(sx - sy) > 1e-3f * m) {
        const float kx = sx / m, ky = sy / m;
        sd.size = {given.size.x * kx, given.size.y * ky};
        sd.map.ax = given.map.ax * (1 / kx);
        sd.map.ay = given.map.ay * (1 / ky);
    }
    return sd;
}

void Person(Painter& painter, const SpriteDraw& sd, const SpriteDesc& d) {
    PersonDraw person;
    person.look = &d.person;
    person.pose = sd.pose;
    person.time = sd.poseTime;
    person.height = sd.size.y;
    person.headShare = d.person.head;
    person.map = sd.map;
    person.map.origin = sd.map({0, -sd.size.y * 0.5f});
    person.tint = sd.tint;
    person.props = sd.props;
    DrawPerson(painter, person);
}

Rect BoundsOf(const std::vector<Contour>& px) {
    Rect bounds = Bounds(px[0].points);
    for (const Contour& c : px) {
        const Rect b = Bounds(c.points);
        const float x1 = std::max(bounds.x + bounds.w, b.x + b.w), y1 = std::max(bounds.y + bounds.h, b.y + b.h);
        bounds.x = std::min(bounds.x, b.x);
        bounds.y = std::min(bounds.y, b.y);
        bounds.w = x1 - bounds.x;
        bounds.h = y1 - bounds.y;
    }
    return bounds;
}

bool Outside(const Rect& r, const Rect* cull) {
    return cull && (r.x > cull->x + cull->w || r.y > cull->y + cull->h || r.x + r.w < cull->x || r.y + r.h < cull->y);
}

// The shape's fill and outline (a radial share of them for a dial), then its pattern.
void Body(Painter& painter, const SpriteDraw& sd, const SpriteDesc& d, const std::vector<Contour>& px,
          std::vector<Contour>& insetParts, const Rect& bounds, bool radial) {
    const Color fill = Multiply(d.fill, sd.tint);
    const float outline = d.hasOutline ? std::max(d.outlineWidth * sd.map.MinScale(), 1.0f) : 0;
    const Color outlineColor = Multiply(d.outline, sd.tint);
    if (radial) {
        const Vec2 centre{bounds.x + bounds.w * 0.5f, bounds.y + bounds.h * 0.5f};
        const float radius = std::sqrt(bounds.w * bounds.w + bounds.h * bounds.h);
        for (const Contour& c : px) RadialFill(painter, c, centre, radius, sd.fill, fill);
    } else if (px.size() == 1) {
        // The fill under the whole shape and the outline over its edge: the outline's inner edge
        // then blends into the fill, and no background shows through between them.
        painter.FillContour(px[0], fill);
        if (outline > 0) painter.StrokeContour(px[0], outline, outlineColor);
    } else if (outline > 0) {
        // A union of parts: the outline colour under all of it, the fill over it, shrunk.
        painter.FillContours(px, outlineColor);
        insetParts.resize(px.size());
        for (size_t i = 0; i < px.size(); ++i) {
            Inset(px[i].points, outline, insetParts[i].points);
            insetParts[i].centre = px[i].centre;
        }
        painter.FillContours(insetParts, fill);
    } else {
        painter.FillContours(px, fill);
    }
    if (d.pattern == SpritePattern::None || radial) return;
    Scratch& s = Buffers();
    if (IsConvex(d.shape)) Inset(px[0].points, outline, s.clip);
    else
        s.clip = {sd.map({-sd.size.x / 2, -sd.size.y / 2}), sd.map({sd.size.x / 2, -sd.size.y / 2}),
                  sd.map({sd.size.x / 2, sd.size.y / 2}), sd.map({-sd.size.x / 2, sd.size.y / 2})};
    Pattern(painter, sd, d, Multiply(d.patternColor, sd.tint));
}

// The shape with its outline and pattern, shown in part for bars and dials.
void Shape(Painter& painter, const SpriteDraw& sd, const SpriteDesc& d) {
    Scratch& s = Buffers();
    const size_t kind = static_cast<size_t>(d.shape);
    std::vector<Contour>& local = s.localOf[kind];
    std::vector<Contour>& px = s.pxOf[kind];
    BuildShape(d.shape, sd.size, d.corner, std::max(sd.map.ScaleX(), sd.map.ScaleY()), local);
    px.resize(local.size());
    for (size_t i = 0; i < local.size(); ++i) Transform(sd.map, local[i], px[i]);
    const Rect bounds = BoundsOf(px);
    if (Outside(bounds, sd.cull)) return;
    const bool partial = sd.fill < 0.999f;
    const bool radial = partial && sd.fillMethod == ImageFill::Radial;
    if (partial && !radial) {
        Rect clip = bounds;
        if (sd.fillMethod == ImageFill::Horizontal) clip.w *= sd.fill;
        else clip.y += clip.h * (1 - sd.fill), clip.h *= sd.fill;
        painter.SetClip(&clip);
    }
    Body(painter, sd, d, px, s.insetOf[kind], bounds, radial);
    if (partial && !radial) painter.SetClip(nullptr);
}

// A composed picture's parts, back to front, each at its place, turn and mirror in this
// picture's units. Persons hold their pose as if a moment into it.
constexpr int kMaxPictureDepth = 3;
constexpr float kPicturePoseTime = 0.35f;

void DrawSpriteAt(Painter& painter, const SpriteDraw& sd, int depth);

void Picture(Painter& painter, const SpriteDraw& sd, const SpriteDesc& d, int depth) {
    if (depth >= kMaxPictureDepth) return;
    // The parts are placed in the description's own units, whatever size the picture is drawn.
    const float kx = sd.size.x / d.size.x, ky = sd.size.y / d.size.y;
    for (const SpritePart& part : d.picture) {
        const float a = part.rotation * kPi / 180.0f, c = std::cos(a), s = std::sin(a);
        SpriteDraw p;
        p.desc = part.desc;
        p.name = part.sprite;
        const Vec2 own = part.desc ? part.desc->size : Vec2{1, 1};
        p.size = {own.x * part.scale * kx, own.y * part.scale * ky};
        p.map.origin = sd.map({part.at.x * kx, part.at.y * ky});
        p.map.ax = (sd.map.ax * c + sd.map.ay * s) * (part.flip ? -1.0f : 1.0f);
        p.map.ay = sd.map.ay * c - sd.map.ax * s;
        p.tint = sd.tint;
        p.cull = sd.cull;
        p.pose = part.pose;
        p.props = part.props;
        p.poseTime = kPicturePoseTime;
        DrawSpriteAt(painter, p, depth + 1);
    }
}

// The icon over the upper part of the picture (or all of it) and the caption under it (or across
// it). An icon is a glyph of the emoji font or letters of the interface's fonts: one that neither
// has is left out rather than drawn as an empty box.
void Writing(Painter& painter, const SpriteDraw& sd, const SpriteDesc& d) {
    const std::string_view caption = sd.desc ? std::string_view(d.caption) : sd.name;
    const float wpx = sd.size.x * sd.map.ScaleX(), hpx = sd.size.y * sd.map.ScaleY();
    const Vec2 mid = sd.map({0, 0});
    const Rect box{mid.x - wpx * 0.5f, mid.y - hpx * 0.5f, wpx, hpx};
    const Color textColor = Multiply(d.captionColor, sd.tint);
    if (std::min(wpx, hpx) < 8 || textColor.a <= 0.01f) return;
    TextStyle style;
    style.color = textColor;
    style.angle = sd.textAngle;
    style.shadow = Luminance(d.captionColor) > 0.7f;
    const bool above = !d.icon.empty() || !d.picture.empty();
    const bool both = above && !caption.empty();
    if (!d.icon.empty()) {
        const Rect iconBox = both ? Rect{box.x, box.y + box.h * 0.06f, box.w, box.h * 0.58f} : box;
        style.size = std::min(iconBox.h, iconBox.w) * (both ? 0.78f : 0.62f);
        style.wrap = false;
        const float side = style.size * 1.05f;
        const Affine iconMap{{iconBox.x + iconBox.w * 0.5f, iconBox.y + iconBox.h * 0.5f}, {1, 0}, {0, -1}};
        if ((!d.iconGlyph || !painter.Glyph(d.iconGlyph, iconMap, {side, side}, sd.tint)) && painter.CanWrite(d.icon))
            painter.Text(d.icon, iconBox, style);
    }
    if (caption.empty()) return;
    if (both) {
        // A card's caption: a band along its foot in letters a phone player reads at a glance
        // (a ninth of the card's width, the size of the interface's own captions), two lines
        // at most; a longer caption shrinks to no less than nine tenths of that.
        const Rect capBox{box.x + box.w * 0.05f, box.y + box.h * 0.68f, box.w * 0.9f, box.h * 0.3f};
        style.size = wpx * kCardCaptionShare;
        style.fitFloor = 0.9f;
        style.wrap = true;
        painter.Text(caption, capBox, style);
        return;
    }
    const Rect capBox{box.x + box.w * 0.08f, box.y + box.h * 0.1f, box.w * 0.84f, box.h * 0.8f};
    style.size = std::min(hpx * 0.24f, wpx * 0.15f);
    style.wrap = true;
    painter.Text(caption, capBox, style);
}

// A composed picture stays the same while it shows (a card's figures hold their pose), and its
// figures cost many paths: it is drawn once and its pixels copied from then on, while its size
// and tint stay. The copy is of the frame where it was drawn, so its rounded corners keep what
// lay under them then (the card's own frame). A frame whose texts are logged for the checks
// draws in full, so that every caption is logged.
struct CachedPicture {
    const SpriteDesc* desc = nullptr;
    std::string name;  // a description of another library may come to the same address
    int w = 0, h = 0;
    Color tint{};
    uint64_t used = 0;
    std::vector<uint32_t> pixels;
};
constexpr size_t kCachedPictures = 6;

// Each painter keeps its own: the pixels are of its frames (two windows, or a test's painter and
// the one it compares with, draw apart, each as if alone).
struct PictureCache {
    const Painter* owner = nullptr;
    uint64_t lastUsed = 0;
    std::array<CachedPicture, kCachedPictures> entries;
    uint64_t clock = 0;
};
constexpr size_t kPainters = 4;

PictureCache& Pictures(const Painter& painter) {
    static std::array<PictureCache, kPainters> caches;
    static uint64_t tick = 0;
    ++tick;
    PictureCache* oldest = &caches[0];
    for (PictureCache& c : caches) {
        if (c.owner == &painter) {
            c.lastUsed = tick;
            return c;
        }
        if (c.lastUsed < oldest->lastUsed) oldest = &c;
    }
    // A painter not seen lately takes over the cache used least lately, emptied.
    oldest->owner = &painter;
    oldest->lastUsed = tick;
    for (CachedPicture& e : oldest->entries) e.desc = nullptr, e.w = e.h = 0, e.used = 0;
    return *oldest;
}

// The whole pixels the picture covers, or an empty box when it is not upright or leaves the frame.
struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;
};
PixelBox BoxOf(const Painter& painter, const SpriteDraw& sd) {
    if (std::fabs(sd.map.ax.y) > 1e-4f || std::fabs(sd.map.ay.x) > 1e-4f || sd.map.ax.x <= 0 || sd.map.ay.y >= 0)
        return {};
    const Vec2 mid = sd.map({0, 0});
    const float hw = sd.size.x * sd.map.ScaleX() * 0.5f, hh = sd.size.y * sd.map.ScaleY() * 0.5f;
    PixelBox b{static_cast<int>(std::floor(mid.x - hw)), static_cast<int>(std::floor(mid.y - hh)), 0, 0};
    b.w = static_cast<int>(std::ceil(mid.x + hw)) - b.x;
    b.h = static_cast<int>(std::ceil(mid.y + hh)) - b.y;
    const Raster& r = painter.Target();
    if (b.x < 0 || b.y < 0 || b.x + b.w > r.Width() || b.y + b.h > r.Height() || b.w <= 0 || b.h <= 0) return {};
    return b;
}

bool SameTint(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Draws the picture from the cache when it is there; else draws it and keeps its pixels.
void CachedComposition(Painter& painter, const SpriteDraw& sd, const SpriteDesc& d, int depth) {
    const PixelBox box = BoxOf(painter, sd);
    if (box.w == 0 || painter.LogsText() || sd.cull) {
        Shape(painter, sd, d);
        Picture(painter, sd, d, depth);
        if (sd.text) Writing(painter, sd, d);
        return;
    }
    PictureCache& cache = Pictures(painter);
    ++cache.clock;
    CachedPicture* oldest = &cache.entries[0];
    for (CachedPicture& e : cache.entries) {
        if (e.desc == &d && e.w == box.w && e.h == box.h && SameTint(e.tint, sd.tint) && e.name == d.name) {
            e.used = cache.clock;
            painter.Blit(e.pixels.data(), e.w, e.h, box.x, box.y);
            return;
        }
        if (e.used < oldest->used) oldest = &e;
    }
    Shape(painter, sd, d);
    Picture(painter, sd, d, depth);
    if (sd.text) Writing(painter, sd, d);
    // A picture whose pixels were not all painted (something drawn later covers a part) is not kept.
    if (painter.Covered({static_cast<float>(box.x), static_cast<float>(box.y), static_cast<float>(box.w),
                         static_cast<float>(box.h)}))
        return;
    oldest->desc = &d;
    oldest->name = d.name;
    oldest->w = box.w;
    oldest->h = box.h;
    oldest->tint = sd.tint;
    oldest->used = cache.clock;
    oldest->pixels.resize(static_cast<size_t>(box.w) * static_cast<size_t>(box.h));
    const Raster& r = painter.Target();
    for (int y = 0; y < box.h; ++y) {
        const uint32_t* row = r.Pixels() + static_cast<size_t>(box.y + y) * static_cast<size_t>(r.Width()) + box.x;
        std::copy(row, row + box.w, oldest->pixels.begin() + static_cast<long>(y) * box.w);
    }
}

void DrawSpriteAt(Painter& painter, const SpriteDraw& given, int depth) {
    if (given.fill <= 0 || given.tint.a <= 0.002f || given.size.x <= 0 || given.size.y <= 0) return;
    const SpriteDraw sd = Evened(given);
    const SpriteDesc& d = sd.desc ? *sd.desc : Placeholder();
    if (sd.map.MinScale() * std::max(sd.size.x, sd.size.y) < 0.5f) return;
    const bool whole = sd.fill >= 0.999f;
    if (d.glyph && whole && painter.Glyph(d.glyph, sd.map, sd.size, sd.tint, d.facesLeft)) return;
    if (d.shape == SpriteShape::Person && whole) return Person(painter, sd, d);
    if (!d.picture.empty() && whole && depth == 0 && sd.text) return CachedComposition(painter, sd, d, depth);
    Shape(painter, sd, d);
    if (!d.picture.empty() && whole) Picture(painter, sd, d, depth);
    if (sd.text) Writing(painter, sd, d);
}

}  // namespace

void DrawSprite(Painter& painter, const SpriteDraw& sprite) { DrawSpriteAt(painter, sprite, 0); }

bool OpaqueInterior(const SpriteDraw& given, Rect& px) {
    // The cases DrawSpriteAt paints as its shape's fill, then draws over.
    if (!given.desc || given.fill < 0.999f || given.tint.a <= 0.002f || given.size.x <= 0 || given.size.y <= 0)
        return false;
    const SpriteDesc& d = *given.desc;
    if (d.glyph || (d.shape != SpriteShape::Rect && d.shape != SpriteShape::RoundRect)) return false;
    if (Rgba::From(Multiply(d.fill, given.tint)).a != 255) return false;
    const SpriteDraw sd = Evened(given);
    const float sx = sd.map.ScaleX(), sy = sd.map.ScaleY();
    // Upright: a turn of a hair moves the edge by less than the margin below.
    if (std::fabs(sd.map.ax.y) > 1e-4f * sx || std::fabs(sd.map.ay.x) > 1e-4f * sy) return false;
    if (std::min(sx, sy) * std::max(sd.size.x, sd.size.y) < 0.5f) return false;
    const Vec2 mid = sd.map({0, 0});
    const float hw = sd.size.x * 0.5f * sx, hh = sd.size.y * 0.5f * sy;
    if (Outside({mid.x - hw, mid.y - hh, 2 * hw, 2 * hh}, sd.cull)) return false;
    // Clear of the smoothed edge by a pixel, and of the corners' arcs (cut in chords, which lie
    // inside the arc): a box whose corners stay inside the rounded shape.
    const float radius = d.shape == SpriteShape::RoundRect
                             ? std::clamp(d.corner, 0.0f, 0.5f) * std::min(sd.size.x, sd.size.y) * std::max(sx, sy)
                             : 0;
    const float margin = 0.4f * radius + 1.0f;
    px = {mid.x - hw + margin, mid.y - hh + margin, 2 * (hw - margin), 2 * (hh - margin)};
    return px.w > 0 && px.h > 0;
}

}  // namespace zq::draw
