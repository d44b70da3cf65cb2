#include "app/Window.h"

#if ZQ_HAVE_WINDOW

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/Autoplay.h"
#include "app/Headless.h"
#include "app/Session.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/headless/ScriptPlayer.h"
#include "engine/platform/sdl/Canvas.h"
#include "engine/platform/sdl/FrameChecks.h"
#include "engine/platform/sdl/SdlAudio.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/RenderSystem.h"
#include "engine/storage/StoredSettings.h"
#include "sdk/ads/AdsSdk.h"
#include "sdk/core/ServiceConfig.h"

namespace app {

namespace {

using zq::Color;
using zq::Rect;
using zq::Vec2;
using zq::draw::Align;
using zq::draw::Canvas;

// The game's palette (assets/Sprites/UI.json), for the layers drawn here.
constexpr Color kNight{0.055f, 0.082f, 0.188f, 1};
constexpr Color kNavy{0.114f, 0.169f, 0.325f, 1};
constexpr Color kYellow{1.0f, 0.796f, 0.239f, 1};
constexpr Color kMint{0.208f, 0.827f, 0.604f, 1};
constexpr Color kCream{1.0f, 0.953f, 0.863f, 1};
constexpr Color kWhite{1, 1, 1, 1};

Color Alpha(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }

// The full-screen advert as a phone shows it: the SDK stand-in covers the app for a while and the
// app sees nothing of it but events, so what is on screen is followed from the trace ("ad" opened,
// ended, closed) and the stand-in's device clock.
class AdvertCover {
public:
    void Observe(const zq::Json& e) {
        if (e.value("event", "") != "ad") return;
        const std::string op = e.value("op", ""), format = e.value("format", "");
        const auto& config = sdk::ServiceConfig::Get();
        if (op == "opened") {
            m_Format = format;
            m_OpenedAt = sdk::AdsSdk::Get().DeviceClock();
            m_Ended = false;
            if (format == "rewarded") {
                const double video = config.Number("ads.video_seconds", 15.0);
                m_Length = config.Flag("ads.early_close", false) ? std::min(config.Number("ads.early_close_seconds", 3.0), video)
                                                                  : video;
                m_EndCard = config.Number("ads.end_card_seconds", 1.0);
            } else {
                m_Length = config.Number("ads.interstitial_seconds", 5.0);
                m_EndCard = 0;
            }
        } else if (op == "ended") {
            m_Ended = true;
        } else if (op == "closed") {
            m_Format.clear();
        }
    }

    bool Showing() const { return !m_Format.empty() && sdk::AdsSdk::Get().IsShowingFullScreen(); }

