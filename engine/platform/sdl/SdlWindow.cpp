/*
 * Opens an SDL window with a renderer, feeds its events into the engine's Input and puts the
 * painted frame on screen. Open makes the parts in order of dependence, and the destructor takes
 * them down in reverse, also when Open gives up half way. Positions pass through three spaces:
 * window points, renderer pixels and the layout's reference pixels, with m_View linking the last
 * two. PumpEvents turns clicks and touches into reference positions, while PushClick and PushKey
 * go the other way and post events that a later PumpEvents reads back. Present and ReadPixels both
 * take the painter's raster as their source.
 */
#include "engine/platform/sdl/SdlWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/application/Application.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace zq {

namespace {

// Several codes may give one Key, as both Enter keys give Return. PumpEvents ignores a code that
// yields nullopt.
std::optional<Key> KeyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Escape;  // a phone's back key steps back as Escape does
        case SDLK_c: return Key::C;
        case SDLK_1:
        case SDLK_KP_1: return Key::Num1;
        case SDLK_2:
        case SDLK_KP_2: return Key::Num2;
        case SDLK_3:
        case SDLK_KP_3: return Key::Num3;
        case SDLK_KP_MINUS: return Key::KeypadMinus;
        case SDLK_KP_PLUS: return Key::KeypadPlus;
        default: return std::nullopt;
    }
}

// Picks one code for each Key, such that KeyOf(CodeOf(key)) gives the same key back; PushKey
// relies on this round trip.
SDL_Keycode CodeOf(Key key) {
    switch (key) {
        case Key::Space: return SDLK_SPACE;
        case Key::Return: return SDLK_RETURN;
        case Key::Escape: return SDLK_ESCAPE;
        case Key::C: return SDLK_c;
        case Key::Num1: return SDLK_1;
        case Key::Num2: return SDLK_2;
        case Key::Num3: return SDLK_3;
        case Key::KeypadMinus: return SDLK_KP_MINUS;
        case Key::KeypadPlus: return SDLK_KP_PLUS;
        case Key::Count: break;
    }
    return SDLK_UNKNOWN;
}

}  // namespace

// Each pointer stays null until its object exists, which is how the destructor knows what to
// release. frameW and frameH are the size the texture was made with, so Present can tell when it
// no longer fits.
struct SdlWindow::Handles {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* frame = nullptr;  // the painted frame, streamed to the renderer
    int frameW = 0, frameH = 0;
    bool videoStarted = false;
};

// Returns null with the reason in error. An early return destroys w, whose destructor releases
// whatever had been made by then.
std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowConfig& config, std::string& error) {
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    w->m_Sdl = std::make_unique<Handles>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    w->m_Sdl->videoStarted = true;

    int width = config.width, height = config.height;
    // One missing dimension discards both, so the default keeps the 9:16 shape. With a usable
    // height of 1040 the window gets 1040 * 88 / 100 = 915 by 915 * 9 / 16 = 514; if the display
    // can't be queried it is 540 by 960.
    if (width <= 0 || height <= 0) {
        SDL_Rect usable{0, 0, 0, 0};
        height = 960;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) height = std::max(480, usable.h * 88 / 100);
        width = height * 9 / 16;
    }
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->m_Sdl->window =
        SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w->m_Sdl->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(w->m_Sdl->window, 180, 320);

    if (!config.software) {
        Uint32 rflags = SDL_RENDERER_ACCELERATED | (config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        w->m_Sdl->renderer = SDL_CreateRenderer(w->m_Sdl->window, -1, rflags);
    }
    // Reached with no renderer either because software was asked for or because the accelerated
    // one could not be made.
    if (!w->m_Sdl->renderer) {
        // Left to itself SDL would show a software renderer's surface through an OpenGL texture,
        // which on a machine without a GPU (Xvfb, the offscreen driver) means a second software
        // renderer in Mesa; the driver's own framebuffer is the direct way.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        w->m_Sdl->renderer = SDL_CreateRenderer(w->m_Sdl->window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!w->m_Sdl->renderer) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        return nullptr;
    }
    // Records what SDL granted, which may differ from the config: the software fallback, for one,
    // is created without asking for vsync.
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(w->m_Sdl->renderer, &info) == 0) {
        w->m_RendererName = info.name ? info.name : "";
        w->m_Vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        w->m_Software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    w->m_Painter = std::make_unique<draw::Painter>();
    w->UpdateSize();
    return w;
}

