/*
 * Draws a frame's shapes, text and pictures by turning them into polygons, coverage masks and
 * pixel blocks that go straight to a Raster, in call order. BeginFrame closes the previous frame's
 * counters, resizes the target and drops the covered rectangles and base clip, so those are set
 * after it. Text passes from a cached layout to cached line masks; pictures pass from a trimmed
 * original with halvings to a copy cached at screen size. One frame number stamps the cached text
 * and scaled pictures and lets old ones go. The shape buffers and the key string in Impl are
 * reused, so their contents hold just until the next call that needs them.
 */
#include "engine/draw/Painter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "engine/draw/FontSource.h"
#include "engine/log/Log.h"

namespace zq::draw {

namespace {

constexpr float kPi = 3.14159265358979f;
// Cached text not drawn for this many frames is released.
constexpr uint64_t kTextKeepFrames = 180;

}  // namespace

struct Painter::Impl {
    Raster raster;
    // `stats` collects the frame being drawn and `last` is the finished one handed out by
    // FrameStats, so a reader gets whole-frame figures rather than a partial count.
    Stats stats, last;
    // Cache entries copy this into `used` when touched. It only rises, so no stamp is ahead of it
    // and the unsigned subtraction in Age cannot wrap.
    uint64_t frame = 0;
    std::unique_ptr<FontSource> fonts = MakeFontSource();
    bool hasBase = false;
    Rect base;

    // A rendered line: its coverage, one byte a pixel.
    struct Line {
        std::vector<uint8_t> coverage;
        int w = 0, h = 0;
        uint64_t used = 0;
    };
    // Keyed by face, size and text. Colour is not part of the key because the coverage is tinted
    // at drawing time. Entries of an unordered_map stay where they are when others are added, so a
    // returned pointer holds until Age erases its entry.
    std::unordered_map<std::string, Line> lines;

    struct Layout {
        int size = 0;
        int face = 0;
        int lineSkip = 0;
        std::vector<std::string> text;
        std::vector<int> widths;
        uint64_t used = 0;
    };
    std::unordered_map<std::string, Layout> layouts;

    // The emoji font's pictures, premultiplied 0xAARRGGBB, each with its halvings (level 0 full).
    struct Picture {
        struct Level {
            std::vector<uint32_t> pixels;
            int w = 0, h = 0;
        };
        std::vector<Level> levels;  // empty: the font lacks the glyph
    };
    // Age leaves these alone: a picture stays as long as the painter, and so does the empty entry
    // that records a missing glyph.
    std::unordered_map<uint32_t, Picture> pictures;
    // Pictures scaled to the size they are drawn at on the screen (upright ones), by code point,
    // size and mirroring: a steady frame only copies them.
    struct Scaled {
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        uint64_t used = 0;
    };
    std::unordered_map<uint64_t, Scaled> scaled;