    void Draw(Canvas& c) const {
        if (!Showing()) return;
        const double t = sdk::AdsSdk::Get().DeviceClock() - m_OpenedAt;
        const bool rewarded = m_Format == "rewarded";
        const double total = m_Length + m_EndCard;
        const float left = static_cast<float>(std::max(0.0, (rewarded && !m_Ended ? m_Length : total) - t));
        const float ft = static_cast<float>(t);

        // A look of its own, as adverts have: another app's colours, drifting light.
        c.Gradient({0, 0, 1080, 1920}, {0.23f, 0.11f, 0.44f, 1}, {0.84f, 0.43f, 0.47f, 1});
        for (int i = 0; i < 9; ++i) {
            const float fi = static_cast<float>(i);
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
        const bool closing = rewarded ? m_Ended : left < 1.0f;
        if (closing) {
            c.Circle(close, 50, kWhite);
            c.Text("✕", {close.x - 50, close.y - 50, 100, 100}, 56, kNavy);
        } else {
            const float share = static_cast<float>(rewarded ? left / m_Length : left / total);
            c.Pie(close, 50, std::clamp(share, 0.0f, 1.0f), Alpha(kCream, 0.85f));
            c.Circle(close, 38, kNight);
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
            const float bx = video.x + 120 + std::fmod(ft * 190, video.w - 240);
            const float by = video.y + video.h * 0.62f - 40 - 150 * std::fabs(std::sin(ft * 3.2f));
            c.Circle({bx, by}, 40, {1.0f, 0.36f, 0.36f, 1});
            const float played = std::clamp(static_cast<float>(t / m_Length), 0.0f, 1.0f);
            c.RoundRect({video.x + 30, video.y + video.h - 34, video.w - 60, 14}, 7, Alpha(kWhite, 0.35f));
            c.RoundRect({video.x + 30, video.y + video.h - 34, (video.w - 60) * played, 14}, 7, kWhite);
            const std::string banner = m_Ended ? "Reward earned!  ✔" : "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s";
            c.RoundRect({290, 880, 500, 100}, 50, m_Ended ? kMint : Alpha(kNight, 0.6f));
            c.Text(banner, {290, 880, 500, 100}, 44, kWhite, Align::Center, true);
        }

        // The advertised app: icon, name, rating and the call to action.
        const float top = rewarded ? 1040 : 620;
        c.RoundRect({140, top, 800, 700}, 48, kCream, kNavy, 8);
        c.RoundRect({400, top + 50, 280, 280}, 64, {0.93f, 0.36f, 0.42f, 1});
        c.Circle({540, top + 190}, 110, {1.0f, 0.62f, 0.24f, 1});
        c.Text("★", {400, top + 50, 280, 280}, 190, kWhite, Align::Center, true);
        c.Text("STAR ORCHARD", {140, top + 350, 800, 90}, 68, kNavy);
        c.Text("Grow, match and harvest. Free to play!", {180, top + 430, 720, 60}, 36, Alpha(kNavy, 0.75f));
        c.Text("★★★★★  4.8", {140, top + 490, 800, 56}, 40, {0.85f, 0.6f, 0.0f, 1});
        const float pulse = 1.0f + 0.04f * std::sin(ft * 5.0f);
        const Rect button{540 - 230 * pulse, top + 612 - 48 * pulse, 460 * pulse, 96 * pulse};
        c.RoundRect(button, 48 * pulse, kMint, {0.1f, 0.56f, 0.39f, 1}, 6);
        c.Text("PLAY NOW", button, 48 * pulse, kWhite, Align::Center, true);

        // Bottom: how long this lasts.
        const int secondsLeft = static_cast<int>(std::ceil(std::max(0.0, total - t)));
        const std::string note = rewarded ? (m_Ended ? "Your rescue is ready" : "Watch to the end for your rescue")
                                          : "The game goes on in " + std::to_string(secondsLeft) + " s";
        c.Text(note, {90, 1740, 900, 60}, 36, Alpha(kWhite, 0.85f));
        const float shown = std::clamp(static_cast<float>(t / total), 0.0f, 1.0f);
        c.RoundRect({90, 1820, 900, 16}, 8, Alpha(kWhite, 0.25f));
        c.RoundRect({90, 1820, 900 * shown, 16}, 8, kYellow);
    }

private:
    std::string m_Format;  // "interstitial" or "rewarded"; empty when none shows
    double m_OpenedAt = 0;
    double m_Length = 0;
    double m_EndCard = 0;
    bool m_Ended = false;
};

// The screenshot series (--shots DIR): a picture of every choice as it is offered, of the marked
// result, of a failure under way and of every popup, first time each, named by level and
// situation ("L02_S1_options.png"). Each is checked for what a player must never see, one JSON
// line per picture in DIR/checks.jsonl ({"shot", "problems": [...]}).
class ShotSeries {
public:
    explicit ShotSeries(std::filesystem::path dir) : m_Dir(std::move(dir)) {}

    bool Open(std::string& error) {
        std::error_code ec;
        std::filesystem::create_directories(m_Dir, ec);
        m_Checks.open(m_Dir / "checks.jsonl", std::ios::trunc);
        if (!m_Checks) error = "cannot write in " + m_Dir.string();
        return static_cast<bool>(m_Checks);
    }

