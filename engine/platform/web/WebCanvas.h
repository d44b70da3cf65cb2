#pragma once
// The browser back end's screen: the game's painted frame shown on the page's canvas, and the
// player's touches, clicks and keys turned into engine input.
//
// The canvas fills the page; its drawing buffer is sized to the canvas's box times the device's
// pixel ratio, so the picture is sharp on a phone's dense screen, and the game's portrait screen is
// letterboxed inside it (draw::Viewport, as in the desktop window). The frame is painted in memory
// (Raster.h) and handed to the canvas whole.
//
// Input. A finger that touches down, or a left click, becomes one touch at that point of the
// layout's reference screen; the touch handler keeps the browser from making a click of it too
// (and from zooming on a double tap). Keys as in the desktop window: Space, Enter, Escape, C, 1-3,
// keypad minus and plus; F11 or F asks for full screen.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/draw/Surface.h"
#include "engine/input/Input.h"

namespace zq {

class Engine;

class WebCanvas final : public draw::Surface {
public:
    // The canvas is the page element with id "game".
    WebCanvas();
    ~WebCanvas() override;

    // A page is never closed from inside: always true.
    bool PumpEvents(Input& input) override;
    // Whether the page is hidden (another tab, the phone locked): the game then pauses.
    bool PageHidden() const;

    void Present() override;

    int PixelWidth() const override { return m_Width; }
    int PixelHeight() const override { return m_Height; }
    // A reference-screen rectangle in the page's CSS pixels, relative to the canvas (for tests
    // that tap the canvas where a control is).
    Rect ToPage(const Rect& reference) const;

    // Called from the page's event handlers.
    void OnPointer(float cssX, float cssY, bool hover);
    void OnKey(Key key) { m_Keys.push_back(key); }

private:
    // The drawing buffer follows the canvas's box on the page.
    void UpdateSize() override;

    int m_Width = 0, m_Height = 0;
    float m_CssScale = 1;         // drawing-buffer pixels per CSS pixel
    std::vector<Vec2> m_Touches;  // reference pixels
    std::vector<Key> m_Keys;
    std::vector<uint32_t> m_Rgba;  // the frame as the canvas takes it
};

}  // namespace zq