    // Returns the picture at exactly w by h pixels, resampling it on the first request and
    // stamping it as used on later ones. The reference is good until Age next erases entries, and
    // Glyph uses it at once.
    const Scaled& ScaledPicture(const Picture& pic, uint32_t cp, int w, int h, bool mirror) {
        // The fields do not overlap while w and h stay within the 2048 that Glyph allows: the
        // mirror flag takes bit 0, h starts at bit 1, w at bit 17 and the code point at bit 32.
        const uint64_t key = (static_cast<uint64_t>(cp) << 32) ^ (static_cast<uint64_t>(w) << 17) ^
                             (static_cast<uint64_t>(h) << 1) ^ (mirror ? 1u : 0u);
        auto it = scaled.find(key);
        if (it != scaled.end() && it->second.w == w && it->second.h == h) {
            it->second.used = frame;
            return it->second;
        }
        // From the smallest level at least as large, each pixel the average of the level's
        // pixels under it (bilinear taps at the centre and the four quarter points).
        size_t level = 0;
        while (level + 1 < pic.levels.size() && pic.levels[level + 1].w >= w && pic.levels[level + 1].h >= h) ++level;
        // With levels 130, 65 and 33 wide and w = 40, the 65 wide level is taken, since 33 would
        // have to be enlarged. If even level 0 is too small, it is enlarged.
        const auto& lv = pic.levels[level];
        Scaled out;
        out.w = w;
        out.h = h;
        out.used = frame;
        out.pixels.assign(static_cast<size_t>(w) * h, 0);
        auto texel = [&](int u, int v) -> uint32_t {
            // Outside the picture counts as clear, so samples that straddle the border fade out
            // instead of repeating the edge pixel.
            if (u < 0 || v < 0 || u >= lv.w || v >= lv.h) return 0;
            return lv.pixels[static_cast<size_t>(v) * lv.w + u];
        };
        auto sample = [&](float u, float v, uint32_t* acc) {
            u -= 0.5f, v -= 0.5f;
            const int u0 = static_cast<int>(std::floor(u)), v0 = static_cast<int>(std::floor(v));
            const float fu = u - static_cast<float>(u0), fv = v - static_cast<float>(v0);
            const uint32_t t[4] = {texel(u0, v0), texel(u0 + 1, v0), texel(u0, v0 + 1), texel(u0 + 1, v0 + 1)};
            const float wt[4] = {(1 - fu) * (1 - fv), fu * (1 - fv), (1 - fu) * fv, fu * fv};
            for (int ch = 0; ch < 4; ++ch) {
                float sum = 0;
                for (int k = 0; k < 4; ++k) sum += wt[k] * static_cast<float>((t[k] >> (ch * 8)) & 0xffu);
                // Each tap adds its value times 64, so four taps make 256 times the average and
                // the division below undoes it. Full white gives 4 * 16320 = 65280, and (65280 +
                // 128) / 256 = 255.
                acc[ch] += static_cast<uint32_t>(sum * 64.0f);
            }
        };
        // Level pixels per output pixel. At sx = 2, output pixel 0 has its centre at 1.0 and its
        // taps at 0.5 and 1.5, which are the centres of level pixels 0 and 1, so the result is
        // their plain average.
        const float sx = static_cast<float>(lv.w) / static_cast<float>(w),
                    sy = static_cast<float>(lv.h) / static_cast<float>(h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t acc[4] = {0, 0, 0, 0};
                const float cx = (static_cast<float>(x) + 0.5f) * sx, cy = (static_cast<float>(y) + 0.5f) * sy;
                for (float dy : {-0.25f, 0.25f})
                    for (float dx : {-0.25f, 0.25f}) sample(cx + dx * sx, cy + dy * sy, acc);
                uint32_t p = 0;
                for (int ch = 0; ch < 4; ++ch) p |= std::min(255u, (acc[ch] + 128) / 256) << (ch * 8);
                out.pixels[static_cast<size_t>(y) * w + (mirror ? w - 1 - x : x)] = p;
            }
        stats.textRenders++;
        return scaled[key] = std::move(out);
    }
    std::vector<uint32_t> argb;  // a picture as the source gives it, reused

