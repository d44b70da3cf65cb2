// The window's cost of one frame: level 1 (or the level template when level 1 is not there) with
// its options on screen, painted with SDL's software renderer on the offscreen video driver, at
// the screenshot size and at the layout's full 1080 x 1920. A frame at 60 Hz has 16.7 ms; the
// painting should take a small part of it, since the game's own step shares the frame.
//
//   Paint             the world and the interface painted into the frame (no SDL call but text)
//   PaintAndPresent   the same, handed to the renderer and presented
//   StepPaintPresent  a whole device frame of the window: the game steps, then the frame is shown
//
// "allocs" counts the heap allocations of painting one steady frame (the figures, pictures and
// text all kept from the frames before): it should be 0.
#include <benchmark/benchmark.h>

#if ZQ_HAVE_WINDOW

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Options.h"
#include "app/Session.h"
#include "bench/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/log/Trace.h"
#include "engine/platform/headless/ScriptPlayer.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/RenderSystem.h"

namespace {

namespace fs = std::filesystem;

// Windows of the sizes measured, opened once (other benchmarks of this program run engines of
// their own, so the game itself lives only while a benchmark of this file runs).
struct Windows {
    std::unique_ptr<zq::SdlWindow> small, large;
    Windows() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        zq::WindowConfig config;
        config.software = true;
        config.vsync = false;
        config.width = 540;
        config.height = 960;
        small = zq::SdlWindow::Open(config, error);
        config.width = 1080;
        config.height = 1920;
        large = zq::SdlWindow::Open(config, error);
    }
};

// The game played up to its first choice, by the same session the window runs.
struct Game {
    fs::path data = fs::temp_directory_path() / "zq-draw-bench";
    app::Options options;
    std::unique_ptr<zq::Engine> engine;
    std::unique_ptr<app::Session> session;
    zq::TraceRecorder trace;
    bool ready = false;

    void Frame() { session->DeviceFrame(zq::ScriptPlayer::kFrame); }

    Game() {
        fs::remove_all(data);
        if (!fs::exists(fs::path(ZQ_ASSETS_DIR) / "Levels" / "Level_1.json")) options.level = "Levels/Level_Template";
        zq::EngineConfig ec;
        ec.assetsDir = ZQ_ASSETS_DIR;
        ec.dataDir = data;
        ec.platform = "desktop";
        engine = std::make_unique<zq::Engine>(ec);
        trace.Attach(engine->GetTrace());
        engine->System<zq::RenderSystem>().SetDrawListWanted(true);
        session = std::make_unique<app::Session>(*engine, options);
        if (!session->Boot()) return;
        zq::ScriptPlayer player(session->MakeDevice(), trace);
        std::string message;
        ready = player.Run(zq::ParseScript("until level.built within 10\nwait 0.5\ntap TapToStart\n"
                                           "until options.shown within 10\nwait 0.6\n"),
                           message) == 0;
    }
    ~Game() {
        session.reset();
        engine.reset();
        std::error_code ec;
        fs::remove_all(data, ec);
    }
};

zq::SdlWindow* WindowFor(benchmark::State& state, const Game& game) {
    static Windows windows;
    if (!windows.small || !windows.large) {
        state.SkipWithError("no window could be opened");
        return nullptr;
    }
    if (!game.ready) {
        state.SkipWithError("the game did not reach its first choice");
        return nullptr;
    }
    return state.range(0) == 540 ? windows.small.get() : windows.large.get();
}

void Report(benchmark::State& state, zq::SdlWindow& w, zq::Engine& engine) {
    // One more steady frame, its allocations counted.
    const uint64_t before = zqbench::Allocations();
    w.Render(engine);
    state.counters["allocs"] = static_cast<double>(zqbench::Allocations() - before);
    const auto& stats = w.GetPainter().FrameStats();
    state.counters["shapes"] = stats.shapes;
    state.counters["pixels"] = static_cast<double>(stats.pixels);
    state.counters["cells"] = static_cast<double>(stats.cells);
    state.counters["text_renders"] = stats.textRenders;
}

void BM_Paint(benchmark::State& state) {
    Game game;
    zq::SdlWindow* w = WindowFor(state, game);
    if (!w) return;
    w->Render(*game.engine);  // text laid out and rendered once, as in any steady frame
    for (auto _ : state) w->Render(*game.engine);
    w->Render(*game.engine);
    Report(state, *w, *game.engine);
}

void BM_PaintAndPresent(benchmark::State& state) {
    Game game;
    zq::SdlWindow* w = WindowFor(state, game);
    if (!w) return;
    w->Render(*game.engine);
    for (auto _ : state) {
        w->Render(*game.engine);
        w->Present();
    }
    Report(state, *w, *game.engine);
}

void BM_StepPaintPresent(benchmark::State& state) {
    Game game;
    zq::SdlWindow* w = WindowFor(state, game);
    if (!w) return;
    w->Render(*game.engine);
    for (auto _ : state) {
        game.Frame();
        w->Render(*game.engine);
        w->Present();
    }
    Report(state, *w, *game.engine);
}

BENCHMARK(BM_Paint)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintAndPresent)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepPaintPresent)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond);

}  // namespace

#endif
