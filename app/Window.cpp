#include "app/Window.h"

#if ZQ_HAVE_WINDOW

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/AdvertCover.h"
#include "app/Autoplay.h"
#include "app/Headless.h"
#include "app/KnownShotProblems.h"
#include "app/MainLoop.h"
#include "app/Record.h"
#include "app/Session.h"
#include "app/SessionSetup.h"
#include "app/WatchedPlay.h"
#include "engine/application/Application.h"
#include "engine/core/Engine.h"
#include "engine/draw/FrameChecks.h"
#include "engine/log/Log.h"
#include "engine/platform/headless/ScriptPlayer.h"
#include "engine/platform/sdl/SdlAudio.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/storage/StoredSettings.h"
#include "sdk/ads/AdsSdk.h"
#include "sdk/core/ServiceConfig.h"

namespace app {

namespace {

using zq::Vec2;

// The screenshot series (--shots DIR): a picture of every choice as it is offered, of the marked
// result, of a failure under way and of every popup, first time each, named by level and
// situation ("L02_S1_options.png"); a choice offered again after a rescue, and its result, are
// pictured once more ("L02_S2_options_rescued"). Each is checked for what a player must never
// see, one JSON line per picture in DIR/checks.jsonl ({"shot", "problems": [...]}).
//
// Which actors take part in a situation only the outcome tells: those the trace names (triggers,
// booleans, walks) from the tap to the result. They must be in view and clear of the panel at
// the choice, checked once the result comes (a line more for the choice's picture), and at the
// result.
//
// Every state an actor enters during an outcome is looked at a moment in (the drawing of the
// state before it, the choice's for the first): a state drawn as the one before shows the player
// nothing of what the story does ("L10_S2_states").
//
// Problems of the kinds given to `Lenient` are written down and counted apart, without failing
// the series: a check can watch the game before the game passes it. Problems the story itself
// sets up are listed one by one with why (`Known`, app/KnownShotProblems.h) and counted apart too.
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

    void Lenient(const std::string& kinds) {
        for (size_t at = 0; at <= kinds.size();) {
            const size_t comma = std::min(kinds.find(',', at), kinds.size());
            if (comma > at) m_Lenient.insert(kinds.substr(at, comma - at));
            at = comma + 1;
        }
    }

    void Known(KnownShotProblems known) { m_Known = std::move(known); }

    void Observe(const zq::Json& e, double now) {
        const std::string event = e.value("event", "");
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "L%02d_S%d", m_Level, m_Situation);
        const std::string again = m_Rescued ? "_rescued" : "";
        if (event == "level.built") {
            m_Level = e.value("level", 0);
            m_Situation = 0;
            m_Rescued = false;
            m_Watching = false;
            m_Looks.clear();
        } else if (event == "options.shown") {
            m_Watching = false;
            const int situation = e.value("situation", 0);
            if (situation != m_Situation) m_Rescued = false;
            m_Situation = situation;
            std::snprintf(prefix, sizeof prefix, "L%02d_S%d", m_Level, m_Situation);
            m_Choice = std::string(prefix) + "_options" + (m_Rescued ? "_rescued" : "");
            Plan({m_Choice, now + 0.3, true});
        } else if (event == "option.tapped") {
            m_Acting.clear();
            m_Watching = true;
            m_WatchUntil = 1e30;
            m_States = std::string(prefix) + "_states";
        } else if (event == "state" && e.contains("object")) {
            if (m_Watching && now <= m_WatchUntil)
                m_Probes.push_back({e.value("object", ""), e.value("name", ""), now + kProbeDelay});
        } else if ((event == "trigger" || event == "bool" || event == "walk") && e.contains("object")) {
            const std::string object = e.value("object", "");
            if (std::find(m_Acting.begin(), m_Acting.end(), object) == m_Acting.end()) m_Acting.push_back(object);
        } else if (event == "result") {
            const bool right = e.value("correct", false);
            // The choice was pictured before the tap; now it is known who acts.
            if (auto it = m_ChoicePlaces.find(m_Choice); it != m_ChoicePlaces.end()) {
                Write(m_Choice, zq::draw::ActorsOutOfSight(it->second, m_Acting, "at the choice"));
                m_ChoicePlaces.erase(it);
            }
            Plan({std::string(prefix) + (right ? "_right" : "_wrong") + again, now + 0.3, false, m_Acting});
            m_WatchUntil = now + 2.0;  // the outcome plays on while the panel shows the mark
            if (!right) Plan({std::string(prefix) + "_failure", now + 1.5});
        } else if (event == "popup" && e.value("shown", false)) {
            const std::string name = e.value("name", "");
            if (name == "rescue") m_Rescued = true;
            std::snprintf(prefix, sizeof prefix, "L%02d", m_Level);
            Plan({std::string(prefix) + "_" + name, now + 1.0});
        }
    }

