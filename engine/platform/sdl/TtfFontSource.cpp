// Letters and pictures from SDL_ttf: the DejaVu fonts (ZQ_FONT_DIR, or $ZQ_FONT_DIR) and Debian's
// colour emoji font (or $ZQ_EMOJI_FONT). Fonts are opened per whole pixel size, on first use.

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/core/Utf8.h"
#include "engine/draw/FontSource.h"
#include "engine/log/Log.h"

#ifndef ZQ_FONT_DIR
// Used only when the build defines no ZQ_FONT_DIR of its own; the environment variable still wins
// over either at run time.
#define ZQ_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace zq::draw {

namespace {

// A variable that is set but empty counts as unset, here and in FontDir.
std::filesystem::path EmojiFont() {
    if (const char* env = std::getenv("ZQ_EMOJI_FONT"); env && *env) return env;
    return "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
}

std::filesystem::path FontDir() {
    if (const char* env = std::getenv("ZQ_FONT_DIR"); env && *env) return env;
    return ZQ_FONT_DIR;
}

// An SDL surface as 32-bit ARGB rows, converted if it is not one already.
template <class F>
bool ReadArgb(SDL_Surface* rendered, F&& read) {
    // Takes over `rendered` and frees it even when the conversion fails, so callers can pass a
    // render call's result straight in; a null from a failed render just gives false, and `read`
    // is not called.
    if (!rendered) return false;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!argb) return false;
    SDL_LockSurface(argb);
    read(argb->w, argb->h, [&](int x, int y) {
        // The pitch is in bytes and may be more than 4 * w, so the row is found on a byte pointer
        // and only then indexed by pixel.
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                               static_cast<size_t>(y) * argb->pitch)[x];
    });
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return true;
}

