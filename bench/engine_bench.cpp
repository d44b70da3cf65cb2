// The frame step itself: behaviours and waiting routines in steady state.
#include <benchmark/benchmark.h>

#include "bench/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"

namespace {

struct Ticker : zq::Behaviour {
    float value = 0;
    void OnFrame() override { value += zq::Time::FrameDuration(); }
};

struct Waiter : zq::Behaviour {
    zq::Routine Loop() {
        // At 60 steps a second this wakes about every 30th frame, while FrameLoop below resumes
        // every frame. Neither loop ends, so the number of routines stays the same during the
        // measurement.
        for (;;) co_await game::Yielders::Get(0.5f);
    }
    zq::Routine FrameLoop() {
        for (;;) co_await game::Yielders::EndOfFrame();
    }
};

void BM_FrameStep(benchmark::State& state) {
    zq::Engine engine;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto* o = zq::SceneObject::Create("object");
        o->Add<Ticker>();
        auto* w = o->Add<Waiter>();
        // Odd objects take the timed wait and even ones the per-frame wait: 500 of each for 1000
        // objects.
        w->StartRoutine(i % 2 ? w->Loop() : w->FrameLoop());
    }
    // 120 steps are 2 seconds, enough for the half-second waits to come round several times before
    // allocations are counted.
    for (int i = 0; i < 120; ++i) engine.Step(1.0f / 60.0f);  // warm up: starts, caches
    const uint64_t before = zqbench::Allocations();
    uint64_t frames = 0;
    for (auto _ : state) {
        engine.Step(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(zqbench::Allocations() - before) / static_cast<double>(frames);
    state.counters["behaviours"] = static_cast<double>(engine.LiveBehaviourCount());
    state.counters["routines"] = static_cast<double>(engine.Routines().RunningCount());
}

}  // namespace

BENCHMARK(BM_FrameStep)->Arg(1000)->Unit(benchmark::kMicrosecond);