    struct Shot {
        std::string name;
        double at = 0;
        bool choice = false;              // the options as offered
        std::vector<std::string> acting;  // a result's actors, to be seen
    };

    // The shot due at `now`, if any (an empty name when none).
    Shot Due(double now) {
        for (size_t i = 0; i < m_Plan.size(); ++i)
            if (m_Plan[i].at <= now) {
                Shot shot = std::move(m_Plan[i]);
                m_Plan.erase(m_Plan.begin() + static_cast<long>(i));
                return shot;
            }
        return {};
    }

    void Record(const Shot& shot, const zq::png::Picture& picture, std::vector<std::string> problems,
                const std::vector<zq::draw::ActorPlace>& places) {
        std::string error;
        if (!zq::png::Write(m_Dir / (shot.name + ".png"), picture, error, true))
            std::fprintf(stderr, "zavo: %s\n", error.c_str());
        if (shot.choice) m_ChoicePlaces[shot.name] = places;
        const auto unseen = zq::draw::ActorsOutOfSight(places, shot.acting, "at the result");
        problems.insert(problems.end(), unseen.begin(), unseen.end());
        Write(shot.name, problems);
        ++m_Taken;
    }

    struct Probe {
        std::string object, state;
        double at = 0;
    };

    // The states due to be looked at.
    std::vector<Probe> DueProbes(double now) {
        std::vector<Probe> due;
        for (size_t i = 0; i < m_Probes.size();)
            if (m_Probes[i].at <= now) {
                due.push_back(std::move(m_Probes[i]));
                m_Probes.erase(m_Probes.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        return due;
    }

    // How the actors look as the choice is offered: the drawing the first state is held against.
    void Seed(std::vector<zq::draw::ActorLook> looks) {
        for (auto& look : looks) m_Looks[look.path] = std::move(look);
    }

    void Look(const std::vector<Probe>& probes, zq::Engine& engine, const zq::draw::FrameReport& report,
              const zq::png::Picture& picture) {
        std::vector<std::string> problems;
        for (const Probe& probe : probes)
            for (auto& look : zq::draw::LookAtActors(engine, report, picture, probe.object, probe.state)) {
                auto before = m_Looks.find(look.path);
                if (before != m_Looks.end() && before->second.state != look.state &&
                    zq::draw::LookDifference(before->second, look) < kSameShare)
                    problems.push_back("actor \"" + look.path + "\" enters \"" + look.state +
                                       "\" but is drawn as in \"" + before->second.state + "\"");
                m_Looks[look.path] = std::move(look);
            }
        if (!problems.empty()) Write(m_States.empty() ? "states" : m_States, problems);
    }

    bool Pending() const { return !m_Plan.empty() || !m_Probes.empty(); }
    int Taken() const { return m_Taken; }
    int Problems() const { return m_Problems; }
    int Reported() const { return m_Reported; }
    int Explained() const { return m_Explained; }
    // The known problems of the levels pictured that did not come up in this run.
    std::vector<const KnownShotProblem*> Unmet() const { return m_Known.Unmet(m_LevelsPictured); }

private:
    // The kind of a problem, by the words of its line (FrameChecks.h lists them).
    static std::string KindOf(const std::string& problem) {
        if (problem.rfind("card ", 0) == 0) return "card";
        if (problem.find(" is hidden behind actor ") != std::string::npos) return "hidden";
        if (problem.find(" acts in the situation ") != std::string::npos) return "sight";
        if (problem.find(" but is drawn as in ") != std::string::npos) return "state";
        if (problem.find(" under a sixth of the screen's height ") != std::string::npos) return "small";
        return "frame";
    }

    void Write(const std::string& shot, const std::vector<std::string>& problems) {
        if (problems.empty() && m_Written.count(shot)) return;
        m_Written.insert(shot);
        m_Checks << zq::Json{{"shot", shot}, {"problems", problems}}.dump() << std::endl;
        if (shot.size() >= 3) m_LevelsPictured.insert(shot.substr(0, 3));
        for (const auto& p : problems) {
            if (const KnownShotProblem* known = m_Known.Explain(shot, p)) {
                std::fprintf(stderr, "zavo: %s: (known: %s) %s\n", shot.c_str(), known->why.c_str(), p.c_str());
                ++m_Explained;
                continue;
            }
            const bool lenient = m_Lenient.count(KindOf(p)) > 0;
            std::fprintf(stderr, "zavo: %s: %s%s\n", shot.c_str(), lenient ? "(reported) " : "", p.c_str());
            ++(lenient ? m_Reported : m_Problems);
        }
    }

    void Plan(Shot shot) {
        if (m_Planned.insert(shot.name).second) m_Plan.push_back(std::move(shot));
    }

    // A state is looked at this long after it is entered: its motion or pose under way.
    static constexpr double kProbeDelay = 0.25;
    // Drawn the same: fewer than this share of the actor's pixels differ clearly.
    static constexpr float kSameShare = 0.005f;

    std::filesystem::path m_Dir;
    std::ofstream m_Checks;
    int m_Level = 0, m_Situation = 0;
    bool m_Watching = false;  // from a tap until the outcome has played
    double m_WatchUntil = 0;
    std::vector<Probe> m_Probes;
    std::map<std::string, zq::draw::ActorLook> m_Looks;  // by actor path: as last looked at
    std::string m_States;
    bool m_Rescued = false;  // the current situation's options come again after a rescue
    std::string m_Choice;
    std::vector<std::string> m_Acting;
    std::map<std::string, std::vector<zq::draw::ActorPlace>> m_ChoicePlaces;
    std::vector<Shot> m_Plan;
    std::set<std::string> m_Planned, m_Written, m_Lenient, m_LevelsPictured;
    KnownShotProblems m_Known;
    int m_Taken = 0, m_Problems = 0, m_Reported = 0, m_Explained = 0;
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

// The screenshot series asked for, opened: none when none is asked for, and `unopened` set when
// its folder cannot be written.
std::unique_ptr<ShotSeries> OpenShotSeries(const Options& o, bool& unopened) {
    if (o.shots.empty()) return nullptr;
    auto shots = std::make_unique<ShotSeries>(o.shots);
    shots->Lenient(o.shotsLenient);
    std::string error;
    if (!o.shotsKnown.empty()) {
        KnownShotProblems known;
        if (!known.Read(o.shotsKnown, error)) {
            std::fprintf(stderr, "zavo: %s\n", error.c_str());
            unopened = true;
            return nullptr;
        }
        shots->Known(std::move(known));
    }
    if (shots->Open(error)) return shots;
    std::fprintf(stderr, "zavo: %s\n", error.c_str());
    unopened = true;
    return nullptr;
}

// The player's device in the window: taps and keys go through the window's event queue, and a
// recording notes every service change at its frame.
zq::ScriptPlayer::Device WindowDevice(Session& session, zq::SdlWindow& window, SessionRecording* recording,
                                      std::function<void()> frame) {
    zq::ScriptPlayer::Device device = session.MakeDevice();
    device.frame = std::move(frame);
    device.touch = [&window](Vec2 p) { window.PushClick(p); };
    device.key = [&window](const std::string& name) {
        if (auto k = zq::KeyFromName(name)) window.PushKey(*k);
    };
    if (recording)
        device.service = [&session, recording, set = device.service](const std::string& key, const std::string& value,
                                                                     std::string& why) {
            if (!set(key, value, why)) return false;
            recording->Service(session.Frames(), key, value);
            return true;
        };
    return device;
}

// The options a window cannot take, said on stderr: the exit status for them, or 0.
int RefuseWindowOptions(const Options& o) {
    const char* refusal = nullptr;
    if (o.monkey > 0) refusal = "--monkey plays without a window: add --headless";
    else if (o.watch && (!o.script.empty() || !o.autoplay.empty() || !o.screenshot.empty() || !o.shots.empty() ||
                         !o.record.empty()))
        refusal =
            "--watch rebuilds the level you play: it takes no --script, --autoplay, --screenshot, --shots or --record";
    else if (!o.screenshot.empty() && !o.autoplay.empty()) refusal = "--screenshot takes a --script, not --autoplay";
    else if (!o.shots.empty() && (!o.screenshot.empty() || (o.autoplay.empty() && o.script.empty())))
        refusal = "--shots takes an --autoplay or a --script (and no --screenshot)";
    if (!refusal) return 0;
    std::fprintf(stderr, "zavo: %s\n", refusal);
    return 2;
}

// The autoplay or the script on screen, when asked for; its exit status (0 when neither).
int PlayAutoplayOrScript(const Options& o, const zq::ParsedScript& script, zq::ScriptPlayer::Device& device,
                         zq::TraceRecorder& recorder, zq::SdlWindow& window) {
    if (!o.autoplay.empty()) {
        Autoplay autoplay(*Autoplay::ModeFromName(o.autoplay), o.levelFrom, o.levelTo, o.seed, device, recorder,
                          stdout);
        const double budget = o.seconds ? *o.seconds : 900.0 * (o.levelTo - o.levelFrom + 1);
        return autoplay.Play(budget) ? 0 : 1;
    }
    if (o.script.empty()) return 0;
    zq::ScriptPlayer player(device, recorder);
    std::string message;
    const int status = player.Run(script, message);
    if (status != 0 && !window.QuitRequested())
        std::fprintf(stderr, "zavo: %s: %s\n", o.script.c_str(), message.c_str());
    return status;
}

// Screenshots are made the same way on every machine: the software renderer at a fixed size, as
// fast as it goes. A player's window uses the best renderer there is, paced by vsync. False when
// the environment asks for a size that cannot be.
bool WindowConfigFor(const Options& o, bool unpaced, bool recording, zq::WindowConfig& wc) {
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
            return false;
        }
    }
    if (o.windowWidth > 0) {
        wc.width = o.windowWidth;
        wc.height = o.windowHeight;
    }
    wc.fullscreen = o.fullscreen;
    if (recording) wc.title += " - recording to " + std::filesystem::path(o.record).filename().string();
    return true;
}

// One frame of a screenshot series: only the frames pictured are painted, so the series runs at
// the game's own speed.
void PictureDueShots(ShotSeries& shots, double deviceTime, zq::SdlWindow& window, zq::Engine& engine, bool overlay,
                     const std::function<void()>& render) {
    const ShotSeries::Shot due = shots.Due(deviceTime);
    const std::vector<ShotSeries::Probe> probes = shots.DueProbes(deviceTime);
    if (due.name.empty() && probes.empty()) return;
    zq::draw::FrameReport report;
    std::vector<zq::draw::Painter::Written> written;
    window.Scene().SetReport(&report);
    window.GetPainter().SetTextLog(&written);
    render();
    window.GetPainter().SetTextLog(nullptr);
    window.Scene().SetReport(nullptr);
    const zq::png::Picture picture = window.ReadPixels();
    if (!due.name.empty()) {
        shots.Record(due, picture, zq::draw::CheckFrame(engine, report, written, overlay, due.choice),
                     zq::draw::PlaceActors(engine, report));
        if (due.choice) shots.Seed(zq::draw::LookAtActors(engine, report, picture, "", ""));
    }
    if (!probes.empty()) shots.Look(probes, engine, report, picture);
}

// The end of a screenshot series: the pictures planned for the last moments (the last win) are
// still taken, then the count.
int FinishShotSeries(ShotSeries& shots, const std::function<void()>& frame, zq::SdlWindow& window,
                     const std::string& dir, int status) {
    for (int i = 0; i < 60 * 20 && shots.Pending() && !window.QuitRequested(); ++i) frame();
    std::printf("shots: %d pictures in %s, %d problems", shots.Taken(), dir.c_str(), shots.Problems());
    if (shots.Reported() > 0) std::printf(" (and %d reported, of kinds not failing the series)", shots.Reported());
    if (shots.Explained() > 0) std::printf(" (and %d known, set up by the story)", shots.Explained());
    std::printf("\n");
    // A run pictures part of what the list covers; what it left unmet is named by line, for the
    // run that pictures all of a level (the level's scenario) to show a line gone stale.
    if (const auto unmet = shots.Unmet(); !unmet.empty()) {
        std::string lines;
        for (const KnownShotProblem* k : unmet) lines += (lines.empty() ? "" : ", ") + std::to_string(k->line);
        std::fprintf(stderr, "zavo: known problems of the levels pictured not met in this run: lines %s\n",
                     lines.c_str());
    }
    return status != 0 ? status : shots.Problems() > 0 ? 1 : 0;
}

int WriteScreenshot(zq::ScriptPlayer::Device& device, zq::TraceRecorder& recorder, const std::function<void()>& render,
                    zq::SdlWindow& window, const Options& o) {
    zq::ScriptPlayer player(device, recorder);
    player.RunFor(o.seconds ? *o.seconds : 1.0);
    render();
    const zq::png::Picture picture = window.ReadPixels();
    std::string error;
    if (!zq::png::Write(o.screenshot, picture, error)) {
        std::fprintf(stderr, "zavo: cannot write the screenshot: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// The player's own game: the main loop on the real clock until the window is closed (or the play
// limit is reached), sleeping while no frame is due or the display does not pace it.
void PlayInWindow(zq::SdlWindow& window, MainLoop& loop) {
    while (loop.Pass(zq::NowSeconds()))
        if (!window.HasVsync() || loop.FramesLastPass() == 0) zq::SleepSeconds(loop.UntilNext(zq::NowSeconds()));
}

}  // namespace

int RunWindow(const Options& given) {
    Options o = given;  // a script's set-up lines and a recording fill in what the session starts from
    if (const int refused = RefuseWindowOptions(o)) return refused;
    const bool screenshot = !o.screenshot.empty();
    bool unopened = false;
    std::unique_ptr<ShotSeries> shots = OpenShotSeries(o, unopened);
    if (unopened) return 1;
    // Pictures made for checking are made the same way on every machine, as fast as they go.
    const bool unpaced = screenshot || shots;
    zq::ParsedScript script;
    if (!ReadScript(o, script)) return 2;
    ScratchDir scratch;
    std::string error;
    if (!ApplyScriptSetup(script.setup, o, scratch, error)) {
        std::fprintf(stderr, "zavo: %s: %s\n", o.script.c_str(), error.c_str());
        return 2;
    }
    std::unique_ptr<SessionRecording> recording;
    if (!o.record.empty() && !(recording = SessionRecording::Begin(o, error))) {
        std::fprintf(stderr, "zavo: %s\n", error.c_str());
        return 1;
    }
    std::ofstream traceFile;
    if (!OpenTraceFile(o.trace, traceFile)) return 1;
    zq::Log::SetEcho(o.verbose);

    zq::WindowConfig wc;
    if (!WindowConfigFor(o, unpaced, recording != nullptr, wc)) return 2;
    // Opened before the engine and closed after it, so that nothing drawn outlives the renderer.
    std::unique_ptr<zq::SdlWindow> window = zq::SdlWindow::Open(wc, error);
    if (!window) {
        std::fprintf(stderr, "zavo: %s\n(zavo --headless plays without a window)\n", error.c_str());
        return 1;
    }

    window->ViewOptions().overlay = o.overlay;
    if (o.watch) return PlayWatched(o, *window, traceFile);

    zq::EngineConfig config = EngineConfigFor(o, DataDirFor(o));
    config.platform = "desktop";
    // What the trace feeds outlives the engine, which may still report while it shuts down.
    zq::TraceRecorder recorder;
    AdvertCover advert;
    zq::Engine engine(config);
    recorder.Attach(engine.GetTrace());
    AddTraceFileSink(engine, traceFile);
    PrepareScreenEngine(engine, advert, std::make_unique<zq::SdlAudio>());
    double deviceTime = 0;
    if (shots) engine.GetTrace().AddSink([&](const zq::Json& e) { shots->Observe(e, deviceTime); });
    if (!unpaced) zq::Application::SetUrlOpener([](const std::string& url) { zq::OpenUrlWithSystem(url); });

    Session session(engine, o);
    if (recording) recording->Start(o, engine, session);
    if (!session.Boot()) return 1;

    MainLoop loop(*window, engine, session, advert);
    loop.SetPlayLimit(o.seconds.value_or(-1));
    const std::function<void()> render = [&] { loop.Render(); };

    // One device frame: the window's events (real and pushed) become input, the game steps, the
    // frame is shown. Scripts and autoplay on screen run at a device's pace; screenshots do not wait.
    double deadline = zq::NowSeconds();
    const bool paced = !unpaced;
    auto frame = [&] {
        window->PumpEvents(engine.GetInput());
        if (window->QuitRequested()) return;
        session.DeviceFrame(zq::ScriptPlayer::kFrame);
        deviceTime += zq::ScriptPlayer::kFrame;
        if (shots) {
            // A picture waits while an advert covers the game: it is of the game.
            if (!advert.Showing()) PictureDueShots(*shots, deviceTime, *window, engine, o.overlay, render);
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
    zq::ScriptPlayer::Device device = WindowDevice(session, *window, recording.get(), frame);

    const int status = PlayAutoplayOrScript(o, script, device, recorder, *window);
    if (window->QuitRequested()) return 0;

    if (shots) return FinishShotSeries(*shots, frame, *window, o.shots, status);
    if (screenshot) return status != 0 ? status : WriteScreenshot(device, recorder, render, *window, o);
    PlayInWindow(*window, loop);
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