    const Picture* Emoji(uint32_t cp) {
        auto it = pictures.find(cp);
        if (it != pictures.end()) return it->second.levels.empty() ? nullptr : &it->second;
        // The entry is made before the font is asked. If rendering fails or nothing visible is
        // found, its levels stay empty and the lookup above answers null from then on without
        // rendering again.
        Picture& pic = pictures[cp];
        int sw = 0, sh = 0;
        if (!fonts->RenderPicture(cp, argb, sw, sh)) return nullptr;
        auto at = [&](int x, int y) { return argb[static_cast<size_t>(y) * sw + x]; };
        // Trimmed to what is drawn, with a clear pixel all round so that smooth sampling fades
        // the edge out.
        int x0 = sw, y0 = sh, x1 = -1, y1 = -1;
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x)
                if ((at(x, y) >> 24) > 8)
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        if (x1 >= x0) {
            Picture::Level full;
            // The span x1 - x0 + 1 plus one clear pixel on either side: columns 10 to 20 are 11
            // wide and give 13. The copy below is shifted by one to match.
            full.w = x1 - x0 + 3;
            full.h = y1 - y0 + 3;
            full.pixels.assign(static_cast<size_t>(full.w) * full.h, 0);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const uint32_t p = at(x, y), a = p >> 24;
                    // Colours are multiplied by alpha here so that the averaging for halvings and
                    // scaled copies can treat the four channels alike, without clear pixels
                    // bleeding their colour into the edge.
                    const uint32_t r = ((p >> 16) & 0xffu) * a / 255, g = ((p >> 8) & 0xffu) * a / 255,
                                   b = (p & 0xffu) * a / 255;
                    full.pixels[static_cast<size_t>(y - y0 + 1) * full.w + (x - x0 + 1)] =
                        (a << 24) | (r << 16) | (g << 8) | b;
                }
            pic.levels.push_back(std::move(full));
            // Halving stops once either side is 8 or less: 20 x 20 gives 10 x 10 and then 5 x 5,
            // which is the last.
            while (pic.levels.back().w > 8 && pic.levels.back().h > 8) {
                const Picture::Level& src = pic.levels.back();
                Picture::Level half;
                // Odd sizes round up so the last column is not lost: 13 becomes 7, and column 6
                // reads source columns 12 and 13, the latter clamped back to 12.
                half.w = (src.w + 1) / 2;
                half.h = (src.h + 1) / 2;
                half.pixels.assign(static_cast<size_t>(half.w) * half.h, 0);
                for (int y = 0; y < half.h; ++y)
                    for (int x = 0; x < half.w; ++x) {
                        uint32_t sum[4] = {0, 0, 0, 0};
                        for (int k = 0; k < 4; ++k) {
                            const int sx = std::min(2 * x + (k & 1), src.w - 1),
                                      sy = std::min(2 * y + (k >> 1), src.h - 1);
                            const uint32_t p = src.pixels[static_cast<size_t>(sy) * src.w + sx];
                            for (int ch = 0; ch < 4; ++ch) sum[ch] += (p >> (ch * 8)) & 0xffu;
                        }
                        uint32_t out = 0;
                        for (int ch = 0; ch < 4; ++ch) out |= ((sum[ch] + 2) / 4) << (ch * 8);
                        half.pixels[static_cast<size_t>(y) * half.w + x] = out;
                    }
                // Pushed after the last read of `src`, because growing the vector may move the
                // levels and leave that reference dangling.
                pic.levels.push_back(std::move(half));
            }
        }
        stats.textRenders++;
        return pic.levels.empty() ? nullptr : &pic;
    }

    std::vector<Written>* textLog = nullptr;

    Points a, b, c, reversed;
    std::vector<const Points*> rings;
    std::vector<Points> oriented;
    std::vector<Contour> scratch;  // lent to callers
    // Kept apart from `scratch` because a caller may still hold shapes there while it asks for a
    // circle or a rounded rectangle.
    std::vector<Contour> own;      // for the painter's own shapes
    // Shared by Arrange and Render; both rebuild it from empty, so it carries nothing from one
    // call to the next.
    std::string key;

    int Measure(int face, int size, const std::string& s) { return s.empty() ? 0 : fonts->Measure(face, size, s); }

    // Lays out `text` at `size` pixels in a box `width` wide.
    void Wrap(int face, int size, std::string_view text, float width, bool wrap, Layout& out) {
        out.text.clear();
        out.widths.clear();
        size_t start = 0;
        // The `<=` keeps empty lines, including one after a final newline: "a\n" gives "a" and "".
        // An empty text still gives one empty line.
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            const std::string_view para = text.substr(start, end - start);
            std::string line;
            size_t i = 0;
            while (i <= para.size()) {
                size_t j = para.find(' ', i);
                if (j == std::string_view::npos) j = para.size();
                const std::string_view word = para.substr(i, j - i);
                std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
                // A first word is accepted whatever its width, so a word wider than the box stands
                // on a line of its own and is not split. It is then up to Arrange to shrink the
                // size.
                if (!wrap || line.empty() || Measure(face, size, candidate) <= width) {
                    line = std::move(candidate);
                } else {
                    // Measured before the move on the next line, which empties `line`. Both
                    // vectors must grow together, one width for each line.
                    out.widths.push_back(Measure(face, size, line));
                    out.text.push_back(std::move(line));
                    line = std::string(word);
                }
                i = j + 1;
            }
            out.widths.push_back(Measure(face, size, line));
            out.text.push_back(std::move(line));
            start = end + 1;
        }
    }

    const Layout* Arrange(std::string_view text, const Rect& box, const TextStyle& style) {
        key.clear();
        // The key holds what can change line breaks or size. Alignment, colour, shadow and angle
        // are left out because DrawText applies them to a finished layout.
        key.append(std::to_string(static_cast<int>(style.size))).append("|");
        key.append(std::to_string(static_cast<int>(box.w))).append("x").append(std::to_string(static_cast<int>(box.h)));
        key.append(style.wrap ? "w" : "-").append(style.fit ? "f" : "-").append(style.bold ? "b" : "r");
        key.append(std::to_string(static_cast<int>(style.fitFloor * 100))).append("|");
        key.append(text);
        auto it = layouts.find(key);
        if (it != layouts.end()) {
            it->second.used = frame;
            return &it->second;
        }
        Layout layout;
        // Face 0 is the bold one and 1 the regular one. Bold gives way for the whole text when it
        // is absent or lacks a character, so a single layout does not mix faces.
        layout.face = style.bold ? 0 : 1;
        if (layout.face == 0 && !fonts->HasFace(0)) layout.face = 1;
        else if (layout.face == 0 && !fonts->Provides(0, text)) layout.face = 1;
        if (!fonts->HasFace(layout.face)) return nullptr;
        float size = std::max(style.size, 4.0f);
        // Lays the text out again at 0.9 of the size until it fits. From 32 with a floor of 0.5
        // the sizes run 32, 28.8, 25.9, 23.3, 21, 18.9, 17, 15.3; the last is the first at or
        // under 16, so its layout is kept even if it does not fit.
        for (int attempt = 0; attempt < 10; ++attempt) {
            layout.size = static_cast<int>(std::lround(size));
            layout.lineSkip = fonts->LineSkip(layout.face, layout.size);
            Wrap(layout.face, layout.size, text, box.w, style.wrap, layout);
            int widest = 0;
            for (int w : layout.widths) widest = std::max(widest, w);
            const float height = static_cast<float>(layout.lineSkip) * static_cast<float>(layout.text.size());
            // A small overshoot is accepted before shrinking: a box 200 wide takes lines up to
            // 205, and one 100 high takes up to 106.
            const bool fits = widest <= box.w * 1.02f + 1 && height <= box.h * 1.05f + 1;
            if (!style.fit || fits || size <= style.size * style.fitFloor) break;
            size *= 0.9f;
        }
        layout.used = frame;
        return &layouts.emplace(key, std::move(layout)).first->second;
    }

    Line* Render(int face, int size, const std::string& text) {
        key.clear();
        key.append(face == 0 ? "b" : "r").append(std::to_string(size)).append("|").append(text);
        auto it = lines.find(key);
        if (it != lines.end()) {
            it->second.used = frame;
            return &it->second;
        }
        Line line;
        // Null for an empty line or a failed render. Neither is cached, so a failed line is tried
        // again the next time it is drawn.
        if (text.empty() || !fonts->RenderLine(face, size, text, line.coverage, line.w, line.h)) return nullptr;
        line.used = frame;
        stats.textRenders++;
        return &lines.emplace(key, std::move(line)).first->second;
    }

    void Age() {
        // Sweeps every 60th frame. An entry last used in frame 10 is 170 frames old at the sweep
        // in frame 180 and stays; at 240 it is 230 old and goes.
        if (frame % 60 != 0) return;
        std::erase_if(lines, [&](const auto& kv) { return frame - kv.second.used > kTextKeepFrames; });
        std::erase_if(layouts, [&](const auto& kv) { return frame - kv.second.used > kTextKeepFrames; });
        std::erase_if(scaled, [&](const auto& kv) { return frame - kv.second.used > kTextKeepFrames; });
        fonts->Trim();
    }
};