// The texture belongs to the renderer and the renderer draws to the window, so they go in that
// order; destroying the renderer first would free the texture and leave its pointer dangling.
SdlWindow::~SdlWindow() {
    m_Painter.reset();
    if (!m_Sdl) return;
    if (m_Sdl->frame) SDL_DestroyTexture(m_Sdl->frame);
    if (m_Sdl->renderer) SDL_DestroyRenderer(m_Sdl->renderer);
    if (m_Sdl->window) SDL_DestroyWindow(m_Sdl->window);
    if (m_Sdl->videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Measured on the renderer, since on a high-DPI display the window's own size is in points and
// smaller. Stays 0 if the query fails.
int SdlWindow::PixelWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_Sdl->renderer, &w, &h);
    return w;
}

int SdlWindow::PixelHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_Sdl->renderer, &w, &h);
    return h;
}

// Window points to the reference screen: points become pixels first (they differ on high-DPI
// displays), then the letterbox is taken off.
std::optional<Vec2> SdlWindow::WindowToReference(float x, float y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(m_Sdl->window, &ww, &wh);
    if (ww <= 0 || wh <= 0) return std::nullopt;
    // A window 540 points wide with 1080 pixels gives sx = 2, so a click at x = 100 lies at pixel
    // 200.
    const float sx = static_cast<float>(PixelWidth()) / static_cast<float>(ww);
    const float sy = static_cast<float>(PixelHeight()) / static_cast<float>(wh);
    return m_View.ToReference({x * sx, y * sy});
}

// Drains the whole SDL queue, then returns false once a quit has been seen.
bool SdlWindow::PumpEvents(Input& input) {
    UpdateSize();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: m_Quit = true; break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL also reports a finger as a mouse with this id; taking both would queue the
                // same touch twice.
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    if (auto p = WindowToReference(static_cast<float>(e.button.x), static_cast<float>(e.button.y)))
                        input.QueueTouch(*p);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    m_ViewOptions.hover =
                        WindowToReference(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                break;
            case SDL_WINDOWEVENT:
                // No motion event follows once the pointer is outside, so the last button would
                // stay lit.
                if (e.window.event == SDL_WINDOWEVENT_LEAVE) m_ViewOptions.hover.reset();
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
                break;
            case SDL_FINGERDOWN: {
                int ww = 0, wh = 0;
                SDL_GetWindowSize(m_Sdl->window, &ww, &wh);
                // Finger positions are fractions of the window, so 0.5 in a window 540 wide
                // becomes point 270 and then takes the same path as a click.
                if (auto p =
                        WindowToReference(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh)))
                    input.QueueTouch(*p);
                break;
            }
            case SDL_KEYDOWN:
                // A held key counts once, and a held F11 or F3 doesn't toggle back and forth.
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_F11) {
                    const bool full = (SDL_GetWindowFlags(m_Sdl->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
                    SDL_SetWindowFullscreen(m_Sdl->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                } else if (e.key.keysym.sym == SDLK_F3) {
                    m_ViewOptions.overlay = !m_ViewOptions.overlay;
                } else if (auto k = KeyOf(e.key.keysym.sym)) {
                    input.QueueKey(*k);
                }
                break;
            default: break;
        }
    }
    return !m_Quit;
}

