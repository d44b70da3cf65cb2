/*
 * Connects the page to the engine in both directions. Browser event callbacks find the one canvas
 * through g_Canvas, convert page positions to the reference screen and queue touches and keys,
 * which wait there until PumpEvents hands them to Input. For output, Present repacks the painter's
 * pixels and page script puts them on the 2D canvas. UpdateSize sets the buffer size, the CSS
 * scale and the viewport together, and both OnPointer and ToPage rely on these agreeing.
 */
#include "engine/platform/web/WebCanvas.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zq {

namespace {

WebCanvas* g_Canvas = nullptr;  // the page has one canvas; its event handlers find it here

// The canvas's box on the page, in CSS pixels, and the device's pixel ratio.
// clang-format off
EM_JS(void, zq_canvas_box, (double* out), {
    const c = document.getElementById('game');
    const r = c.getBoundingClientRect();
    HEAPF64[out >> 3] = r.width;
    HEAPF64[(out >> 3) + 1] = r.height;
    HEAPF64[(out >> 3) + 2] = window.devicePixelRatio || 1;
});
// clang-format on

// clang-format off
EM_JS(void, zq_canvas_present, (const uint8_t* rgba, int w, int h), {
    const c = document.getElementById('game');
    if (c.width !== w || c.height !== h) { c.width = w; c.height = h; Module.zqImage = null; }
    if (!Module.zqContext) Module.zqContext = c.getContext('2d', { alpha: false });
    if (!Module.zqImage) Module.zqImage = Module.zqContext.createImageData(w, h);
    Module.zqImage.data.set(HEAPU8.subarray(rgba, rgba + w * h * 4));
    Module.zqContext.putImageData(Module.zqImage, 0, 0);
});
// clang-format on

// clang-format off
EM_JS(void, zq_request_fullscreen, (), {
    const e = document.documentElement;
    if (!document.fullscreenElement && e.requestFullscreen) e.requestFullscreen().catch(() => {});
});
// clang-format on

// clang-format off
EM_JS(int, zq_page_hidden, (), { return document.hidden ? 1 : 0; });
// clang-format on

std::optional<Key> KeyOf(const EmscriptenKeyboardEvent& e) {
    // The code names the physical key, not the character it types, so the mapping holds on any
    // keyboard layout.
    const std::string_view code = e.code;
    if (code == "Space") return Key::Space;
    if (code == "Enter" || code == "NumpadEnter") return Key::Return;
    if (code == "Escape") return Key::Escape;
    if (code == "KeyC") return Key::C;
    if (code == "Digit1" || code == "Numpad1") return Key::Num1;
    if (code == "Digit2" || code == "Numpad2") return Key::Num2;
    if (code == "Digit3" || code == "Numpad3") return Key::Num3;
    if (code == "NumpadSubtract") return Key::KeypadMinus;
    if (code == "NumpadAdd") return Key::KeypadPlus;
    return std::nullopt;
}

EM_BOOL OnTouchStart(int, const EmscriptenTouchEvent* e, void*) {
    if (!g_Canvas) return EM_FALSE;
    // The list also holds fingers that were already down; isChanged picks those this event is
    // about, so a resting finger does not tap again when a second one lands.
    for (int i = 0; i < e->numTouches; ++i)
        if (e->touches[i].isChanged)
            g_Canvas->OnPointer(static_cast<float>(e->touches[i].targetX), static_cast<float>(e->touches[i].targetY),
                                false);
    return EM_TRUE;  // no click made of it, no zoom
}

EM_BOOL OnMouseDown(int, const EmscriptenMouseEvent* e, void*) {
    if (!g_Canvas || e->button != 0) return EM_FALSE;
    g_Canvas->OnPointer(static_cast<float>(e->targetX), static_cast<float>(e->targetY), false);
    return EM_TRUE;
}

EM_BOOL OnMouseMove(int, const EmscriptenMouseEvent* e, void*) {
    if (g_Canvas) g_Canvas->OnPointer(static_cast<float>(e->targetX), static_cast<float>(e->targetY), true);
    // Movement is only watched, so the browser keeps its own handling of it.
    return EM_FALSE;
}

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* e, void*) {
    // A held key sends repeats; dropping them makes one press one key.
    if (!g_Canvas || e->repeat) return EM_FALSE;
    // Full screen is asked for here and not queued, because browsers grant it only while they
    // handle a player's action. Returning true also keeps the browser from acting on F11 itself.
    if (std::strcmp(e->code, "F11") == 0 || std::strcmp(e->code, "KeyF") == 0) {
        zq_request_fullscreen();
        return EM_TRUE;
    }
    if (auto k = KeyOf(*e)) {
        g_Canvas->OnKey(*k);
        return EM_TRUE;
    }
    return EM_FALSE;
}

}  // namespace

