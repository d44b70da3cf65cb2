// Physics stepping and draw list building in steady state.
//
// Allocation counts cover operator new (our code and the standard library). Box2D takes its
// memory through malloc from pools that it grows once and then reuses, so it does not show here.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"

namespace {

// Gives every ball a contact receiver, so a measured step includes handing contacts to behaviours
// as well as the simulation itself.
struct Counter : zq::Behaviour {
    int contacts = 0;
    void OnCollision2D(const zq::Contact2D&) override { ++contacts; }
};

zq::EngineConfig Config() {
    zq::EngineConfig c;
    c.assetsDir = ZQ_ASSETS_DIR;
    return c;
}

// Runs setup on the behaviour before the object takes ownership, so its fields are already filled
// in when AddBehaviour attaches it. The returned pointer does not own the behaviour.
template <class T, class F>
T* AddWith(zq::SceneObject* o, F&& setup) {
    auto b = std::make_unique<T>();
    setup(*b);
    return static_cast<T*>(o->AddBehaviour(std::move(b)));
}

void Wall(const char* name, zq::Vec3 at, zq::Vec2 size) {
    zq::SceneObject* o = zq::SceneObject::Create(name);
    o->SetTag("Ground");
    o->SetPosition(at);
    AddWith<zq::BoxCollider2D>(o, [&](zq::BoxCollider2D& c) { c.m_Size = size; });
}

// 50 bodies bouncing in a closed box, so contacts keep beginning and ending: the busy case, not
// a pile at rest.
void BM_PhysicsStep50Bodies(benchmark::State& state) {
    // The engine comes first because SceneObject::Create is given no engine and works on the
    // current one.
    zq::Engine engine(Config());
    // With positions taken as box centres, the inner faces lie at y = 0 and 20 and x = -10 and 10.
    // The walls overlap at the corners, which leaves no gap for a ball to escape through.
    Wall("Floor", {0, -1, 0}, {22, 2});
    Wall("Roof", {0, 21, 0}, {22, 2});
    Wall("Left", {-11, 10, 0}, {2, 24});
    Wall("Right", {11, 10, 0}, {2, 24});
    for (int i = 0; i < 50; ++i) {
        zq::SceneObject* o = zq::SceneObject::Create("Ball");
        o->SetTag("Bullet");
        // Ten columns by five rows: the last ball, i = 49, starts at x = -8 + 9 * 1.7 = 7.3 and y
        // = 2 + 4 * 2.5 = 12, inside the walls.
        o->SetPosition({-8.0f + static_cast<float>(i % 10) * 1.7f, 2.0f + static_cast<float>(i / 10) * 2.5f, 0});
        AddWith<zq::RigidBody2D>(o, [&](zq::RigidBody2D& b) {
            // Speeds come from the index, not from a random source, so every run starts alike. x
            // lies in -5..5 and y in 0..6; ball 10 gets (-1, 2).
            b.m_Velocity = {static_cast<float>((i * 7) % 11) - 5.0f, static_cast<float>((i * 3) % 7)};
        });
        // Odd balls are circles and even ones boxes, so several shape pairings meet. High bounce
        // and zero friction keep them moving through the warm-up and the measurement.
        if (i % 2) {
            AddWith<zq::CircleCollider2D>(o, [](zq::CircleCollider2D& c) {
                c.m_Radius = 0.4f;
                c.m_Bounciness = 0.9f;
                c.m_Friction = 0;
            });
        } else {
            AddWith<zq::BoxCollider2D>(o, [](zq::BoxCollider2D& c) {
                c.m_Size = {0.7f, 0.7f};
                c.m_Bounciness = 0.9f;
                c.m_Friction = 0;
            });
        }
        o->Add<Counter>();
    }
    for (int i = 0; i < 600; ++i) engine.Step(1.0f / 60.0f);  // warm up: pools, contact queue
    // Read after the warm-up, so building the scene and the first 600 steps stay out of the
    // figure.
    const uint64_t before = zqbench::Allocations();
    uint64_t frames = 0;
    for (auto _ : state) {
        engine.Step(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(zqbench::Allocations() - before) / static_cast<double>(frames);
    state.SetItemsProcessed(static_cast<int64_t>(frames));
}

void BM_DrawList300Sprites(benchmark::State& state) {
    zq::Engine engine(Config());
    zq::RenderSystem& render = engine.System<zq::RenderSystem>();
    static const char* kLayers[] = {"Background", "Default", "Foreground", "OverPlayer", "UI"};
    static const char* kSprites[] = {"bg_street", "ground", "shadow", "bubble_talk", "marker_point", "unknown"};
    zq::SceneObject* root = zq::SceneObject::Create("Level");
    for (int i = 0; i < 300; ++i) {
        // A third of them under a parent, as level props are.
        zq::SceneObject* o = zq::SceneObject::Create("Prop", i % 3 ? root : nullptr);
        o->SetPosition({static_cast<float>(i % 40), static_cast<float>(i / 40), 0});
        AddWith<zq::SpriteRenderer>(o, [&](zq::SpriteRenderer& r) {
            r.m_Sprite = {kSprites[i % 6]};
            // 7 and 5 share no factor, so five sprites in a row take layers 0, 2, 4, 1, 3:
            // neighbours in creation order land in different layers.
            r.SetSortingLayer(kLayers[(i * 7) % 5]);
            // Orders run from -4 to 4; sprites 0, 1 and 2 get -4, 0 and 4.
            r.m_SortingOrder = (i * 13) % 9 - 4;
        });
    }
    // Two builds before the count starts keep the cost of first use out of the allocation figure.
    render.BuildDrawList();
    render.BuildDrawList();
    const uint64_t before = zqbench::Allocations();
    uint64_t builds = 0;
    for (auto _ : state) {
        // Handing the data pointer to the benchmark library keeps the compiler from dropping the
        // build as unused.
        benchmark::DoNotOptimize(render.BuildDrawList().Items().data());
        ++builds;
    }
    state.counters["allocs/build"] = static_cast<double>(zqbench::Allocations() - before) / static_cast<double>(builds);
    state.counters["items"] = static_cast<double>(render.DrawList().Items().size());
}

}  // namespace

BENCHMARK(BM_PhysicsStep50Bodies)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawList300Sprites)->Unit(benchmark::kMicrosecond);