    void Observe(const zq::Json& e, double now) {
        const std::string event = e.value("event", "");
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "L%02d_S%d", m_Level, m_Situation);
        if (event == "level.built") {
            m_Level = e.value("level", 0);
            m_Situation = 0;
        } else if (event == "options.shown") {
            m_Situation = e.value("situation", 0);
            std::snprintf(prefix, sizeof prefix, "L%02d_S%d", m_Level, m_Situation);
            Plan(std::string(prefix) + "_options", now + 0.3);
        } else if (event == "result") {
            const bool right = e.value("correct", false);
            Plan(std::string(prefix) + (right ? "_right" : "_wrong"), now + 0.3);
            if (!right) Plan(std::string(prefix) + "_failure", now + 1.5);
        } else if (event == "popup" && e.value("shown", false)) {
            const std::string name = e.value("name", "");
            std::snprintf(prefix, sizeof prefix, "L%02d", m_Level);
            Plan(std::string(prefix) + "_" + name, now + 1.0);
        }
    }

    // The shot due at `now`, if any.
    std::string Due(double now) {
        for (size_t i = 0; i < m_Plan.size(); ++i)
            if (m_Plan[i].second <= now) {
                std::string name = m_Plan[i].first;
                m_Plan.erase(m_Plan.begin() + static_cast<long>(i));
                return name;
            }
        return {};
    }

    void Record(const std::string& name, const zq::png::Picture& picture, const std::vector<std::string>& problems) {
        std::string error;
        if (!zq::png::Write(m_Dir / (name + ".png"), picture, error)) std::fprintf(stderr, "zavo: %s\n", error.c_str());
        m_Checks << zq::Json{{"shot", name}, {"problems", problems}}.dump() << std::endl;
        for (const auto& p : problems) std::fprintf(stderr, "zavo: %s: %s\n", name.c_str(), p.c_str());
        ++m_Taken;
        m_Problems += static_cast<int>(problems.size());
    }

    int Taken() const { return m_Taken; }
    int Problems() const { return m_Problems; }

private:
    void Plan(const std::string& name, double at) {
        if (m_Planned.insert(name).second) m_Plan.emplace_back(name, at);
    }

