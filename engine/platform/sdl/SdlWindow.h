#pragma once
// The desktop window: an SDL2 window and renderer showing the game's portrait screen, and the
// player's mouse, fingers and keys turned into the engine's input.
//
// Input. A left click or a finger that touches down becomes one touch at that point of the layout's
// reference screen (clicks and touches in the bars around it are dropped; the mouse events SDL
// makes up from fingers are ignored, so a finger taps once). Keys become engine keys: keypad minus
// and plus, C, Space, Return (and keypad Enter), Escape, 1, 2 and 3 (top row or keypad). The game
// itself turns the player's keys into taps on the controls they stand for, exactly where a finger
// would land, so keys and taps cannot disagree. F11 switches full screen.
//
// Synthetic input (PushClick, PushKey) goes into SDL's own event queue, so a scripted tap takes
// the same path as a real click, window coordinates and all.
//
// The frame is painted in memory (Raster.h) and shown through a streaming texture, with an
// accelerated renderer and vsync where there is one and SDL's software renderer otherwise (what
// offscreen and Xvfb runs use); the picture is the same either way. Frame pacing without vsync is
// the caller's (see FrameClock).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/draw/FrameClock.h"
#include "engine/draw/Png.h"
#include "engine/draw/Surface.h"
#include "engine/input/Input.h"

namespace zq {

class Engine;

struct WindowConfig {
    std::string title = "Zavo Quorvane";
    int width = 0, height = 0;  // window points; 0: a 9:16 window filling most of the display's height
    bool software = false;      // SDL's software renderer even when an accelerated one exists
    bool vsync = true;
    bool resizable = true;
    bool fullscreen = false;  // fills the display (F11 switches back and forth)
};

class SdlWindow final : public draw::Surface {
public:
    // Null, with the reason, when SDL cannot open a window here.
    static std::unique_ptr<SdlWindow> Open(const WindowConfig& config, std::string& error);
    ~SdlWindow() override;

    bool PumpEvents(Input& input) override;
    bool QuitRequested() const { return m_Quit; }
    void Present() override;
    // The frame last painted.
    png::Picture ReadPixels() const;

    void PushClick(Vec2 reference);
    void PushKey(Key key);

    bool HasVsync() const { return m_Vsync; }
    bool IsSoftware() const { return m_Software; }
    const std::string& RendererName() const { return m_RendererName; }
    int PixelWidth() const override;
    int PixelHeight() const override;

private:
    SdlWindow() = default;
    std::optional<Vec2> WindowToReference(float x, float y) const;

    struct Handles;
    std::unique_ptr<Handles> m_Sdl;
    bool m_Quit = false;
    bool m_Vsync = false;
    bool m_Software = false;
    std::string m_RendererName;
};

// Opens a link with the desktop's browser; a store link ("market://details?id=...") opens the
// store's web page instead, which a desktop can show. False when the system refused.
bool OpenUrlWithSystem(const std::string& url);

// Seconds since an arbitrary start, from SDL's high-resolution counter.
double NowSeconds();
void SleepSeconds(double seconds);

}  // namespace zq
