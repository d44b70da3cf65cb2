#pragma once
// Where the painter's letters and pictures come from: the platform's font renderer. Natively that
// is SDL_ttf with the DejaVu fonts and Debian's colour emoji font (TtfFontSource.cpp); in the
// browser it is the page's own canvas text (engine/platform/web/CanvasFontSource.cpp). The painter
// lays text out, caches what it got and paints it; a source only measures and renders.
//
// Faces: 0 the bold interface face, 1 the regular one (the fallback for glyphs bold lacks).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zq::draw {

class FontSource {
public:
    virtual ~FontSource() = default;

    // False once the face cannot be had (logged once by the source).
    virtual bool HasFace(int face) = 0;
    // Width in pixels of one line of UTF-8 text at `size` pixels of the em; 0 without the face.
    virtual int Measure(int face, int size, const std::string& text) = 0;
    // Distance between the baselines of two lines.
    virtual int LineSkip(int face, int size) = 0;
    // Whether the face has every visible character of the text.
    virtual bool Provides(int face, std::string_view text) = 0;
    // One line in white: its coverage, a byte a pixel, `w` x `h`.
    virtual bool RenderLine(int face, int size, const std::string& text, std::vector<uint8_t>& coverage, int& w,
                            int& h) = 0;

    // Colour pictures (emoji): whether there are any, and one code point's picture as straight
    // (not premultiplied) 0xAARRGGBB pixels at the source's own size (about a hundred pixels).
    virtual bool HasPictures() = 0;
    virtual bool RenderPicture(uint32_t codePoint, std::vector<uint32_t>& argb, int& w, int& h) = 0;

    // The painter's hint that cached per-size resources may be let go.
    virtual void Trim() {}
};

// The platform's source, made once per painter.
std::unique_ptr<FontSource> MakeFontSource();

}  // namespace zq::draw