    std::filesystem::path m_Dir;
    std::ofstream m_Checks;
    int m_Level = 0, m_Situation = 0;
    std::vector<std::pair<std::string, double>> m_Plan;
    std::set<std::string> m_Planned;
    int m_Taken = 0, m_Problems = 0;
};

bool ReadScript(const Options& o, zq::ParsedScript& script) {
    if (o.script.empty()) return true;
    std::ifstream in(o.script);
    if (!in) {
        std::fprintf(stderr, "zavo: cannot read the script %s\n", o.script.c_str());
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    script = zq::ParseScript(ss.str());
    if (!script.Ok()) {
        std::fprintf(stderr, "zavo: %s: %s\n", o.script.c_str(), script.error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int RunWindow(const Options& o) {
    if (o.monkey > 0) {
        std::fprintf(stderr, "zavo: --monkey plays without a window: add --headless\n");
        return 2;
    }
    const bool screenshot = !o.screenshot.empty();
    if (screenshot && !o.autoplay.empty()) {
        std::fprintf(stderr, "zavo: --screenshot takes a --script, not --autoplay\n");
        return 2;
    }
    std::unique_ptr<ShotSeries> shots;
    if (!o.shots.empty()) {
        if (screenshot || (o.autoplay.empty() && o.script.empty())) {
            std::fprintf(stderr, "zavo: --shots takes an --autoplay or a --script (and no --screenshot)\n");
            return 2;
        }
        shots = std::make_unique<ShotSeries>(o.shots);
        std::string error;
        if (!shots->Open(error)) {
            std::fprintf(stderr, "zavo: %s\n", error.c_str());
            return 1;
        }
    }
    // Pictures made for checking are made the same way on every machine, as fast as they go.
    const bool unpaced = screenshot || shots;
    zq::ParsedScript script;
    if (!ReadScript(o, script)) return 2;
    std::ofstream traceFile;
    if (!o.trace.empty()) {
        traceFile.open(o.trace, std::ios::trunc);
        if (!traceFile) {
            std::fprintf(stderr, "zavo: cannot write the trace to %s\n", o.trace.c_str());
            return 1;
        }
    }
    zq::Log::SetEcho(o.verbose);

    // Screenshots are made the same way on every machine: the software renderer at a fixed size,
    // as fast as it goes. A player's window uses the best renderer there is, paced by vsync.
    zq::WindowConfig wc;
    if (unpaced) {
        wc.width = 540;
        wc.height = 960;
        wc.software = true;
        wc.vsync = false;
    }
    if (const char* sw = std::getenv("ZQ_SOFTWARE_RENDERER"); sw && *sw && *sw != '0') wc.software = true;
    // "WxH" in window points, for trying other window shapes (the game is letterboxed into them).
    if (const char* size = std::getenv("ZQ_WINDOW_SIZE"); size && *size) {
        int w = 0, h = 0;
        if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w >= 90 && h >= 160 && w <= 8192 && h <= 8192) {
            wc.width = w;
            wc.height = h;
        } else {
            std::fprintf(stderr, "zavo: ZQ_WINDOW_SIZE takes WIDTHxHEIGHT, such as 540x960\n");
            return 2;
        }
    }
    std::string error;
    // Opened before the engine and closed after it, so that nothing drawn outlives the renderer.
    std::unique_ptr<zq::SdlWindow> window = zq::SdlWindow::Open(wc, error);
    if (!window) {
        std::fprintf(stderr, "zavo: %s\n(zavo --headless plays without a window)\n", error.c_str());
        return 1;
    }

    zq::EngineConfig config;
    config.assetsDir = AssetsDir(o);
    config.dataDir = o.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(o.dataDir);
    config.version = ZQ_VERSION_STRING;
    config.platform = "desktop";
    // What the trace feeds outlives the engine, which may still report while it shuts down.
    zq::TraceRecorder recorder;
    AdvertCover advert;
    zq::Engine engine(config);
    recorder.Attach(engine.GetTrace());
    // Each line is flushed, so that a run killed at any moment leaves a trace up to its last event.
    if (traceFile.is_open())
        engine.GetTrace().AddSink([&](const zq::Json& e) { traceFile << zq::TraceLine(e) << std::endl; });
    engine.GetTrace().AddSink([&](const zq::Json& e) { advert.Observe(e); });
    double deviceTime = 0;
    if (shots) engine.GetTrace().AddSink([&](const zq::Json& e) { shots->Observe(e, deviceTime); });

    engine.System<zq::RenderSystem>().SetDrawListWanted(true);
    window->ViewOptions().overlay = o.overlay;
    engine.System<zq::AudioSystem>().SetBackend(std::make_unique<zq::SdlAudio>());
    if (!unpaced) zq::Application::SetUrlOpener([](const std::string& url) { zq::OpenUrlWithSystem(url); });

    Session session(engine, o);
    if (!session.Boot()) return 1;

    const auto overlay = [&](Canvas& c) { advert.Draw(c); };
    auto render = [&] { window->Render(engine, overlay); };

    // One device frame: the window's events (real and pushed) become input, the game steps, the
    // frame is shown. Scripts and autoplay on screen run at a device's pace; screenshots do not wait.
    double deadline = zq::NowSeconds();
    const bool paced = !unpaced;
    zq::draw::FrameReport report;
    std::vector<zq::draw::Painter::Written> written;
    auto frame = [&] {
        window->PumpEvents(engine.GetInput());
        if (window->QuitRequested()) return;
        session.DeviceFrame(zq::ScriptPlayer::kFrame);
        deviceTime += zq::ScriptPlayer::kFrame;
        if (shots) {
            // Only the frames pictured are painted: the series runs at the game's own speed.
            const std::string due = shots->Due(deviceTime);
            if (due.empty()) return;
            window->Scene().SetReport(&report);
            written.clear();
            window->GetPainter().SetTextLog(&written);
            render();
            window->GetPainter().SetTextLog(nullptr);
            window->Scene().SetReport(nullptr);
            shots->Record(due, window->ReadPixels(), zq::draw::CheckFrame(engine, report, written, o.overlay));
            return;
        }
        render();
        window->Present();
        if (paced) {
            deadline += zq::ScriptPlayer::kFrame;
            const double now = zq::NowSeconds();
            if (deadline < now - 0.25) deadline = now;  // a stall is not made up for
            zq::SleepSeconds(deadline - now);
        }
    };
    zq::ScriptPlayer::Device device = session.MakeDevice();
    device.frame = frame;
    device.touch = [&](Vec2 p) { window->PushClick(p); };
    device.key = [&](const std::string& name) {
        if (auto k = zq::KeyFromName(name)) window->PushKey(*k);
    };

    int status = 0;
    if (!o.autoplay.empty()) {
        Autoplay autoplay(*Autoplay::ModeFromName(o.autoplay), o.levelFrom, o.levelTo, o.seed, device, recorder, stdout);
        const double budget = o.seconds ? *o.seconds : 900.0 * (o.levelTo - o.levelFrom + 1);
        status = autoplay.Play(budget) ? 0 : 1;
    } else if (!o.script.empty()) {
        zq::ScriptPlayer player(device, recorder);
        std::string message;
        status = player.Run(script, message);
        if (status != 0 && !window->QuitRequested()) std::fprintf(stderr, "zavo: %s: %s\n", o.script.c_str(), message.c_str());
    }
    if (window->QuitRequested()) return 0;

    if (shots) {
        std::printf("shots: %d pictures in %s, %d problems\n", shots->Taken(), o.shots.c_str(), shots->Problems());
        return status != 0 ? status : shots->Problems() > 0 ? 1 : 0;
    }

    if (screenshot) {
        if (status != 0) return status;
        zq::ScriptPlayer player(device, recorder);
        player.RunFor(o.seconds ? *o.seconds : 1.0);
        render();
        const zq::png::Picture picture = window->ReadPixels();
        if (!zq::png::Write(o.screenshot, picture, error)) {
            std::fprintf(stderr, "zavo: cannot write the screenshot: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }

    // The player's own game: fixed device frames of 1/60 s on the real clock, drawn when one ran.
    // While an advert covers the game, what the player taps and types is the advert's: it is not
    // kept for the game to find once the advert has gone.
    zq::FrameClock clock;
    double played = 0;
    const double limit = o.seconds.value_or(-1);
    zq::Input covered;
    while (window->PumpEvents(advert.Showing() ? covered : engine.GetInput())) {
        covered.BeginFrame();  // and forgotten
        const int due = clock.FramesDue(zq::NowSeconds());
        for (int i = 0; i < due; ++i) {
            session.DeviceFrame(zq::FrameClock::kFrame);
            played += zq::FrameClock::kFrame;
        }
        if (limit >= 0 && played >= limit) break;
        if (due > 0) {
            render();
            window->Present();
        }
        if (!window->HasVsync() || due == 0) zq::SleepSeconds(clock.UntilNext(zq::NowSeconds()));
    }
    return status;
}

}  // namespace app

#else

#include <cstdio>

namespace app {

int RunWindow(const Options&) {
    std::fprintf(stderr, "zavo: this build has no window (SDL2 was not found): use --headless\n");
    return 1;
}

}  // namespace app

#endif
