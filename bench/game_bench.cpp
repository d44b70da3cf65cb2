// The whole game: level builds, the frame step while the hero walks and while options wait (with
// allocations per frame), the busiest situation of each level, and a whole autoplay run.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/Autoplay.h"
#include "app/Options.h"
#include "app/Session.h"
#include "bench/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/scene/Template.h"

namespace {

namespace fs = std::filesystem;

bool HasLevel(int n) {
    return fs::exists(fs::path(ZQ_ASSETS_DIR) / "Levels" / ("Level_" + std::to_string(n) + ".json"));
}

// The runs of consecutive levels that exist, first and last of each.
std::vector<std::pair<int, int>> LevelBlocks() {
    std::vector<std::pair<int, int>> blocks;
    for (int n = 1; n <= 15; ++n) {
        if (!HasLevel(n)) continue;
        if (!blocks.empty() && blocks.back().second == n - 1) blocks.back().second = n;
        else blocks.push_back({n, n});
    }
    return blocks;
}

fs::path FreshDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("zq-bench-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(d);
    return d;
}

// A booted game on a fresh data dir, driven by device frames.
struct Game {
    explicit Game(int passed = -1) {
        options.headless = true;
        options.progress = passed;
        zq::EngineConfig config;
        config.assetsDir = ZQ_ASSETS_DIR;
        config.dataDir = FreshDir("game");
        engine = std::make_unique<zq::Engine>(config);
        trace.Attach(engine->GetTrace());
        session = std::make_unique<app::Session>(*engine, options);
        ok = session->Boot();
        device = session->MakeDevice();
    }
    ~Game() {
        session.reset();
        engine.reset();
    }
    // Runs frames until the trace shows `event` with `key` = `value` (or gives up).
    bool Until(const std::string& event, const zq::Json& match, int maxFrames = 60 * 120) {
        const size_t from = trace.Events().size();
        for (int f = 0; f < maxFrames; ++f) {
            device.frame();
            for (size_t i = from; i < trace.Events().size(); ++i)
                if (zq::TraceRecorder::Matches(trace.Events()[i], event, match)) return true;
        }
        return false;
    }
    void Tap(const std::string& control) {
        if (auto r = device.findControl(control)) device.touch(r->Centre());
    }

