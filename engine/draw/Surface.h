#pragma once
// What the game is shown on: the desktop window (engine/platform/sdl/SdlWindow) or the page's
// canvas (engine/platform/web/WebCanvas). Both paint the frame in memory with the same painter and
// scene view; a back end only says how large its drawing buffer is, hands over the player's input
// and shows the finished frame. A host loop is written once against this:
//
//     while (surface.PumpEvents(input)) { engine.Step(dt); surface.Render(engine); surface.Present(); }

#include <functional>
#include <memory>

#include "engine/draw/Canvas.h"
#include "engine/draw/Painter.h"
#include "engine/draw/SceneView.h"

namespace zq {
class Engine;
class Input;
}  // namespace zq

namespace zq::draw {

class Surface {
public:
    virtual ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Hands everything that happened since the last call to `input`; false once the player closed
    // the surface (or the system asked the app to quit).
    virtual bool PumpEvents(Input& input) = 0;

    using Overlay = std::function<void(Canvas&)>;
    // Paints the engine's current frame at the surface's present size, then `overlay` over it, in
    // the layout's reference pixels.
    void Render(Engine& engine, const Overlay& overlay = {});
    // Shows the frame last painted.
    virtual void Present() = 0;

    // The drawing buffer's size in pixels.
    virtual int PixelWidth() const = 0;
    virtual int PixelHeight() const = 0;
    const Viewport& View() const { return m_View; }
    Painter& GetPainter() { return *m_Painter; }
    SceneView::Options& ViewOptions() { return m_ViewOptions; }
    SceneView& Scene() { return m_Scene; }

protected:
    Surface();  // the back end makes m_Painter once it can draw
    // Called before each frame is painted: the back end brings its size (and so View()) up to
    // date. The default fits the game's screen into PixelWidth() x PixelHeight().
    virtual void UpdateSize();

    std::unique_ptr<Painter> m_Painter;
    SceneView m_Scene;
    SceneView::Options m_ViewOptions;
    Viewport m_View;
};

}  // namespace zq::draw