void SdlWindow::Present() {
    const draw::Raster& frame = m_Painter->Target();
    Handles& s = *m_Sdl;
    // The texture is kept from frame to frame and remade only when the raster's size changes.
    // After a failed creation it is null, so the next call tries again.
    if (!s.frame || s.frameW != frame.Width() || s.frameH != frame.Height()) {
        if (s.frame) SDL_DestroyTexture(s.frame);
        // The frame is opaque: a format without alpha (the same bytes) makes the copy a plain
        // copy instead of a blend, which for the software renderer is most of the cost.
        s.frame = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, frame.Width(),
                                    frame.Height());
        s.frameW = frame.Width();
        s.frameH = frame.Height();
        if (!s.frame) {
            Log::Error(std::string("cannot make the frame texture: ") + SDL_GetError());
            return;
        }
    }
    SDL_SetTextureBlendMode(s.frame, SDL_BLENDMODE_NONE);
    // The last argument is the length of a row in bytes, at four bytes a pixel.
    SDL_UpdateTexture(s.frame, nullptr, frame.Pixels(), frame.Width() * 4);
    SDL_RenderCopy(s.renderer, s.frame, nullptr, nullptr);
    SDL_RenderPresent(s.renderer);
}

png::Picture SdlWindow::ReadPixels() const {
    const draw::Raster& frame = m_Painter->Target();
    png::Picture pic;
    pic.width = frame.Width();
    pic.height = frame.Height();
    pic.channels = 3;
    // Widened before multiplying, so the product is not computed in int.
    pic.pixels.resize(static_cast<size_t>(pic.width) * pic.height * 3);
    const uint32_t* px = frame.Pixels();
    for (size_t i = 0, n = static_cast<size_t>(pic.width) * pic.height; i < n; ++i) {
        // Red sits in bits 16 to 23, green in 8 to 15, blue in 0 to 7, and the casts cut off the
        // rest: 0xFF336699 becomes 0x33, 0x66, 0x99. The top byte is dropped.
        pic.pixels[i * 3 + 0] = static_cast<uint8_t>(px[i] >> 16);
        pic.pixels[i * 3 + 1] = static_cast<uint8_t>(px[i] >> 8);
        pic.pixels[i * 3 + 2] = static_cast<uint8_t>(px[i]);
    }
    return pic;
}

// The inverse of WindowToReference, rounded down to whole window points. The click goes through
// SDL's queue, so it reaches the Input only when PumpEvents next runs.
void SdlWindow::PushClick(Vec2 reference) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(m_Sdl->window, &ww, &wh);
    UpdateSize();
    const Vec2 px = m_View.ToPixels(reference);
    const float sx = static_cast<float>(ww) / static_cast<float>(std::max(PixelWidth(), 1));
    const float sy = static_cast<float>(wh) / static_cast<float>(std::max(PixelHeight(), 1));
    SDL_Event e{};
    e.button.windowID = SDL_GetWindowID(m_Sdl->window);
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.clicks = 1;
    e.button.x = static_cast<Sint32>(std::floor(px.x * sx));
    e.button.y = static_cast<Sint32>(std::floor(px.y * sy));
    // SDL_PushEvent copies the event, so one struct serves for both press and release.
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.state = SDL_PRESSED;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

void SdlWindow::PushKey(Key key) {
    const SDL_Keycode code = CodeOf(key);
    if (code == SDLK_UNKNOWN) return;
    // Zeroed, so repeat is 0 and PumpEvents does not discard the press as a held key.
    SDL_Event e{};
    e.key.windowID = SDL_GetWindowID(m_Sdl->window);
    e.key.keysym.sym = code;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

// True means the system accepted the request, not that a page was shown.
bool OpenUrlWithSystem(const std::string& url) {
    const std::string target = Application::BrowserUrl(url);
    if (SDL_OpenURL(target.c_str()) != 0) {
        Log::Error("cannot open " + target + ": " + SDL_GetError());
        return false;
    }
    return true;
}

// Counts from the first call, which fixes the start and so returns about 0. The ticks are
// subtracted as integers, keeping precision however large the counter is.
double NowSeconds() {
    static const Uint64 start = SDL_GetPerformanceCounter();
    return static_cast<double>(SDL_GetPerformanceCounter() - start) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void SleepSeconds(double seconds) {
    // SDL_Delay takes whole milliseconds and the fraction is cut: 0.0167 s asks for 16 ms. The
    // test also keeps negative values from the unsigned cast.
    if (seconds > 0.0005) SDL_Delay(static_cast<Uint32>(seconds * 1000.0));
}

}  // namespace zq
