// The animate phase in steady state: a level's worth of animated actors (animators looping with
// events, booleans held by the walk every frame, state behaviours) with running tweens, with and
// without a pile of physics bodies beside them. Target: no heap allocation per frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bench/AllocCounter.h"
#include "engine/animation/Animator.h"
#include "engine/animation/StateBehaviour.h"
#include "engine/animation/Tween.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneObject.h"

namespace {

// The names in here are tied to the code below. "blink" and "step" must match the methods
// BenchActor describes, "BenchStateWatch" the registered behaviour, and "Walk" and "Speed" the
// parameters the actors set. Idle and Walk lead to each other on the boolean alone, so an actor
// that keeps one value settles in one state and loops there.
constexpr const char* kActorAnimator = R"({
  "parameters": { "triggers": ["Act"], "booleans": { "Walk": false }, "floats": { "Speed": 1 } },
  "states": [
    { "name": "Idle", "length": 1.0, "loop": true, "events": [ { "time": 0.5, "call": "blink" } ] },
    { "name": "Walk", "length": 0.6, "loop": true, "speedParameter": "Speed",
      "behaviours": [ { "type": "BenchStateWatch" } ],
      "events": [ { "time": 0.15, "call": "step" }, { "time": 0.45, "call": "step" } ] },
    { "name": "Act", "length": 0.8, "next": "Idle", "behaviours": [ { "type": "BenchStateWatch" } ] }
  ],
  "transitions": [
    { "from": "*", "to": "Act", "trigger": "Act" },
    { "from": "Idle", "to": "Walk", "when": { "Walk": true } },
    { "from": "Walk", "to": "Idle", "when": { "Walk": false } }
  ]
})";

// Found through the type name in the controller text, so renaming it means changing that text too.
struct BenchStateWatch : zq::StateBehaviour {
    int exits = 0;
    void OnStateExit(zq::Animator&) override { ++exits; }
};
ZQ_REGISTER_STATE_BEHAVIOUR(BenchStateWatch);

// Holds its walk boolean every frame, as a walking actor does, and receives the animation events.
struct BenchActor : zq::Behaviour {
    // Not owned. OnFrame uses it unchecked, so BuildActors must set it before the first engine
    // step.
    zq::Animator* animator = nullptr;
    bool walking = false;
    int steps = 0, blinks = 0;
    // Sets the boolean even when it has not changed, so the cost of a repeated set is part of
    // every measured frame.
    void OnFrame() override { animator->SetBool("Walk", walking); }
    void Step() { ++steps; }
    void Blink() { ++blinks; }
    template <class B>
    static void Describe(B& b) {
        b.Method("step", &BenchActor::Step);
        b.Method("blink", &BenchActor::Blink);
    }
};
ZQ_REGISTER_BEHAVIOUR(BenchActor);

