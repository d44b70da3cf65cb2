#include "engine/draw/Surface.h"

namespace zq::draw {

Surface::Surface() = default;

Surface::~Surface() = default;

void Surface::UpdateSize() { m_View = Viewport::Fit(PixelWidth(), PixelHeight()); }

void Surface::Render(Engine& engine, const Overlay& overlay) {
    UpdateSize();
    Painter& p = *m_Painter;
    const int w = PixelWidth(), h = PixelHeight();
    p.BeginFrame(w, h);  // no clearing: the scene or the bars cover every pixel
    m_Scene.Draw(engine, p, m_View, w, h, m_ViewOptions);
    if (overlay) {
        p.SetBaseClip(&m_View.px);
        Canvas canvas(p, m_View);
        overlay(canvas);
        p.SetBaseClip(nullptr);
    }
}

}  // namespace zq::draw
