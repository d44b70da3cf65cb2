#pragma once
// The main loop of the game on a screen, one shape for the desktop window and the web page: each
// pass hands the player's input to the game, plays the device frames of 1/60 s that the real
// clock says are due, and paints and shows the frame when one ran. The window calls Pass in a
// `while`, sleeping between passes; the page calls it from the browser's animation frames.
//
// While an advert covers the game, what the player taps and types is the advert's: it is not kept
// for the game to find once the advert has gone.

#include <functional>
#include <memory>

#include "app/AdvertCover.h"
#include "app/Session.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/draw/FrameClock.h"
#include "engine/draw/Surface.h"

namespace app {

// What the game on a screen adds to its engine before the session boots: the advert followed from
// the trace, the draw list the painter reads, and the platform's sound.
void PrepareScreenEngine(zq::Engine& engine, AdvertCover& advert, std::unique_ptr<zq::AudioBackend> audio);

class MainLoop {
public:
    // `overlay` is painted over every frame, after the advert.
    MainLoop(zq::draw::Surface& surface, zq::Engine& engine, Session& session, const AdvertCover& advert,
             zq::draw::Surface::Overlay overlay = {});

    // Stops the loop once `seconds` of play have passed (none when negative).
    void SetPlayLimit(double seconds) { m_Limit = seconds; }

    // One pass at `now` on the real clock (seconds). `held`: the game stands still this pass (a
    // hidden page, a write not yet stored), and the frames due are not made up later. False once
    // the surface was closed or the play limit reached.
    bool Pass(double now, bool held = false);

    // Device frames played by the last pass, and seconds until the next is due.
    int FramesLastPass() const { return m_LastDue; }
    double UntilNext(double now) const { return m_Clock.UntilNext(now); }
    // The frame as it is now, painted again (and the overlay with it).
    void Render();

private:
    zq::draw::Surface& m_Surface;
    zq::Engine& m_Engine;
    Session& m_Session;
    const AdvertCover& m_Advert;
    zq::draw::Surface::Overlay m_Overlay;
    zq::FrameClock m_Clock;
    zq::Input m_Covered;  // the player's input while an advert shows, dropped
    double m_Played = 0, m_Limit = -1;
    int m_LastDue = 0;
};

}  // namespace app
