#pragma once
// A particle effect: smoke, sparks, an explosion. Deterministic, so a headless run and a window
// run of the same script show the same particles at the same frames, and it keeps no per-particle
// state: particle k is born at a fixed moment of the play, flies out in a direction drawn from k
// alone, and the back end asks for the live ones when it draws.
//
// Play() starts from the beginning (also when already playing). Stop() ends the emission: no new
// particles, IsPlaying() false at once, while those in the air live out their lifetime. A
// non-looping effect ends by itself after m_Duration. Hiding the object clears the effect;
// with m_PlayOnStart (off by default, as for audio sources) it plays whenever it is shown, first
// creation included: smoke that starts when its object appears.
// The effect runs on game time, so time scale 0 freezes it in the air.
//
// m_Count particles are born evenly over m_Duration (all at once when m_Duration is 0), each
// moving at up to m_Speed along m_Direction (degrees, 90 = up) give or take half of m_Spread,
// pulled by m_Gravity (world units per second², downwards), growing from m_Size to m_EndSize and
// fading from m_Color to m_EndColor over m_Lifetime. Positions are world positions, relative to
// the object at the time of drawing.
//
// Trace: "particles" {object, op: "play" | "stop"}.

#include <cmath>
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/SortingLayer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneObject.h"

namespace zq {

struct Particle {
    Vec3 position;
    float size;
    Color color;
};

class ParticleEffect : public Behaviour, public Drawable {
public:
    template <class B>
    static void Describe(B& b) {
        b.Field("m_PlayOnStart", &ParticleEffect::m_PlayOnStart);
        b.Field("m_Loop", &ParticleEffect::m_Loop);
        b.Field("m_Duration", &ParticleEffect::m_Duration);
        b.Field("m_Count", &ParticleEffect::m_Count);
        b.Field("m_Lifetime", &ParticleEffect::m_Lifetime);
        b.Field("m_Speed", &ParticleEffect::m_Speed);
        b.Field("m_Direction", &ParticleEffect::m_Direction);
        b.Field("m_Spread", &ParticleEffect::m_Spread);
        b.Field("m_Gravity", &ParticleEffect::m_Gravity);
        b.Field("m_Size", &ParticleEffect::m_Size);
        b.Field("m_EndSize", &ParticleEffect::m_EndSize);
        b.Field("m_Color", &ParticleEffect::m_Color);
        b.Field("m_EndColor", &ParticleEffect::m_EndColor);
        b.Field("m_SortingLayer", &ParticleEffect::m_SortingLayer);
        b.Field("m_SortingOrder", &ParticleEffect::m_SortingOrder);
    }

    void Play();
    void Stop();
    bool IsPlaying() const { return m_Emitting; }
    // Any particle in the air (also after Stop).
    bool IsAlive() const;
    // Seconds of game time since Play.
    float PlayTime() const { return m_Time; }

    template <class F>
    void ForEachParticle(F&& f) const {
        uint64_t first = 0, last = 0;
        if (!LiveRange(first, last)) return;
        const Vec3 origin = Object().Position();
        for (uint64_t k = first; k < last; ++k) {
            Particle p;
            if (ParticleAt(k, origin, p)) f(p);
        }
    }
    size_t ParticleCount() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;
    void AppendDraws(DrawList& list) const override;

    bool m_PlayOnStart = false;
    bool m_Loop = false;
    float m_Duration = 1;
    int m_Count = 24;
    float m_Lifetime = 1;
    float m_Speed = 2;
    float m_Direction = 90;
    float m_Spread = 360;
    float m_Gravity = 0;
    float m_Size = 0.25f;
    float m_EndSize = 0.1f;
    Color m_Color{1, 1, 1, 1};
    Color m_EndColor{1, 1, 1, 0};
    SortingLayer m_SortingLayer;
    int m_SortingOrder = 0;

private:
    // Particles [first, last) may be alive now; false when none is.
    bool LiveRange(uint64_t& first, uint64_t& last) const;
    bool ParticleAt(uint64_t k, Vec3 origin, Particle& out) const;
    float BirthTime(uint64_t k) const;
    uint64_t BornBy(float t) const;  // particles born at or before t

    bool m_Active = false;  // played since it was last cleared
    bool m_Emitting = false;
    float m_Time = 0;
    float m_StopTime = 0;  // end of emission, when not emitting
    uint32_t m_Plays = 0;  // varies the pattern from one play to the next
};

}  // namespace zq
