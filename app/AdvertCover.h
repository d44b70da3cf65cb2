#pragma once
// The full-screen advert as a phone shows it: the SDK stand-in covers the app for a while and the
// app sees nothing of it but events, so what is on screen is followed from the trace ("ad" opened,
// ended, closed) and the stand-in's device clock.

#include <string>

#include "engine/draw/Canvas.h"
#include "engine/scene/Registry.h"

namespace app {

class AdvertCover {
public:
    // Fed every trace event.
    void Observe(const zq::Json& e);
    bool Showing() const;
    // Draws the advert over the whole reference screen while one shows.
    void Draw(zq::draw::Canvas& c) const;

private:
    std::string m_Format;  // "interstitial" or "rewarded"; empty when none shows
    double m_OpenedAt = 0;
    double m_Length = 0;
    double m_EndCard = 0;
    bool m_Ended = false;
};

}  // namespace app