class TtfFontSource : public FontSource {
public:
    TtfFontSource() {
        // Only the object that started the library shuts it down, so one already running is left
        // running.
        if (!TTF_WasInit()) {
            if (TTF_Init() == 0) m_OwnsTtf = true;
            else Log::Error(std::string("cannot start the font library: ") + TTF_GetError());
        }
        const auto dir = FontDir();
        m_Faces[0].file = dir / "DejaVuSans-Bold.ttf";
        m_Faces[1].file = dir / "DejaVuSans.ttf";
        m_EmojiFile = EmojiFont();
        // With an error code the check does not throw; a path that cannot be examined counts as a
        // missing font.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(m_EmojiFile, ec)) {
            m_EmojiMissing = true;
            Log::Info("no emoji font at " + m_EmojiFile.string() + ": things and animals are drawn as simple shapes");
        }
    }

    ~TtfFontSource() override {
        // Makes Trim close every size, however few there are. Fonts must be closed before
        // TTF_Quit.
        m_Closing = true;
        Trim();
        if (m_Emoji) TTF_CloseFont(m_Emoji);
        if (m_OwnsTtf) TTF_Quit();
    }

    // Opens the face at 32 pixels to find out; that font stays in the cache, and Provides uses the
    // same one.
    bool HasFace(int face) override { return Font(face, 32) != nullptr; }

    int Measure(int face, int size, const std::string& text) override {
        TTF_Font* font = Font(face, size);
        int w = 0, h = 0;
        if (!font || text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
        return w;
    }

    int LineSkip(int face, int size) override {
        TTF_Font* font = Font(face, size);
        return font ? TTF_FontHeight(font) : 0;
    }

    bool Provides(int face, std::string_view text) override {
        TTF_Font* font = Font(face, 32);
        if (!font) return false;
        bool all = true;
        // Spaces and control characters are not looked up, so text without any other character
        // passes once the face opens.
        zq::ForEachCodePoint(text, [&](char32_t cp) {
            if (cp > ' ' && !TTF_GlyphIsProvided32(font, cp)) all = false;
        });
        return all;
    }

    bool RenderLine(int face, int size, const std::string& text, std::vector<uint8_t>& coverage, int& w,
                    int& h) override {
        TTF_Font* font = Font(face, size);
        if (!font || text.empty()) return false;
        // The text is drawn in white, so its shape is all in the alpha byte: a pixel 0x80FFFFFF
        // gives coverage 0x80, or 128. On failure the outputs keep their old values.
        return ReadArgb(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}),
                        [&](int sw, int sh, auto at) {
                            w = sw;
                            h = sh;
                            coverage.resize(static_cast<size_t>(w) * h);
                            for (int y = 0; y < h; ++y)
                                for (int x = 0; x < w; ++x)
                                    coverage[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(at(x, y) >> 24);
                        });
    }

    // Can turn from true to false: the file's presence is checked at construction, but the font is
    // opened by the first RenderPicture, which may fail.
    bool HasPictures() override { return !m_EmojiMissing; }

    bool RenderPicture(uint32_t cp, std::vector<uint32_t>& argb, int& w, int& h) override {
        if (m_EmojiMissing) return false;
        if (!m_Emoji) {
            // A bitmap font: 109 is the size its pictures were made at.
            m_Emoji = TTF_OpenFont(m_EmojiFile.string().c_str(), 109);
            if (!m_Emoji) {
                // Remembered, so the open is not tried and logged again for each picture.
                m_EmojiMissing = true;
                Log::Error("cannot open the emoji font " + m_EmojiFile.string() + ": " + TTF_GetError() +
                           "; things and animals are drawn as simple shapes");
                return false;
            }
        }
        if (!TTF_GlyphIsProvided32(m_Emoji, cp)) return false;
        return ReadArgb(TTF_RenderGlyph32_Blended(m_Emoji, cp, SDL_Color{255, 255, 255, 255}),
                        [&](int sw, int sh, auto at) {
                            w = sw;
                            h = sh;
                            argb.resize(static_cast<size_t>(w) * h);
                            for (int y = 0; y < h; ++y)
                                for (int x = 0; x < w; ++x) argb[static_cast<size_t>(y) * w + x] = at(x, y);
                        });
    }

    // Each size holds its own copy of the face; a window resized many times would gather dozens.
    // Nothing keeps a font between frames, so they are simply opened again as needed.
    void Trim() override {
        for (Face& f : m_Faces) {
            // Up to 24 sizes stay; at 25 the face loses them all, and any TTF_Font pointer got
            // from Font for it is dead.
            if (f.sizes.size() <= 24 && !m_Closing) continue;
            for (auto& [size, font] : f.sizes) TTF_CloseFont(font);
            f.sizes.clear();
        }
    }

private:
    struct Face {
        std::filesystem::path file;
        // Set by the first failed open at any size and never cleared: the whole face then counts
        // as absent.
        bool missing = false;
        std::map<int, TTF_Font*> sizes;
    };

    // The cache keeps ownership of the font returned; callers must not close it or hold it past a
    // Trim.
    TTF_Font* Font(int face, int size) {
        Face& f = m_Faces[face == 0 ? 0 : 1];
        if (f.missing) return nullptr;
        // Clamped before the lookup, so sizes 2 and 3 share the entry for 4, and 1000 uses the one
        // for 400.
        size = std::clamp(size, 4, 400);
        auto it = f.sizes.find(size);
        if (it != f.sizes.end()) return it->second;
        TTF_Font* font = TTF_OpenFont(f.file.string().c_str(), size);
        if (!font) {
            f.missing = true;
            // One flag serves both faces, so only the first failure is logged.
            if (!m_Warned) Log::Error("cannot open the font " + f.file.string() + ": " + TTF_GetError());
            m_Warned = true;
            return nullptr;
        }
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        f.sizes.emplace(size, font);
        return font;
    }

    Face m_Faces[2];
    bool m_Warned = false;
    bool m_OwnsTtf = false;
    bool m_Closing = false;
    std::filesystem::path m_EmojiFile;
    TTF_Font* m_Emoji = nullptr;
    bool m_EmojiMissing = false;
};

}  // namespace

std::unique_ptr<FontSource> MakeFontSource() { return std::make_unique<TtfFontSource>(); }

}  // namespace zq::draw