WebCanvas::WebCanvas() {
    m_Painter = std::make_unique<draw::Painter>();
    g_Canvas = this;
    emscripten_set_touchstart_callback("#game", nullptr, EM_FALSE, OnTouchStart);
    emscripten_set_mousedown_callback("#game", nullptr, EM_FALSE, OnMouseDown);
    emscripten_set_mousemove_callback("#game", nullptr, EM_FALSE, OnMouseMove);
    // Keys are taken from the window because a canvas without focus receives none.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKeyDown);
    UpdateSize();
}

WebCanvas::~WebCanvas() {
    emscripten_set_touchstart_callback("#game", nullptr, EM_FALSE, nullptr);
    emscripten_set_mousedown_callback("#game", nullptr, EM_FALSE, nullptr);
    emscripten_set_mousemove_callback("#game", nullptr, EM_FALSE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    if (g_Canvas == this) g_Canvas = nullptr;
}

void WebCanvas::UpdateSize() {
    double box[3] = {0, 0, 1};
    zq_canvas_box(box);
    const double ratio = box[2] > 0 ? box[2] : 1;
    // Never a zero-sized buffer (a page still laying out), never a huge one.
    m_Width = std::clamp(static_cast<int>(std::lround(box[0] * ratio)), 90, 4096);
    m_Height = std::clamp(static_cast<int>(std::lround(box[1] * ratio)), 160, 4096);
    // Taken from the final width and not from the ratio, so that rounding and clamping count: a
    // box 2000 wide at ratio 3 gives 4096 pixels, not 6000, and a scale of 2.048. An empty box
    // gets 1, which avoids a division by zero.
    m_CssScale = box[0] > 0 ? static_cast<float>(m_Width / box[0]) : 1.0f;
    m_View = draw::Viewport::Fit(m_Width, m_Height);
}

void WebCanvas::OnPointer(float cssX, float cssY, bool hover) {
    // At a scale of 3, CSS point (100, 50) is buffer pixel (300, 150). A point with no place on
    // the reference screen comes back empty: hover takes over the empty value, a touch is dropped.
    const auto p = m_View.ToReference({cssX * m_CssScale, cssY * m_CssScale});
    if (hover) m_ViewOptions.hover = p;
    else if (p) m_Touches.push_back(*p);
}

bool WebCanvas::PumpEvents(Input& input) {
    // Touches go in before keys, whatever order they came in; clearing both lists afterwards
    // delivers each event once.
    for (Vec2 p : m_Touches) input.QueueTouch(p);
    for (Key k : m_Keys) input.QueueKey(k);
    m_Touches.clear();
    m_Keys.clear();
    return true;
}

bool WebCanvas::PageHidden() const { return zq_page_hidden() != 0; }

void WebCanvas::Present() {
    const draw::Raster& frame = m_Painter->Target();
    // Sizes come from the painted frame, not from m_Width and m_Height, so the byte count always
    // fits the pixels being read.
    const size_t n = static_cast<size_t>(frame.Width()) * static_cast<size_t>(frame.Height());
    m_Rgba.resize(n);
    const uint32_t* src = frame.Pixels();
    // 0xAARRGGBB words to the canvas's R, G, B, A bytes (little-endian words: 0xAABBGGRR).
    for (size_t i = 0; i < n; ++i) {
        const uint32_t p = src[i];
        // For example 0xff336699 becomes 0xff996633, which lies in memory as 33 66 99 ff. The
        // source's alpha is ignored and every pixel is made opaque.
        m_Rgba[i] = 0xff000000u | ((p & 0xffu) << 16) | (p & 0xff00u) | ((p >> 16) & 0xffu);
    }
    // The script copies the bytes before it returns, so m_Rgba can be reused for the next frame.
    zq_canvas_present(reinterpret_cast<const uint8_t*>(m_Rgba.data()), frame.Width(), frame.Height());
}

Rect WebCanvas::ToPage(const Rect& reference) const {
    // The way back from OnPointer: reference to buffer pixels, then divided by the CSS scale.
    const Rect px = m_View.ToPixels(reference);
    return {px.x / m_CssScale, px.y / m_CssScale, px.w / m_CssScale, px.h / m_CssScale};
}

}  // namespace zq
