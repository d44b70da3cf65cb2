/*
 * Computes particles from the play's clock instead of storing them. OnFrame advances m_Time and
 * ends the emission; LiveRange uses BornBy to bracket the indices that may be alive, and
 * ParticleAt derives one particle's look from its BirthTime. BornBy and BirthTime must keep
 * describing the same schedule. Drawing adds a single entry, and the particles themselves are
 * walked through ForEachParticle.
 */
#include "engine/render/ParticleEffect.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/log/Trace.h"

namespace zq {

ZQ_REGISTER_BEHAVIOUR(ParticleEffect);

namespace {

// A cheap integer hash (splitmix64) mapped to [0, 1): the same particle of the same play always
// gets the same direction and speed.
float Unit(uint64_t k, uint64_t salt) {
    uint64_t z = k * 0x9e3779b97f4a7c15ull + salt * 0xbf58476d1ce4e5b9ull + 0x94d049bb133111ebull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so the result never rounds up to 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

// No frame shows more than this many particles of one effect, whatever its settings.
constexpr uint64_t kMaxLive = 4096;

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

void ParticleEffect::Play() {
    m_Active = true;
    m_Emitting = true;
    m_Time = 0;
    m_StopTime = 0;
    // Salts the hash in ParticleAt, so a replay gets new directions and speeds.
    ++m_Plays;
    Trace::Emit("particles", {{"object", Object().Name()}, {"op", "play"}});
}

void ParticleEffect::Stop() {
    if (m_Emitting) {
        m_Emitting = false;
        m_StopTime = m_Time;
    }
    Trace::Emit("particles", {{"object", Object().Name()}, {"op", "stop"}});
}

void ParticleEffect::OnEnable() {
    ShowInDrawList();
    if (m_PlayOnStart) Play();
}

void ParticleEffect::OnDisable() {
    HideFromDrawList();
    m_Active = false;
    m_Emitting = false;
    m_Time = 0;
}

void ParticleEffect::OnFrame() {
    if (!m_Active) return;
    m_Time += Time::FrameDuration();
    if (m_Emitting && !m_Loop && m_Time >= std::max(m_Duration, 0.0f)) {
        m_Emitting = false;
        // The planned end, not m_Time, so a long frame that overshoots does not stretch the
        // emission.
        m_StopTime = std::max(m_Duration, 0.0f);
    }
    // The last birth is no later than m_StopTime, so one lifetime after it nothing can be left.
    if (!m_Emitting && m_Time - m_StopTime >= m_Lifetime) m_Active = false;  // all gone
}

float ParticleEffect::BirthTime(uint64_t k) const {
    const uint64_t count = static_cast<uint64_t>(std::max(m_Count, 1));
    if (m_Duration <= 0) return 0;
    const float interval = m_Duration / static_cast<float>(count);
    // Whole rounds plus the place within the round: with 4 particles over 2 seconds, particle 5 is
    // born at 2 + 0.5 = 2.5.
    return static_cast<float>(k / count) * m_Duration + static_cast<float>(k % count) * interval;
}

uint64_t ParticleEffect::BornBy(float t) const {
    if (m_Count <= 0 || t < 0) return 0;
    const uint64_t count = static_cast<uint64_t>(m_Count);
    if (m_Duration <= 0) return count;  // one burst, even when looping
    const float interval = m_Duration / static_cast<float>(count);
    // The 1 counts particle 0, born at time 0: with an interval of 0.5, t = 1.2 gives 2 + 1 = 3
    // births, at 0, 0.5 and 1.
    const uint64_t n = static_cast<uint64_t>(std::floor(t / interval)) + 1;
    return m_Loop ? n : std::min(n, count);
}

bool ParticleEffect::LiveRange(uint64_t& first, uint64_t& last) const {
    if (!m_Active || m_Lifetime <= 0) return false;
    const float end = m_Emitting ? m_Time : std::min(m_Time, m_StopTime);
    last = BornBy(end);
    const float oldest = m_Time - m_Lifetime;
    // Whatever was born by this moment has used up its lifetime, so the count of those births is
    // the first index still alive.
    first = oldest < 0 ? 0 : BornBy(oldest);
    // Over the cap, the oldest particles are dropped.
    if (last > first + kMaxLive) first = last - kMaxLive;
    return first < last;
}

bool ParticleEffect::ParticleAt(uint64_t k, Vec3 origin, Particle& out) const {
    const float age = m_Time - BirthTime(k);
    if (age < 0 || age >= m_Lifetime) return false;
    const float u = age / m_Lifetime;
    const float angle = (m_Direction + (Unit(k, m_Plays) - 0.5f) * m_Spread) * 0.017453292519943295f;
    // A different salt from the angle's keeps speed independent of direction; speeds run from 60%
    // of m_Speed up to m_Speed.
    const float speed = m_Speed * (0.6f + 0.4f * Unit(k, m_Plays + 0x51ed));
    out.position = {origin.x + std::cos(angle) * speed * age,
                    origin.y + std::sin(angle) * speed * age - 0.5f * m_Gravity * age * age, origin.z};
    out.size = m_Size + (m_EndSize - m_Size) * u;
    out.color = Mix(m_Color, m_EndColor, u);
    return true;
}

bool ParticleEffect::IsAlive() const {
    uint64_t first = 0, last = 0;
    return LiveRange(first, last);
}

size_t ParticleEffect::ParticleCount() const {
    size_t n = 0;
    ForEachParticle([&](const Particle&) { ++n; });
    return n;
}

void ParticleEffect::AppendDraws(DrawList& list) const {
    if (!IsAlive()) return;
    DrawItem& item = list.Add(DrawKind::Particles, *this);
    item.layer = m_SortingLayer;
    item.order = m_SortingOrder;
    item.color = m_Color;
}

}  // namespace zq
