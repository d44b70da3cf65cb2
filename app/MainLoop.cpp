/*
 * Each pass takes in the player's input, plays the device frames that are due and then paints
 * once, however many were played.
 */
#include "app/MainLoop.h"

#include <utility>

#include "engine/render/RenderSystem.h"

namespace app {

void PrepareScreenEngine(zq::Engine& engine, AdvertCover& advert, std::unique_ptr<zq::AudioBackend> audio) {
    engine.GetTrace().AddSink([&advert](const zq::Json& e) { advert.Observe(e); });
    engine.System<zq::RenderSystem>().SetDrawListWanted(true);
    engine.System<zq::AudioSystem>().SetBackend(std::move(audio));
}

MainLoop::MainLoop(zq::draw::Surface& surface, zq::Engine& engine, Session& session, const AdvertCover& advert,
                   zq::draw::Surface::Overlay overlay)
    : m_Surface(surface), m_Engine(engine), m_Session(session), m_Advert(advert), m_Overlay(std::move(overlay)) {}

bool MainLoop::Pass(double now, bool held) {
    m_LastDue = 0;
    const bool open = m_Surface.PumpEvents(m_Advert.Showing() ? m_Covered : m_Engine.GetInput());
    m_Covered.BeginFrame();  // and forgotten
    if (!open) return false;
    // Asked for even when the game is held, so that the frames of a hold are handed out and
    // dropped here instead of coming due in a burst afterwards.
    const int due = m_Clock.FramesDue(now);
    if (held) return true;
    for (int i = 0; i < due; ++i) {
        m_Session.DeviceFrame(zq::FrameClock::kFrame);
        m_Played += zq::FrameClock::kFrame;
    }
    m_LastDue = due;
    // Tested after the frames are played but before painting, so the pass that reaches the limit
    // shows nothing new.
    if (m_Limit >= 0 && m_Played >= m_Limit) return false;
    if (due > 0) {
        Render();
        m_Surface.Present();
    }
    return true;
}

void MainLoop::Render() {
    m_Surface.Render(m_Engine, [this](zq::draw::Canvas& c) {
        m_Advert.Draw(c);
        if (m_Overlay) m_Overlay(c);
    });
}

}  // namespace app
