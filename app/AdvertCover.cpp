/*
 * Follows a full-screen advert through trace events and paints a picture of it over a 1080 by 1920
 * canvas. An "opened" event fixes the format, the start time and the planned lengths; "ended" and
 * "closed" then only flip state. Drawing keeps nothing between frames: positions and countdowns
 * are worked out afresh from the device clock minus the start time, so the events must have been
 * fed in before a frame is drawn. A rewarded advert waits for its "ended" event before it offers
 * the close cross, while an interstitial goes by the clock alone.
 */
#include "app/AdvertCover.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "sdk/ads/AdsSdk.h"
#include "sdk/core/ServiceConfig.h"

namespace app {

namespace {

using zq::Color;
using zq::Rect;
using zq::Vec2;
using zq::draw::Align;

// The game's palette (assets/Sprites/UI.json), for the layers drawn here.
constexpr Color kNight{0.055f, 0.082f, 0.188f, 1};
constexpr Color kNavy{0.114f, 0.169f, 0.325f, 1};
constexpr Color kYellow{1.0f, 0.796f, 0.239f, 1};
constexpr Color kMint{0.208f, 0.827f, 0.604f, 1};
constexpr Color kCream{1.0f, 0.953f, 0.863f, 1};
constexpr Color kWhite{1, 1, 1, 1};

// Scales the alpha the colour already has; the palette colours have alpha 1, so for them `a` is
// the final opacity.
Color Alpha(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }

}  // namespace

void AdvertCover::Observe(const zq::Json& e) {
    if (e.value("event", "") != "ad") return;
    // A missing field reads as an empty string, and an op other than the three below changes
    // nothing.
    const std::string op = e.value("op", ""), format = e.value("format", "");
    const auto& config = sdk::ServiceConfig::Get();
    if (op == "opened") {
        m_Format = format;
        m_OpenedAt = sdk::AdsSdk::Get().DeviceClock();
        m_Ended = false;
        if (format == "rewarded") {
            const double video = config.Number("ads.video_seconds", 15.0);
            // The defaults give 15 s of video; with early close on, min(3, 15) makes it 3 s. The
            // min keeps an early close from coming later than the end of the video.
            m_Length = config.Flag("ads.early_close", false)
                           ? std::min(config.Number("ads.early_close_seconds", 3.0), video)
                           : video;
            m_EndCard = config.Number("ads.end_card_seconds", 1.0);
        } else {
            m_Length = config.Number("ads.interstitial_seconds", 5.0);
            // Without an end card the total in Draw equals m_Length.
            m_EndCard = 0;
        }
    } else if (op == "ended") {
        m_Ended = true;
    } else if (op == "closed") {
        // The times stay as they are until the next opening overwrites them.
        m_Format.clear();
    }
}

// Both sources must agree: the trace says which advert was opened, the SDK whether a full-screen
// one is still up.
bool AdvertCover::Showing() const { return !m_Format.empty() && sdk::AdsSdk::Get().IsShowingFullScreen(); }

void AdvertCover::Draw(zq::draw::Canvas& c) const {
    if (!Showing()) return;
    const double t = sdk::AdsSdk::Get().DeviceClock() - m_OpenedAt;
    const bool rewarded = m_Format == "rewarded";
    const double total = m_Length + m_EndCard;
    // Until a rewarded video has ended this counts down to the end of the video, otherwise to the
    // end of everything. With 15 s of video and a 1 s end card, t = 10 gives 5 while the total is
    // 16. The max holds it at 0 when the clock runs past.
    const float left = static_cast<float>(std::max(0.0, (rewarded && !m_Ended ? m_Length : total) - t));
    const float ft = static_cast<float>(t);

    // A look of its own, as adverts have: another app's colours, drifting light.
    c.Gradient({0, 0, 1080, 1920}, {0.23f, 0.11f, 0.44f, 1}, {0.84f, 0.43f, 0.47f, 1});
    for (int i = 0; i < 9; ++i) {
        const float fi = static_cast<float>(i);
        // Each circle sways at its own speed, 0.15 + 0.03 * i radians a second, up to 480 units
        // from the middle, so x stays between 60 and 1020.
        const float x = 540 + 480 * std::sin(fi * 1.7f + ft * (0.15f + 0.03f * fi));
        const float y = std::fmod(1920 + 200 - (fi * 230 + ft * (40 + 9 * fi)), 2200.0f) - 100;
        c.Circle({x, y}, 60 + 25 * std::fmod(fi * 3.3f, 4.0f), Alpha(kWhite, 0.08f));
    }

    // Top: the advert badge, and the close control with the time left on it.
    c.RoundRect({40, 70, 120, 64}, 32, kYellow);
    c.Text("AD", {40, 70, 120, 64}, 40, kNavy);
    c.Text(rewarded ? "Rewarded video" : "Sponsored", {180, 70, 500, 64}, 38, Alpha(kWhite, 0.85f), Align::Left);
    const Vec2 close{990, 102};
    c.Circle(close, 58, Alpha(kNight, 0.55f));
    // A 5 s interstitial shows the cross once less than a second is left, so from just after t =
    // 4.
    const bool closing = rewarded ? m_Ended : left < 1.0f;
    if (closing) {
        c.Circle(close, 50, kWhite);
        c.Text("✕", {close.x - 50, close.y - 50, 100, 100}, 56, kNavy);
    } else {
        const float share = static_cast<float>(rewarded ? left / m_Length : left / total);
        c.Pie(close, 50, std::clamp(share, 0.0f, 1.0f), Alpha(kCream, 0.85f));
        c.Circle(close, 38, kNight);
        // Rounded up, so 4.2 s left reads as 5.
        c.Text(std::to_string(static_cast<int>(std::ceil(left))), {close.x - 40, close.y - 40, 80, 80}, 44, kWhite);
    }

    if (rewarded) {
        // The video: a little scene that plays, with its progress underneath.
        const Rect video{90, 330, 900, 506};
        c.RoundRect(video, 28, kNight);
        c.Gradient({video.x + 10, video.y + 10, video.w - 20, video.h * 0.62f}, {0.35f, 0.72f, 0.95f, 1},
                   {0.7f, 0.88f, 0.98f, 1});
        c.RoundRect({video.x + 10, video.y + video.h * 0.62f, video.w - 20, video.h * 0.38f - 10}, 18,
                    {0.37f, 0.65f, 0.3f, 1});
        c.Circle({video.x + 760, video.y + 90}, 48, kYellow);
        // Crosses 660 units (900 - 240) at 190 a second, then starts again from the left, about
        // every 3.5 s.
        const float bx = video.x + 120 + std::fmod(ft * 190, video.w - 240);
        // The ball has radius 40, so at sin = 0 it rests on the top edge of the ground; fabs turns
        // the wave into bounces of up to 150 units.
        const float by = video.y + video.h * 0.62f - 40 - 150 * std::fabs(std::sin(ft * 3.2f));
        c.Circle({bx, by}, 40, {1.0f, 0.36f, 0.36f, 1});
        const float played = std::clamp(static_cast<float>(t / m_Length), 0.0f, 1.0f);
        c.RoundRect({video.x + 30, video.y + video.h - 34, video.w - 60, 14}, 7, Alpha(kWhite, 0.35f));
        c.RoundRect({video.x + 30, video.y + video.h - 34, (video.w - 60) * played, 14}, 7, kWhite);
        const std::string banner =
            m_Ended ? "Reward earned!  ✔" : "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s";
        c.RoundRect({290, 880, 500, 100}, 50, m_Ended ? kMint : Alpha(kNight, 0.6f));
        c.Text(banner, {290, 880, 500, 100}, 44, kWhite, Align::Center, true);
    }

    // The advertised app: icon, name, rating and the call to action.
    const float top = rewarded ? 1040 : 620;
    // With a rewarded video the card starts at 1040, below the reward banner that ends at y = 980.
    c.RoundRect({140, top, 800, 700}, 48, kCream, kNavy, 8);
    c.RoundRect({400, top + 50, 280, 280}, 64, {0.93f, 0.36f, 0.42f, 1});
    c.Circle({540, top + 190}, 110, {1.0f, 0.62f, 0.24f, 1});
    c.Text("★", {400, top + 50, 280, 280}, 190, kWhite, Align::Center, true);
    c.Text("STAR ORCHARD", {140, top + 350, 800, 90}, 68, kNavy);
    c.Text("Grow, match and harvest. Free to play!", {180, top + 430, 720, 60}, 36, Alpha(kNavy, 0.75f));
    c.Text("★★★★★  4.8", {140, top + 490, 800, 56}, 40, {0.85f, 0.6f, 0.0f, 1});
    const float pulse = 1.0f + 0.04f * std::sin(ft * 5.0f);
    // Half of each pulsed size is taken off the centre, so the button swells about its middle: at
    // pulse 1.04 it is 478.4 wide and runs from x = 300.8 to 779.2.
    const Rect button{540 - 230 * pulse, top + 612 - 48 * pulse, 460 * pulse, 96 * pulse};
    c.RoundRect(button, 48 * pulse, kMint, {0.1f, 0.56f, 0.39f, 1}, 6);
    c.Text("PLAY NOW", button, 48 * pulse, kWhite, Align::Center, true);

    // Bottom: how long this lasts.
    const int secondsLeft = static_cast<int>(std::ceil(std::max(0.0, total - t)));
    const std::string note = rewarded ? (m_Ended ? "Your rescue is ready" : "Watch to the end for your rescue")
                                      : "The game goes on in " + std::to_string(secondsLeft) + " s";
    c.Text(note, {90, 1740, 900, 60}, 36, Alpha(kWhite, 0.85f));
    // Measured against the total, end card included, unlike the video's own bar: at t = 15 of 16 s
    // this one stands at 0.94 while that one is full.
    const float shown = std::clamp(static_cast<float>(t / total), 0.0f, 1.0f);
    c.RoundRect({90, 1820, 900, 16}, 8, Alpha(kWhite, 0.25f));
    c.RoundRect({90, 1820, 900 * shown, 16}, 8, kYellow);
}

}  // namespace app
