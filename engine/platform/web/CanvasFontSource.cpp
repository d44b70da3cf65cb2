// Letters and pictures in the browser, from the page's own 2D canvas text: the browser's sans-serif
// faces (DejaVu where it is installed, the phone's own otherwise) and its colour emoji font. No font
// file is downloaded with the game. A line or a picture is drawn on a scratch canvas and its pixels
// are copied into the module's memory for the painter, which keeps what it gets.

#include <emscripten.h>

#include <cstdlib>
#include <cstring>

#include "engine/draw/FontSource.h"

namespace zq::draw {

namespace {

// clang-format off
EM_JS(void, zq_fonts_open, (), {
    const canvas = document.createElement('canvas');
    Module.zqFonts = {
        canvas,
        ctx: canvas.getContext('2d', { willReadFrequently: true }),
        face: (face, size) => (face === 0 ? "bold " : "") + size + 'px "DejaVu Sans", Verdana, "Helvetica Neue", Arial, sans-serif',
        emoji: '104px "Noto Color Emoji", "Apple Color Emoji", "Segoe UI Emoji", sans-serif',
        // Pixels of the scratch canvas as [width, height, then w*h 32-bit words] in module memory,
        // made by `pack` from the RGBA bytes; the caller frees it.
        grab: (w, h, pack) => {
            const data = Module.zqFonts.ctx.getImageData(0, 0, w, h).data;
            const ptr = _malloc(8 + w * h * 4);
            HEAP32[ptr >> 2] = w;
            HEAP32[(ptr >> 2) + 1] = h;
            const out = HEAPU32.subarray((ptr >> 2) + 2, (ptr >> 2) + 2 + w * h);
            for (let i = 0; i < w * h; ++i) out[i] = pack(data[4 * i], data[4 * i + 1], data[4 * i + 2], data[4 * i + 3]);
            return ptr;
        },
    };
});
// clang-format on

// clang-format off
EM_JS(double, zq_fonts_measure, (int face, int size, const char* text), {
    const f = Module.zqFonts;
    f.ctx.font = f.face(face, size);
    return f.ctx.measureText(UTF8ToString(text)).width;
});
// clang-format on

// clang-format off
EM_JS(int, zq_fonts_line_skip, (int face, int size), {
    const f = Module.zqFonts;
    f.ctx.font = f.face(face, size);
    const m = f.ctx.measureText('Hg');
    const h = (m.fontBoundingBoxAscent || size * 0.93) + (m.fontBoundingBoxDescent || size * 0.24);
    return Math.ceil(h);
});
// clang-format on

// A line in white on a clear canvas; each word holds the coverage in its low byte.
// clang-format off
EM_JS(int, zq_fonts_render_line, (int face, int size, const char* text), {
    const f = Module.zqFonts, s = UTF8ToString(text);
    f.ctx.font = f.face(face, size);
    const m = f.ctx.measureText(s);
    const ascent = Math.ceil(m.fontBoundingBoxAscent || size * 0.93);
    const w = Math.max(1, Math.ceil(m.width)), h = Math.max(1, ascent + Math.ceil(m.fontBoundingBoxDescent || size * 0.24));
    f.canvas.width = w;
    f.canvas.height = h;
    f.ctx.font = f.face(face, size);
    f.ctx.fillStyle = '#fff';
    f.ctx.textBaseline = 'alphabetic';
    f.ctx.fillText(s, 0, ascent);
    return f.grab(w, h, (r, g, b, a) => a);
});
// clang-format on

// A code point of the emoji font in colour, as straight 0xAARRGGBB words; 0 when the browser drew
// nothing for it.
// clang-format off
EM_JS(int, zq_fonts_render_picture, (int codePoint), {
    const f = Module.zqFonts, s = String.fromCodePoint(codePoint);
    const w = 136, h = 128;
    f.canvas.width = w;
    f.canvas.height = h;
    f.ctx.font = f.emoji;
    f.ctx.textAlign = 'center';
    f.ctx.textBaseline = 'middle';
    f.ctx.fillText(s, w / 2, h / 2 + 6);
    f.ctx.textAlign = 'start';
    let any = false;
    const ptr = f.grab(w, h, (r, g, b, a) => { if (a > 8) any = true; return ((a << 24) | (r << 16) | (g << 8) | b) >>> 0; });
    if (!any) { _free(ptr); return 0; }
    return ptr;
});
// clang-format on

template <class T>
bool Unpack(int ptr, std::vector<T>& out, int& w, int& h, T (*word)(uint32_t)) {
    if (!ptr) return false;
    const auto* p = reinterpret_cast<const uint32_t*>(static_cast<uintptr_t>(ptr));
    w = static_cast<int>(p[0]);
    h = static_cast<int>(p[1]);
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    out.resize(n);
    for (size_t i = 0; i < n; ++i) out[i] = word(p[2 + i]);
    std::free(reinterpret_cast<void*>(static_cast<uintptr_t>(ptr)));
    return w > 0 && h > 0;
}

class CanvasFontSource : public FontSource {
public:
    CanvasFontSource() { zq_fonts_open(); }

    bool HasFace(int) override { return true; }
    int Measure(int face, int size, const std::string& text) override {
        return static_cast<int>(zq_fonts_measure(face, size, text.c_str()) + 0.5);
    }
    int LineSkip(int face, int size) override { return zq_fonts_line_skip(face, size); }
    // The browser falls back to another installed face for what one lacks.
    bool Provides(int, std::string_view) override { return true; }
    bool RenderLine(int face, int size, const std::string& text, std::vector<uint8_t>& coverage, int& w,
                    int& h) override {
        return Unpack<uint8_t>(zq_fonts_render_line(face, size, text.c_str()), coverage, w, h,
                               [](uint32_t v) { return static_cast<uint8_t>(v); });
    }
    bool HasPictures() override { return true; }
    bool RenderPicture(uint32_t codePoint, std::vector<uint32_t>& argb, int& w, int& h) override {
        return Unpack<uint32_t>(zq_fonts_render_picture(static_cast<int>(codePoint)), argb, w, h,
                                [](uint32_t v) { return v; });
    }
};

}  // namespace

std::unique_ptr<FontSource> MakeFontSource() { return std::make_unique<CanvasFontSource>(); }

}  // namespace zq::draw