// Puts the controller on disk in a directory of its own for as long as the object lives. The
// random number in the name keeps runs side by side from sharing files.
struct Assets {
    std::filesystem::path dir;
    Assets() {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("zq-bench-" + std::to_string(rd()));
        std::filesystem::create_directories(dir / "Animators");
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before an engine reads it.
        std::ofstream(dir / "Animators" / "BenchActor.json") << kActorAnimator;
    }
    ~Assets() {
        // With an error code a failed removal is ignored; the throwing overload would end the
        // program from a destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BuildActors(int count) {
    for (int i = 0; i < count; ++i) {
        zq::SceneObject* actor = zq::SceneObject::Create("Actor" + std::to_string(i));
        actor->SetPosition({static_cast<float>(i % 20), static_cast<float>(i / 20), 0});
        auto* anim = actor->Add<zq::Animator>();
        anim->SetController("Animators/BenchActor");
        auto* a = actor->Add<BenchActor>();
        a->animator = anim;
        a->walking = i % 2 == 0;
        anim->SetFloat("Speed", 0.8f + 0.01f * static_cast<float>(i % 40));
        // A bobbing body part and a swaying one, both forever.
        zq::SceneObject* head = zq::SceneObject::Create("Head", actor);
        zq::Tween::SetLoops(
            zq::Tween::MoveLocalY(*head, 0.2f, 0.4f + 0.01f * static_cast<float>(i % 10), zq::Ease::InOutSine), -1,
            true);
        zq::Tween::SetLoops(zq::Tween::Rotate(*actor, {0, 0, 5}, 0.7f, zq::Ease::InOutQuad), -1, true);
    }
}

void BuildBodies(int count) {
    zq::SceneObject* ground = zq::SceneObject::Create("Ground");
    ground->SetPosition({10, -2, 0});
    ground->Add<zq::RigidBody2D>()->SetKinematic(true);
    ground->Add<zq::BoxCollider2D>()->m_Size = {60, 1};
    for (int i = 0; i < count; ++i) {
        zq::SceneObject* crate = zq::SceneObject::Create("Crate" + std::to_string(i));
        // Rows of 25: crate 30 starts at x 4.5, y 2.1. The spacing of 0.9 by 1.1 is wider than a
        // circle's diameter of 0.8, so no two crates overlap at the start.
        crate->SetPosition({static_cast<float>(i % 25) * 0.9f, 1.0f + static_cast<float>(i / 25) * 1.1f, 0});
        crate->Add<zq::CircleCollider2D>()->m_Radius = 0.4f;
        crate->Add<zq::RigidBody2D>();
    }
}

void RunFrames(benchmark::State& state, int actors, int bodies) {
    // Declared before the engine, so it is destroyed after it and the files outlast their reader.
    Assets assets;
    zq::EngineConfig config;
    config.assetsDir = assets.dir;
    zq::Engine engine(config);
    BuildActors(actors);
    // With no bodies the ground is left out as well.
    if (bodies) BuildBodies(bodies);
    // Warm up: starts, every state and loop visited, bodies settled, tween slots and lists grown.
    for (int i = 0; i < 600; ++i) engine.Step(1.0f / 60.0f);
    // Read only after the building and the warm-up, whose allocations would otherwise count as
    // per-frame ones.
    const uint64_t before = zqbench::Allocations();
    uint64_t frames = 0;
    for (auto _ : state) {
        engine.Step(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(zqbench::Allocations() - before) / static_cast<double>(frames);
    state.counters["actors"] = actors;
    state.counters["bodies"] = bodies;
}

void BM_AnimatedActors(benchmark::State& state) { RunFrames(state, static_cast<int>(state.range(0)), 0); }
void BM_AnimatedActorsWithBodies(benchmark::State& state) {
    RunFrames(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}

}  // namespace

// Parsing the hero's animator set-up of a level (a file that extends Animators/Zavo, with its 135
// transitions) as a session does after its first level: the base read, and read through once for
// another file that extends it (the level template's). What each level's first build pays for
// its hero.
void BM_HeroControllerParse(benchmark::State& state) {
    const std::filesystem::path assets = ZQ_ASSETS_DIR;
    const std::string level = "Animators/Level_" + std::to_string(state.range(0)) + "/Zavo";
    zq::EngineConfig config;
    config.assetsDir = assets;
    zq::Engine engine(config);  // the state behaviour types
    zq::Json json;
    zq::BaseFile base;
    std::vector<zq::AssetError> errors;
    if (!zq::ReadAssetJson(assets, level, json, errors) ||
        !zq::ReadAssetJson(assets, "Animators/Zavo", base.json, errors)) {
        state.SkipWithError("no such animator file");
        return;
    }
    const zq::AssetReader reader = [&](std::string_view, std::vector<zq::AssetError>&) { return &base; };
    zq::Json other;
    if (!zq::ReadAssetJson(assets, "Animators/Level_Template/Zavo", other, errors) ||
        !zq::AnimatorController::Parse(other, "other", errors, &reader)) {
        state.SkipWithError("the level template's hero set-up did not parse");
        return;
    }
    for (auto _ : state) {
        errors.clear();
        auto c = zq::AnimatorController::Parse(json, zq::AssetFileName(level), errors, &reader);
        benchmark::DoNotOptimize(c);
        if (!c) state.SkipWithError("the file did not parse");
    }
}

BENCHMARK(BM_HeroControllerParse)->Arg(3)->Arg(8)->ArgName("level")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimatedActors)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimatedActorsWithBodies)->Args({200, 50})->Unit(benchmark::kMicrosecond);