Painter::Painter() : m(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
Painter::~Painter() = default;

const Raster& Painter::Target() const { return m->raster; }
const Painter::Stats& Painter::FrameStats() const { return m->last; }
std::vector<Contour>& Painter::ScratchShapes() { return m->scratch; }
bool Painter::HasEmoji() const { return m->fonts->HasPictures(); }

bool Painter::Glyph(uint32_t glyph, const Affine& map, Vec2 size, Color tint, bool mirror) {
    if (glyph == 0 || tint.a <= 0.002f || size.x <= 0 || size.y <= 0) return false;
    const Impl::Picture* pic = m->Emoji(glyph);
    if (!pic) return false;
    const auto& full = pic->levels.front();
    // The box the picture takes, in picture units, keeping its aspect.
    const float aspect = static_cast<float>(full.w) / static_cast<float>(full.h);
    // The largest box of the picture's aspect inside `size`: a picture twice as wide as high in a
    // 10 x 10 box takes 10 x 5.
    const float bw = std::min(size.x, size.y * aspect), bh = bw / aspect;
    if (std::fabs(map.ax.y) < 1e-4f && std::fabs(map.ay.x) < 1e-4f) {
        // Upright: scaled once to its size on the screen, then copied.
        const float wpx = bw * std::fabs(map.ax.x), hpx = bh * std::fabs(map.ay.y);
        const int w = static_cast<int>(std::lround(wpx)), h = static_cast<int>(std::lround(hpx));
        // Too small to show, yet true: the glyph exists, so the caller must not draw its fallback
        // shape instead.
        if (w < 1 || h < 1) return true;
        if (w <= 2048 && h <= 2048) {
            // A map that already turns x round cancels the requested mirroring, so the two combine
            // as an exclusive or.
            const bool flip = mirror != (map.ax.x < 0);
            const Impl::Scaled& sc = m->ScaledPicture(*pic, glyph, w, h, flip);
            const Vec2 c = map({0, 0});
            m->raster.Blit(sc.pixels.data(), sc.w, sc.h, static_cast<int>(std::lround(c.x - wpx * 0.5f)),
                           static_cast<int>(std::lround(c.y - hpx * 0.5f)), Rgba::From(tint));
            m->stats.shapes++;
            return true;
        }
    }
    // The level with about one picture pixel per frame pixel (or more).
    const float wantPx = bw * map.ScaleX();
    size_t level = 0;
    while (level + 1 < pic->levels.size() && static_cast<float>(pic->levels[level + 1].w) >= wantPx) ++level;
    const auto& lv = pic->levels[level];
    // The picture's rows run downwards while picture units run upwards, hence the negative sy and
    // an origin at the top corner. Mirroring starts from the right corner and steps to the left.
    const float sx = (mirror ? -bw : bw) / static_cast<float>(lv.w), sy = -bh / static_cast<float>(lv.h);
    const Vec2 origin = map({mirror ? bw * 0.5f : -bw * 0.5f, bh * 0.5f});
    m->raster.Image(lv.pixels.data(), lv.w, lv.h, origin, map.ax * sx, map.ay * sy, Rgba::From(tint));
    m->stats.shapes++;
    return true;
}

bool Painter::HasFonts() const { return m->fonts->HasFace(0) || m->fonts->HasFace(1); }

bool Painter::CanWrite(std::string_view text) const {
    return (m->fonts->HasFace(0) && m->fonts->Provides(0, text)) ||
           (m->fonts->HasFace(1) && m->fonts->Provides(1, text));
}

void Painter::BeginFrame(int width, int height) {
    // The raster's counters must be read before ResetCount clears them, and `last` copied before
    // `stats` is emptied.
    m->stats.pixels = m->raster.PixelsPainted();
    m->stats.cells = m->raster.CellsMade();
    m->last = m->stats;
    m->stats = {};
    m->raster.ResetCount();
    m->raster.Resize(width, height);
    m->raster.SetHoles(nullptr, 0);
    m->hasBase = false;
    m->frame++;
    m->Age();
}

void Painter::FillRect(const Rect& px, Color color) { FillRectGradient(px, color, color); }

void Painter::FillRectGradient(const Rect& px, Color top, Color bottom) {
    if (px.w <= 0 || px.h <= 0 || (top.a <= 0 && bottom.a <= 0)) return;
    m->raster.Rect(px.x, px.y, px.w, px.h, Rgba::From(top), Rgba::From(bottom));
}

void Painter::FillContour(const Contour& c, Color color) {
    if (c.points.size() < 3 || color.a <= 0.002f) return;
    m->raster.FillPolygon(c.points, Rgba::From(color));
    m->stats.shapes++;
}

void Painter::FillContours(const std::vector<Contour>& parts, Color color) {
    if (parts.empty() || color.a <= 0.002f) return;
    // One path, so overlapping parts are painted once; all wound the same way, so none cuts
    // a hole in another.
    if (m->oriented.size() < parts.size()) m->oriented.resize(parts.size());
    m->rings.clear();
    for (size_t i = 0; i < parts.size(); ++i) {
        const Points& p = parts[i].points;
        if (p.size() < 3) continue;
        if (SignedArea(p) >= 0) {
            m->rings.push_back(&p);
        } else {
            m->oriented[i].assign(p.rbegin(), p.rend());
            m->rings.push_back(&m->oriented[i]);
        }
    }
    m->raster.FillPath(m->rings, Rgba::From(color));
    m->stats.shapes++;
}

void Painter::StrokeContour(const Contour& c, float width, Color color) {
    if (c.points.size() < 3 || width <= 0 || color.a <= 0.002f) return;
    // The band is the contour with its inset turned the other way: a ring with a hole.
    Inset(c.points, width, m->b);
    m->reversed.assign(m->b.rbegin(), m->b.rend());
    m->rings = {&c.points, &m->reversed};
    m->raster.FillPath(m->rings, Rgba::From(color));
    m->stats.shapes++;
}

void Painter::FillConvex(const Points& p, Color color) {
    if (p.size() < 3 || color.a <= 0.002f) return;
    m->raster.FillPolygon(p, Rgba::From(color));
    m->stats.shapes++;
}

void Painter::FillCircle(Vec2 centre, float radius, Color color) {
    if (radius <= 0) return;
    std::vector<Contour>& s = m->own;
    s.resize(1);
    // About one point per three pixels of the circumference, from 12 to 96: radius 20 gives 125.7
    // / 3, so 41 points.
    const int n = std::clamp(static_cast<int>(radius * 2 * kPi / 3), 12, 96);
    s[0].points.resize(n);
    for (int i = 0; i < n; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
        s[0].points[i] = {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
    }
    s[0].centre = centre;
    FillContour(s[0], color);
}

void Painter::FillRoundRect(const Rect& px, float radius, Color color) {
    std::vector<Contour>& s = m->own;
    // The radius is passed as a share of the shorter side: 10 in a 200 x 50 box is 0.2. The points
    // are taken as offsets from the centre with y upwards, so the next line moves them and flips
    // y.
    BuildShape(SpriteShape::RoundRect, {px.w, px.h}, px.w > 0 && px.h > 0 ? radius / std::min(px.w, px.h) : 0, 1, s);
    for (auto& p : s[0].points) p = {px.x + px.w * 0.5f + p.x, px.y + px.h * 0.5f - p.y};
    s[0].centre = {px.x + px.w * 0.5f, px.y + px.h * 0.5f};
    FillContour(s[0], color);
}

void Painter::StrokeRoundRect(const Rect& px, float radius, float width, Color color) {
    std::vector<Contour>& s = m->own;
    BuildShape(SpriteShape::RoundRect, {px.w, px.h}, px.w > 0 && px.h > 0 ? radius / std::min(px.w, px.h) : 0, 1, s);
    for (auto& p : s[0].points) p = {px.x + px.w * 0.5f + p.x, px.y + px.h * 0.5f - p.y};
    s[0].centre = {px.x + px.w * 0.5f, px.y + px.h * 0.5f};
    StrokeContour(s[0], width, color);
}

void Painter::Line(Vec2 a, Vec2 b, float width, Color color) {
    const Vec2 d = b - a;
    const float len = d.Length();
    if (len <= 0 || width <= 0) return;
    // Half the width, at right angles to the line. From (0, 0) to (10, 0) with width 4, n is (0,
    // 2) and the corners are (0, 2), (10, 2), (10, -2) and (0, -2); the ends are square and do not
    // reach past a and b.
    const Vec2 n{-d.y / len * width * 0.5f, d.x / len * width * 0.5f};
    m->a = {a + n, b + n, b - n, a - n};
    FillConvex(m->a, color);
}

void Painter::Glow(Vec2 centre, Vec2 radii, Color color) {
    if (color.a <= 0.002f) return;
    m->raster.Glow(centre.x, centre.y, radii.x, radii.y, Rgba::From(color));
    m->stats.shapes++;
}

void Painter::SetBaseClip(const Rect* px) {
    m->hasBase = px != nullptr;
    if (px) m->base = *px;
    // Applies the new base at once and drops a narrower clip set earlier. The rectangle was copied
    // above, so the caller's need not live on.
    SetClip(nullptr);
}

void Painter::SetClip(const Rect* px) {
    Rect r{0, 0, static_cast<float>(m->raster.Width()), static_cast<float>(m->raster.Height())};
    auto cut = [&](const Rect& q) {
        const float x0 = std::max(r.x, q.x), y0 = std::max(r.y, q.y);
        const float x1 = std::min(r.x + r.w, q.x + q.w), y1 = std::min(r.y + r.h, q.y + q.h);
        // Rectangles that do not meet give a size of zero rather than a negative one.
        r = {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
    };
    if (m->hasBase) cut(m->base);
    if (px) cut(*px);
    // Rounded outwards so partly covered edge pixels stay paintable: 10.4 to 20.2 becomes 10 to
    // 21.
    m->raster.SetClip(static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                      static_cast<int>(std::ceil(r.x + r.w)), static_cast<int>(std::ceil(r.y + r.h)));
}

void Painter::SetCovered(const Rect* px, size_t count) {
    Raster::Box boxes[Raster::kMaxHoles];
    int n = 0;
    const int w = m->raster.Width(), h = m->raster.Height();
    for (size_t i = 0; i < count && n < Raster::kMaxHoles; ++i) {
        // The whole pixels inside.
        const Rect& r = px[i];
        Raster::Box& b = boxes[n];
        b.x0 = std::max(0, static_cast<int>(std::ceil(r.x)));
        b.y0 = std::max(0, static_cast<int>(std::ceil(r.y)));
        b.x1 = std::min(w, static_cast<int>(std::floor(r.x + r.w)));
        b.y1 = std::min(h, static_cast<int>(std::floor(r.y + r.h)));
        // An empty box is not counted, so the next rectangle overwrites its slot. Rectangles past
        // kMaxHoles are ignored, which costs painting time but changes no pixel of the finished
        // frame.
        if (b.x1 > b.x0 && b.y1 > b.y0) ++n;
    }
    m->raster.SetHoles(boxes, n);
}

bool Painter::Covered(const Rect& px) const {
    // Rounded outwards, unlike SetCovered, so a rectangle that merely touches a hole's pixel
    // counts as covered.
    return m->raster.HoleIn(static_cast<int>(std::floor(px.x)), static_cast<int>(std::floor(px.y)),
                            static_cast<int>(std::ceil(px.x + px.w)), static_cast<int>(std::ceil(px.y + px.h)));
}

// The vector is borrowed: it must outlive the logging or be detached with null first.
void Painter::SetTextLog(std::vector<Written>* log) { m->textLog = log; }
bool Painter::LogsText() const { return m->textLog != nullptr; }

void Painter::Blit(const uint32_t* pixels, int w, int h, int x, int y) {
    m->raster.Blit(pixels, w, h, x, y, {255, 255, 255, 255});
    m->stats.shapes++;
}

Rect Painter::Text(std::string_view text, const Rect& box, const TextStyle& style) {
    const Rect used = DrawText(text, box, style);
    if (m->textLog && !text.empty() && style.color.a > 0.002f)
        m->textLog->push_back({std::string(text), used, !CanWrite(text)});
    return used;
}

Rect Painter::DrawText(std::string_view text, const Rect& box, const TextStyle& style) {
    if (text.empty() || style.color.a <= 0.002f || style.size < 1)
        return {box.x + box.w * 0.5f, box.y + box.h * 0.5f, 0, 0};
    const Impl::Layout* layout = m->Arrange(text, box, style);
    if (!layout) return {};
    const float total = static_cast<float>(layout->lineSkip) * static_cast<float>(layout->text.size());
    float y = box.y + (box.h - total) * 0.5f;
    const Rgba col = Rgba::From(style.color);
    Rect used{box.x + box.w, y, 0, total};
    const Vec2 centre{box.x + box.w * 0.5f, box.y + box.h * 0.5f};
    // y advances in the loop header, so an empty line that Render skips still takes its height.
    for (size_t i = 0; i < layout->text.size(); ++i, y += static_cast<float>(layout->lineSkip)) {
        Impl::Line* line = m->Render(layout->face, layout->size, layout->text[i]);
        if (!line) continue;
        const float w = static_cast<float>(line->w);
        float x = box.x + (box.w - w) * 0.5f;
        if (style.align == Align::Left) x = box.x;
        else if (style.align == Align::Right) x = box.x + box.w - w;
        used.x = std::min(used.x, x);
        used.w = std::max(used.w, x + w - used.x);
        auto draw = [&](float dx, float dy, Rgba c) {
            m->raster.Mask(line->coverage.data(), line->w, line->h, line->w, 1, 0, x + dx, y + dy, c, style.angle,
                           centre);
            m->stats.textDraws++;
        };
        if (style.shadow) {
            // The shadow drops by 6% of the text size and at least one pixel, 1.92 at size 32. It
            // is drawn before the letters so that they lie on top.
            const float off = std::max(1.0f, static_cast<float>(layout->size) * 0.06f);
            draw(0, off, Rgba{10, 14, 40, static_cast<uint8_t>(col.a * 0.45f)});
        }
        draw(0, 0, col);
    }
    return used;
}

}  // namespace zq::draw