    app::Options options;
    zq::TraceRecorder trace;
    std::unique_ptr<zq::Engine> engine;
    std::unique_ptr<app::Session> session;
    zq::ScriptPlayer::Device device;
    bool ok = false;
};

// A level's build as the game does it: its template loaded (read, parsed and checked) and copied
// into play. "cache" 0 is a true first build, in a fresh engine with nothing read yet (the
// level's file, the actor templates and shared interface parts it extends or includes, the
// animator and skin files); 1 is the game moving on to this level: another level was built
// before, so the shared files are read, the level's own is not; 2 is a rebuild of a level
// already loaded; 3 is the build in a whole game: every level before it was built (and left) in
// the same engine first, in order, as the game plays them.
void BM_LevelBuild(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int cache = static_cast<int>(state.range(1));
    const std::string resource = "Levels/Level_" + std::to_string(n);
    // The level built before this one in a cache-1 run: the one before it that exists, or the one after.
    std::string before;
    for (int m = n - 1; m >= 1 && before.empty(); --m)
        if (HasLevel(m)) before = "Levels/Level_" + std::to_string(m);
    for (int m = n + 1; m <= 15 && before.empty(); ++m)
        if (HasLevel(m)) before = "Levels/Level_" + std::to_string(m);
    zq::EngineConfig config;
    config.assetsDir = ZQ_ASSETS_DIR;
    auto engine = std::make_unique<zq::Engine>(config);
    if (!engine->GetTemplates().Load(resource) || (cache == 1 && before.empty())) {
        state.SkipWithError("level template missing");
        return;
    }
    auto build = [&](const std::string& path) {
        const auto& r = engine->GetTemplates().Load(path);
        return r ? r.value->Copy({}) : nullptr;
    };
    double loadSeconds = 0, copySeconds = 0;
    uint64_t builds = 0;
    for (auto _ : state) {
        if (cache != 2) {
            state.PauseTiming();
            engine.reset();
            engine = std::make_unique<zq::Engine>(config);
            if (cache == 1) {
                build(before)->Destroy();
                engine->Step(1.0f / 60.0f);
            }
            for (int m = 1; cache == 3 && m < n; ++m) {
                if (!HasLevel(m)) continue;
                build("Levels/Level_" + std::to_string(m))->Destroy();
                engine->Step(1.0f / 60.0f);
            }
            state.ResumeTiming();
        }
        const auto t0 = std::chrono::steady_clock::now();
        const auto& loaded = engine->GetTemplates().Load(resource);
        const auto t1 = std::chrono::steady_clock::now();
        zq::SceneObject* level = loaded.value->Copy({});
        const auto t2 = std::chrono::steady_clock::now();
        state.PauseTiming();
        loadSeconds += std::chrono::duration<double>(t1 - t0).count();
        copySeconds += std::chrono::duration<double>(t2 - t1).count();
        ++builds;
        level->Destroy();
        engine->Step(1.0f / 60.0f);
        state.ResumeTiming();
    }
    // The two halves of a build: the template loaded (read, parsed, checked), then copied into
    // play (its objects made, their behaviours created, which reads their animator and skin files).
    state.counters["load_us"] = builds ? loadSeconds / static_cast<double>(builds) * 1e6 : 0;
    state.counters["copy_us"] = builds ? copySeconds / static_cast<double>(builds) * 1e6 : 0;
}

void BM_FrameWhile(benchmark::State& state, bool walking) {
    const int level = static_cast<int>(state.range(0));
    Game game(level - 1);
    if (!game.ok) {
        state.SkipWithError("the game did not boot");
        return;
    }
    // Past everything that happens once after start-up (loading, the cloud fetch, the first
    // advert loads). In level 1 the walk measured is the one from the first situation to the
    // second; in the other levels it is the hero's first walk after the tap, whichever it is.
    game.Until("level.built", {});
    if (level != 1)
        for (int i = 0; i < 60 * 5; ++i) game.device.frame();  // the start-up's adverts and fetches are over
    game.device.frame();
    game.Tap("TapToStart");
    bool there = true;
    if (!walking || level == 1) there = game.Until("options.shown", {{"situation", 1}});
    if (walking && there) {
        if (level == 1) {
            game.device.frame();
            game.Tap("Option1");  // freeing the dog is right
        }
        there = game.Until("walk", {{"op", "start"}, {"object", "Zavo"}}, 60 * 20);
    }
    if (!there) {
        state.SkipWithError(walking ? "no walk of the hero there" : "the level did not get there");
        return;
    }
    // Past the first frames of what begins (a thought bubble's pop, 0.3 s, is traced as it ends).
    for (int i = 0, n = level == 1 ? 10 : 30; i < n; ++i) game.device.frame();
    uint64_t frames = 0;
    const uint64_t before = zqbench::Allocations();
    for (auto _ : state) {
        game.device.frame();
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(zqbench::Allocations() - before) / static_cast<double>(frames);
}
void BM_FrameWhileHeroWalks(benchmark::State& s) { BM_FrameWhile(s, true); }
void BM_FrameWhileOptionsWait(benchmark::State& s) { BM_FrameWhile(s, false); }

// Behaviours in play that are active and enabled, in every scene: those a frame may call.
size_t ActiveBehaviours(const zq::SceneObject& object) {
    if (!object.ActiveInHierarchy()) return 0;
    size_t n = 0;
    for (size_t i = 0; i < object.BehaviourCount(); ++i) n += object.BehaviourAt(i)->IsActiveAndEnabled() ? 1 : 0;
    for (size_t i = 0; i < object.ChildCount(); ++i) n += ActiveBehaviours(*object.Child(i));
    return n;
}
size_t ActiveBehaviours(zq::Engine& engine) {
    size_t n = 0;
    auto scene = [&](const zq::Scene& s) {
        for (size_t i = 0; i < s.RootCount(); ++i) n += ActiveBehaviours(*s.RootAt(i));
    };
    for (auto& s : engine.Scenes()) scene(*s);
    scene(engine.PersistentScene());
    return n;
}

// Plays each level with the autoplay and reports the slowest situation's mean frame step.
void BM_BusiestSituation(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    double worstMicros = 0, worstLive = 0;
    std::string worst;
    for (auto _ : state) {
        Game game(level - 1);
        std::map<int, std::pair<double, uint64_t>> perSituation;  // situation -> (seconds, frames)
        std::map<int, double> liveSum;                            // situation -> behaviours in play, summed over frames
        int situation = 0;
        size_t seen = 0;
        auto device = game.device;
        device.frame = [&] {
            for (; seen < game.trace.Events().size(); ++seen) {
                const auto& e = game.trace.Events()[seen];
                if (e.value("event", "") == "options.shown") situation = e.value("situation", 0);
            }
            const auto t0 = std::chrono::steady_clock::now();
            game.session->DeviceFrame(zq::ScriptPlayer::kFrame);
            const auto t1 = std::chrono::steady_clock::now();
            auto& slot = perSituation[situation];
            slot.first += std::chrono::duration<double>(t1 - t0).count();
            ++slot.second;
            liveSum[situation] += static_cast<double>(ActiveBehaviours(*game.engine));
        };
        std::FILE* sink = std::fopen("/dev/null", "w");
        app::Autoplay autoplay(app::Autoplay::Mode::Right, level, level, 1, device, game.trace, sink);
        autoplay.Play(900);
        std::fclose(sink);
        for (auto& [sit, v] : perSituation) {
            const double micros = v.second ? v.first / static_cast<double>(v.second) * 1e6 : 0;
            if (sit > 0 && micros > worstMicros) {
                worstMicros = micros;
                worst = std::to_string(sit);
                worstLive = v.second ? liveSum[sit] / static_cast<double>(v.second) : 0;
            }
        }
    }
    state.counters["busiest_situation"] = std::stod(worst.empty() ? "0" : worst);
    state.counters["us/frame"] = worstMicros;
    // Active behaviours there, on average: the count that a floor of one call per behaviour is taken at.
    state.counters["active"] = worstLive;
}

// Heap allocations per frame of each level while its hero (or ship) walks and while its options
// wait, over the right autoplay of the level. Frames that trace an event are left out, and so are
// the first ten of each walk and wait (what begins may allocate once): what is left is the steady
// frame, which should allocate nothing.
void BM_SteadyFrames(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    uint64_t walkFrames = 0, walkAllocs = 0, waitFrames = 0, waitAllocs = 0;
    for (auto _ : state) {
        Game game(level - 1);
        size_t seen = 0;
        int walking = -1, waiting = -1;  // frames into the walk or the wait, or -1
        auto device = game.device;
        device.frame = [&] {
            const size_t before = game.trace.Events().size();
            const uint64_t a0 = zqbench::Allocations();
            game.session->DeviceFrame(zq::ScriptPlayer::kFrame);
            const uint64_t allocs = zqbench::Allocations() - a0;
            const bool quiet = game.trace.Events().size() == before;
            if (quiet && walking >= 10) walkFrames++, walkAllocs += allocs;
            if (quiet && waiting >= 10) waitFrames++, waitAllocs += allocs;
            if (walking >= 0) ++walking;
            if (waiting >= 0) ++waiting;
            for (; seen < game.trace.Events().size(); ++seen) {
                const auto& e = game.trace.Events()[seen];
                const std::string event = e.value("event", "");
                const std::string object = e.value("object", "");
                if (event == "walk" && (object == "Zavo" || object == "Ship"))
                    walking = e.value("op", "") == "start" ? 0 : -1;
                if (event == "options.shown") waiting = 0;
                if (event == "option.tapped") waiting = -1;
            }
        };
        std::FILE* sink = std::fopen("/dev/null", "w");
        app::Autoplay autoplay(app::Autoplay::Mode::Right, level, level, 1, device, game.trace, sink);
        autoplay.Play(900);
        std::fclose(sink);
    }
    state.counters["walk_frames"] = static_cast<double>(walkFrames);
    state.counters["walk_allocs/frame"] =
        walkFrames ? static_cast<double>(walkAllocs) / static_cast<double>(walkFrames) : 0;
    state.counters["wait_frames"] = static_cast<double>(waitFrames);
    state.counters["wait_allocs/frame"] =
        waitFrames ? static_cast<double>(waitAllocs) / static_cast<double>(waitFrames) : 0;
}

// Starts the whole-game runs. A process's peak memory (ru_maxrss) counts what it had before it
// replaced itself with another program, so a zavo forked from this benchmark, hundreds of
// megabytes by then, would report the benchmark's size. The runs are forked instead by a small
// process of its own, forked from this one before any benchmark runs: what wait4 reports of a
// run is then the game's own peak (or that small process's, were the game ever smaller).
class Launcher {
public:
    struct Run {
        int status = -1;
        long peakKiB = 0;
    };

    static Launcher& Get() {
        static Launcher launcher;
        return launcher;
    }

    // Runs zavo with `args`, its standard output to `out`, and waits for it.
    Run Start(const std::vector<std::string>& args, const std::string& out) {
        std::string request = out;
        for (auto& a : args) request += '\0' + a;
        const uint32_t size = static_cast<uint32_t>(request.size());
        Run run;
        if (!WriteAll(m_ToChild, &size, sizeof size) || !WriteAll(m_ToChild, request.data(), size) ||
            !ReadAll(m_FromChild, &run, sizeof run))
            run.status = -1;
        return run;
    }

private:
    Launcher() {
        int down[2], up[2];
        if (pipe(down) != 0 || pipe(up) != 0) return;
        const pid_t pid = fork();
        if (pid == 0) {
            close(down[1]);
            close(up[0]);
            Serve(down[0], up[1]);
        }
        close(down[0]);
        close(up[1]);
        m_ToChild = down[1];
        m_FromChild = up[0];
    }

    [[noreturn]] static void Serve(int in, int out) {
        uint32_t size = 0;
        while (ReadAll(in, &size, sizeof size)) {
            std::string request(size, '\0');
            if (!ReadAll(in, request.data(), size)) break;
            std::vector<std::string> parts;
            for (size_t at = 0; at <= request.size();) {
                const size_t end = std::min(request.find('\0', at), request.size());
                parts.push_back(request.substr(at, end - at));
                at = end + 1;
            }
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(ZQ_ZAVO_BINARY));
            for (size_t i = 1; i < parts.size(); ++i) argv.push_back(parts[i].data());
            argv.push_back(nullptr);
            Run run;
            const pid_t pid = fork();
            if (pid == 0) {
                if (!std::freopen(parts[0].c_str(), "w", stdout)) _exit(126);
                execv(ZQ_ZAVO_BINARY, argv.data());
                _exit(127);
            }
            struct rusage usage {};
            if (pid > 0 && wait4(pid, &run.status, 0, &usage) == pid) run.peakKiB = usage.ru_maxrss;
            if (!WriteAll(out, &run, sizeof run)) break;
        }
        _exit(0);
    }

    static bool WriteAll(int fd, const void* data, size_t n) {
        for (const char* p = static_cast<const char*>(data); n > 0;) {
            const ssize_t w = write(fd, p, n);
            if (w <= 0) return false;
            p += w;
            n -= static_cast<size_t>(w);
        }
        return true;
    }
    static bool ReadAll(int fd, void* data, size_t n) {
        for (char* p = static_cast<char*>(data); n > 0;) {
            const ssize_t r = read(fd, p, n);
            if (r <= 0) return false;
            p += r;
            n -= static_cast<size_t>(r);
        }
        return true;
    }

    int m_ToChild = -1;
    int m_FromChild = -1;
};
// Forked while the benchmark is still small: before main, before any benchmark has run.
const bool g_LauncherReady = (Launcher::Get(), true);

// The whole game from a fresh data dir through the zavo binary, every level that exists (one run
// per block of consecutive levels): wall time, frames, game time, their ratio, and peak memory.
void BM_WholeGameAutoplay(benchmark::State& state) {
    const auto blocks = LevelBlocks();
    if (blocks.empty()) {
        state.SkipWithError("no level yet");
        return;
    }
    double wall = 0, gameSeconds = 0, frames = 0, peakKiB = 0;
    int levels = 0;
    for (auto [first, last] : blocks) levels += last - first + 1;
    for (auto _ : state) {
        wall = gameSeconds = frames = peakKiB = 0;
        for (auto [first, last] : blocks) {
            const fs::path dir = FreshDir("whole");
            const std::string range = std::to_string(first) + "-" + std::to_string(last);
            const std::string out = (dir.string() + ".out");
            const auto t0 = std::chrono::steady_clock::now();
            const Launcher::Run run = Launcher::Get().Start(
                {"--headless", "--autoplay", "right", "--levels", range, "--data-dir", dir.string()}, out);
            const int status = run.status;
            wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            peakKiB = std::max(peakKiB, static_cast<double>(run.peakKiB));
            std::FILE* f = std::fopen(out.c_str(), "r");
            char line[512];
            while (f && std::fgets(line, sizeof line, f)) {
                unsigned long long fr;
                double device, gt;
                if (std::sscanf(line, "autoplay: frames %llu, device time %lf s, game time %lf s", &fr, &device, &gt) ==
                    3) {
                    frames += static_cast<double>(fr);
                    gameSeconds += gt;
                }
            }
            if (f) std::fclose(f);
            fs::remove(out);
            fs::remove_all(dir);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                state.SkipWithError("the autoplay did not win every level");
        }
    }
    state.counters["levels"] = levels;
    state.counters["blocks"] = static_cast<double>(blocks.size());
    state.counters["wall_s"] = wall;
    state.counters["frames"] = frames;
    state.counters["game_s"] = gameSeconds;
    state.counters["game/wall"] = wall > 0 ? gameSeconds / wall : 0;
    state.counters["peak_MiB"] = peakKiB / 1024.0;
}

void LevelArgs(benchmark::internal::Benchmark* b) {
    for (int n = 1; n <= 15; ++n)
        if (n == 1 || HasLevel(n)) b->Arg(n);
}
void LevelBuildArgs(benchmark::internal::Benchmark* b) {
    for (int n = 1; n <= 15; ++n)
        if (n == 1 || HasLevel(n)) b->Args({n, 0})->Args({n, 1})->Args({n, 2})->Args({n, 3});
}

}  // namespace

BENCHMARK(BM_LevelBuild)->Apply(LevelBuildArgs)->ArgNames({"level", "cache"})->Unit(benchmark::kMicrosecond);
// The walks measured outlast the frames measured after the first ones skipped (level 1's between
// its first two situations, 10 + 90 frames; level 4's into the hideout, 84 frames). Level 7 has
// no walk.
BENCHMARK(BM_FrameWhileHeroWalks)->Arg(1)->ArgName("level")->Unit(benchmark::kMicrosecond)->Iterations(90);
BENCHMARK(BM_FrameWhileHeroWalks)->Arg(4)->Arg(5)->ArgName("level")->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(BM_FrameWhileOptionsWait)
    ->Arg(1)
    ->Arg(4)
    ->Arg(5)
    ->Arg(7)
    ->Arg(12)
    ->Arg(13)
    ->Arg(14)
    ->ArgName("level")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000);
BENCHMARK(BM_BusiestSituation)->Apply(LevelArgs)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SteadyFrames)->Apply(LevelArgs)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeGameAutoplay)->Iterations(1)->Unit(benchmark::kMillisecond);
