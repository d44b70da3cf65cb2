/*
 * Runs particle effects on the fixture's engine time and checks how long they emit, when their
 * particles die out, what hiding and time scale do to them, and when they reach the draw list.
 * Playing and being alive are separate: emission ends first and the last particles outlive it. The
 * effects share one helper's count, duration and lifetime, and the times in the tests follow from
 * these.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneObject.h"
#include "tests/support/TestSupport.h"

using namespace zq;

namespace {

// Ten particles over one second, each living half a second. The start flag is set before the
// object receives the effect.
ParticleEffect* Effect(const char* name, bool playOnStart, bool loop = false) {
    auto fx = std::make_unique<ParticleEffect>();
    fx->m_PlayOnStart = playOnStart;
    fx->m_Loop = loop;
    fx->m_Duration = 1;
    fx->m_Count = 10;
    fx->m_Lifetime = 0.5f;
    return static_cast<ParticleEffect*>(SceneObject::Create(name)->AddBehaviour(std::move(fx)));
}

std::vector<Vec3> Positions(const ParticleEffect& e) {
    std::vector<Vec3> out;
    e.ForEachParticle([&](const Particle& p) { out.push_back(p.position); });
    return out;
}

}  // namespace

TEST(ParticleEffectTest, PlaysForItsDurationThenLetsItsParticlesDie) {
    zqtest::EngineFixture fx;
    ParticleEffect* e = Effect("Explosion", false);
    fx.Frames(1);
    EXPECT_FALSE(e->IsPlaying());
    EXPECT_EQ(e->ParticleCount(), 0u);

    e->Play();
    fx.Run(0.5);
    EXPECT_TRUE(e->IsPlaying());
    // Ten born evenly over one second, each living half a second: five in the air at 0.5 s.
    EXPECT_NEAR(static_cast<double>(e->ParticleCount()), 5.0, 1.0);

    // At 1.1 s emission has ended, but particles born after 0.6 s still live. By 1.6 s even one
    // born at 1 s has passed its half second.
    fx.Run(0.6);
    EXPECT_FALSE(e->IsPlaying()) << "a non-looping effect ends after its duration";
    EXPECT_TRUE(e->IsAlive()) << "the last particles are still in the air";
    fx.Run(0.5);
    EXPECT_FALSE(e->IsAlive());
    EXPECT_EQ(e->ParticleCount(), 0u);
}

TEST(ParticleEffectTest, StopEndsEmissionAndHidingClears) {
    zqtest::EngineFixture fx;
    ParticleEffect* smoke = Effect("Smoke", true, true);
    fx.Run(3.0);
    EXPECT_TRUE(smoke->IsPlaying()) << "looping, started when shown";
    smoke->Stop();
    EXPECT_FALSE(smoke->IsPlaying());
    EXPECT_GT(smoke->ParticleCount(), 0u);
    fx.Run(0.6);
    EXPECT_EQ(smoke->ParticleCount(), 0u) << "no new particles after Stop";

    smoke->Play();
    fx.Run(0.3);
    smoke->Object().SetActive(false);
    EXPECT_EQ(smoke->ParticleCount(), 0u);
    EXPECT_FALSE(smoke->IsPlaying());
    smoke->Object().SetActive(true);
    EXPECT_TRUE(smoke->IsPlaying()) << "shown again, it plays again";

    // The three plays are the automatic start, the Play() call and the return from hiding. Hiding
    // ends playing without a "stop" entry, so only the explicit Stop() counts.
    EXPECT_EQ(fx.trace.Count("particles", {{"object", "Smoke"}, {"op", "play"}}), 3u);
    EXPECT_EQ(fx.trace.Count("particles", {{"object", "Smoke"}, {"op", "stop"}}), 1u);
}

TEST(ParticleEffectTest, SameSettingsSameParticlesAndTimeScaleZeroFreezes) {
    zqtest::EngineFixture fx;
    ParticleEffect* a = Effect("A", true);
    ParticleEffect* b = Effect("B", true);
    fx.Run(0.4);
    // Compared exactly: neither the object's name nor the other effect running beside it may
    // influence the positions.
    EXPECT_EQ(Positions(*a), Positions(*b));
    fx.E().SetTimeScale(0);
    const auto frozen = Positions(*a);
    fx.Run(0.5);
    EXPECT_EQ(Positions(*a), frozen);
}

TEST(ParticleEffectTest, ListedForDrawingOnlyWhileParticlesLive) {
    zqtest::EngineFixture fx;
    RenderSystem& render = fx.E().System<RenderSystem>();
    render.SetSprites({});
    render.SetDrawListWanted(true);
    ParticleEffect* e = Effect("Sparks", false);
    fx.Frames(1);
    EXPECT_TRUE(render.DrawList().Items().empty());
    e->Play();
    fx.Frames(2);
    ASSERT_EQ(render.DrawList().Items().size(), 1u);
    EXPECT_EQ(render.DrawList().Items()[0].kind, DrawKind::Particles);
    EXPECT_EQ(render.DrawList().Items()[0].source, e);
}
