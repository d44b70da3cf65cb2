#include "engine/audio/Music.h"

#include "engine/audio/SynthRandom.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>

namespace zq::audio {

namespace {

constexpr float kPi = 3.14159265358979f;

// ---------------------------------------------------------------------------------------------
// Building blocks

// sin(2π·turns), from a table with linear interpolation: tens of millions of samples are made for
// a tune, and the table is indistinguishable from the real thing at these levels.
class SineTable {
public:
    static constexpr int kSize = 4096;
    SineTable() {
        for (int i = 0; i <= kSize; ++i) m_Table[i] = std::sin(2.0f * kPi * static_cast<float>(i) / kSize);
    }
    float operator()(double turns) const { return At(Phase(turns)); }
    // Phases as fractions of a turn in 32 bits, which wrap by themselves.
    static uint32_t Phase(double turns) {
        const double ph = turns - std::floor(turns);
        return static_cast<uint32_t>(ph * 4294967296.0);
    }
    float At(uint32_t phase) const {
        const uint32_t i = phase >> kFractionBits;
        const float f = static_cast<float>(phase & kFractionMask) * (1.0f / (1u << kFractionBits));
        return m_Table[i] + (m_Table[i + 1] - m_Table[i]) * f;
    }
    static constexpr int kFractionBits = 20;  // 32 bits less the table's 12
    static constexpr uint32_t kFractionMask = (1u << kFractionBits) - 1;

private:
    std::array<float, kSize + 1> m_Table{};
};

const SineTable& Sine() {
    static const SineTable table;
    return table;
}

using Rng = SynthRng;

double Hz(float midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// A note's loudness over time: a raised-cosine attack, an exponential fall towards the sustain
// level, and a raised-cosine release once the key is let go. Each stage starts where the last one
// left off, so the curve has no corner a listener could hear as a click.
struct Envelope {
    float attack = 0.005f;  // seconds
    float decay = 1.0f;     // seconds for the fall to shrink by e
    float sustain = 0.0f;   // level the fall tends to
    float release = 0.08f;  // seconds

    class Runner {
    public:
        Runner(const Envelope& e, float hold, int rate)
            : m_E(e), m_Hold(hold), m_Dt(1.0f / static_cast<float>(rate)),
              m_Fall(std::exp(-1.0f / (std::max(e.decay, 1e-3f) * static_cast<float>(rate)))) {}
        float Next() {
            const float t = m_T;
            m_T += m_Dt;
            const float rise = t < m_E.attack ? 0.5f - 0.5f * std::cos(kPi * t / m_E.attack) : 1.0f;
            if (t >= m_E.attack) m_Excess *= m_Fall;
            float level = m_E.sustain + (1.0f - m_E.sustain) * m_Excess;
            if (t > m_Hold) {
                const float u = (t - m_Hold) / m_E.release;
                level *= u >= 1 ? 0.0f : 0.5f + 0.5f * std::cos(kPi * u);
            }
            return rise * level;
        }

    private:
        const Envelope& m_E;
        float m_Hold, m_Dt, m_Fall;
        float m_T = 0, m_Excess = 1;
    };
};

// A two-pole state-variable band-pass, for shaping noise into drums.
struct BandPass {
    float f, damp, low = 0, band = 0;
    BandPass(float centre, float q, int rate)
        : f(2.0f * std::sin(kPi * std::min(centre, 0.12f * static_cast<float>(rate)) / static_cast<float>(rate))),
          damp(1.0f / q) {}
    float Next(float x) {
        low += f * band;
        const float high = x - low - damp * band;
        band += f * high;
        return band;
    }
};

// The tune being made: two channels that wrap, so a note running past the end sounds at the start.
struct Loop {
    std::vector<float> l, r;
    int rate = 44100;

    size_t Size() const { return l.size(); }
    size_t At(double seconds) const {
        const auto i = static_cast<size_t>(std::max(0.0, seconds) * rate);
        return i % std::max<size_t>(Size(), 1);
    }
};

// Constant-power panning: -1 left, 0 centre, 1 right.
struct Pan {
    float left, right;
    explicit Pan(float p) {
        const float a = (std::clamp(p, -1.0f, 1.0f) + 1.0f) * kPi / 4.0f;
        left = std::cos(a);
        right = std::sin(a);
    }
};

// Writes `frames` samples made by `voice` (returning left and right) from `start` on, wrapping.
template <class Voice>
void Write(Loop& out, double start, size_t frames, Voice&& voice) {
    const size_t n = out.Size();
    if (n == 0) return;
    frames = std::min(frames, n);
    size_t i = out.At(start);
    for (size_t k = 0; k < frames; ++k) {
        const auto [vl, vr] = voice();
        out.l[i] += vl;
        out.r[i] += vr;
        if (++i == n) i = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// The band

enum class Instrument { Keys, Pluck, Pad, Bass, Flute, Marimba, Kick, Brush, Shaker };

struct Partial {
    float ratio, amp, decay;  // decay: seconds to shrink by e (0: follows the envelope alone)
};

// A note built of sine partials, each with a fall of its own (higher ones die sooner, as on a
// plucked or struck string), shaped by the note's envelope. With `detune` the right channel plays
// a little sharp and the left a little flat, which makes a held chord wide.
void Additive(Loop& out, double start, float hold, double freq, float amp, float pan, const Envelope& env,
              const std::vector<Partial>& partials, float detune = 0, float vibrato = 0) {
    const int rate = out.rate;
    const size_t frames = static_cast<size_t>((hold + env.release) * static_cast<float>(rate));
    const Pan p(pan);
    const SineTable& sine = Sine();
    struct Live {
        double ratio;
        float amp, fall, level;
        uint32_t left = 0, right = 0;
    };
    std::array<Live, 8> live{};
    size_t count = 0;
    const double nyquistGuard = 0.36 * rate;
    for (const Partial& q : partials) {
        if (count == live.size() || freq * q.ratio > nyquistGuard) continue;
        const float fall = q.decay > 0 ? std::exp(-1.0f / (q.decay * static_cast<float>(rate))) : 1.0f;
        live[count++] = {q.ratio, q.amp, fall, 1.0f};
    }
    if (count == 0) return;
    Envelope::Runner e(env, hold, rate);
    const double turnsPerSample = freq / rate * 4294967296.0;
    const bool wide = detune != 0;
    std::array<uint32_t, 8> stepL{}, stepR{};
    auto setSteps = [&](double wobble) {
        for (size_t k = 0; k < count; ++k) {
            stepL[k] = static_cast<uint32_t>(turnsPerSample * live[k].ratio * wobble / (1 + detune));
            stepR[k] = static_cast<uint32_t>(turnsPerSample * live[k].ratio * wobble * (1 + detune));
        }
    };
    setSteps(1);
    size_t k = 0;
    Write(out, start, frames, [&] {
        // Vibrato comes in after the note has settled, and is updated every 64 samples.
        if (vibrato != 0 && k % 64 == 0) {
            const double t = static_cast<double>(k) / rate;
            if (t > 0.2) setSteps(1 + vibrato * std::min(1.0, (t - 0.2) / 0.3) * sine(5.2 * t));
        }
        ++k;
        const float g = e.Next() * amp;
        float sl = 0, sr = 0;
        for (size_t i = 0; i < count; ++i) {
            Live& q = live[i];
            const float a = q.amp * q.level;
            sl += a * sine.At(q.left);
            q.left += stepL[i];
            if (wide) {
                sr += a * sine.At(q.right);
                q.right += stepR[i];
            }
            q.level *= q.fall;
        }
        if (!wide) sr = sl;
        return std::pair{g * sl * p.left, g * sr * p.right};
    });
}

// An electric piano: a sine whose phase is swung by another at the same pitch, by an amount that
// fades as the note rings (the bright strike mellows into a round tone).
void Keys(Loop& out, double start, float hold, double freq, float amp, float pan) {
    const int rate = out.rate;
    static const Envelope env{0.004f, 1.5f, 0.0f, 0.18f};
    const size_t frames = static_cast<size_t>((hold + env.release) * static_cast<float>(rate));
    const Pan p(pan);
    const SineTable& sine = Sine();
    Envelope::Runner e(env, hold, rate);
    const double step = freq / rate;
    const float fall = std::exp(-1.0f / (0.35f * static_cast<float>(rate)));
    float index = 1.4f;
    double phase = 0;
    Write(out, start, frames, [&] {
        const float g = e.Next() * amp;
        const float modulator = sine(phase);
        const float y = sine(phase + (index + 0.25f) * modulator / (2.0f * kPi));
        index *= fall;
        phase += step;
        return std::pair{g * y * p.left, g * y * p.right};
    });
}

// Drums from noise (shaped by a band-pass) or from a falling sine (the kick).
void Drum(Loop& out, Instrument kind, double start, float amp, float pan, uint32_t noiseSeed) {
    Rng rng{noiseSeed | 1u};
    const int rate = out.rate;
    const Pan p(pan);
    const SineTable& sine = Sine();
    if (kind == Instrument::Kick) {
        static const Envelope env{0.002f, 0.14f, 0.0f, 0.08f};
        Envelope::Runner e(env, 0.3f, rate);
        double phase = 0, t = 0;
        Write(out, start, static_cast<size_t>(0.38f * static_cast<float>(rate)), [&] {
            const double f = 48.0 + 70.0 * std::exp(-t / 0.03);
            const float y = e.Next() * amp * sine(phase);
            phase += f / rate;
            t += 1.0 / rate;
            return std::pair{y * p.left, y * p.right};
        });
        return;
    }
    const bool brush = kind == Instrument::Brush;
    const Envelope env = brush ? Envelope{0.004f, 0.09f, 0.0f, 0.1f} : Envelope{0.006f, 0.035f, 0.0f, 0.05f};
    const float length = brush ? 0.28f : 0.11f;
    BandPass band(brush ? 1900.0f : 5200.0f, brush ? 0.8f : 1.4f, rate);
    Envelope::Runner e(env, length - env.release, rate);
    Write(out, start, static_cast<size_t>(length * static_cast<float>(rate)), [&] {
        const float y = e.Next() * amp * band.Next(rng.Signed());
        return std::pair{y * p.left, y * p.right};
    });
}

// One note of the tune, as the composer writes it down before it is played.
struct NoteEvent {
    Instrument instrument;
    double start;  // seconds from the loop's start
    float hold;    // seconds until the key is let go
    float midi, velocity, pan;
    uint32_t noise;  // the drums' noise
};

void Play(Loop& out, const NoteEvent& n) {
    const Instrument kind = n.instrument;
    const double start = n.start;
    const float hold = n.hold, velocity = n.velocity, pan = n.pan;
    const float midi = n.midi;
    const double f = Hz(midi);
    switch (kind) {
        case Instrument::Keys: Keys(out, start, hold, f, 0.20f * velocity, pan); break;
        case Instrument::Pluck: {
            static const std::vector<Partial> string{
                {1, 1.0f, 1.3f}, {2, 0.45f, 0.7f}, {3, 0.25f, 0.45f}, {4, 0.14f, 0.3f}, {5, 0.08f, 0.2f}};
            static const Envelope env{0.003f, 30.0f, 1.0f, 0.12f};
            Additive(out, start, hold, f, 0.13f * velocity, pan, env, string);
            break;
        }
        case Instrument::Pad: {
            static const std::vector<Partial> strings{{1, 1.0f, 0}, {2, 0.3f, 0}, {3, 0.12f, 0}};
            static const Envelope env{0.7f, 3.0f, 0.75f, 1.0f};
            Additive(out, start, hold, f, 0.045f * velocity, pan, env, strings, 0.0035f);
            break;
        }
        case Instrument::Bass: {
            static const std::vector<Partial> bass{{1, 1.0f, 0}, {2, 0.35f, 0.5f}, {3, 0.12f, 0.3f}};
            static const Envelope env{0.008f, 0.7f, 0.45f, 0.07f};
            Additive(out, start, hold, f, 0.30f * velocity, pan, env, bass);
            break;
        }
        case Instrument::Flute: {
            static const std::vector<Partial> flute{{1, 1.0f, 0}, {2, 0.22f, 0}, {3, 0.07f, 0}};
            static const Envelope env{0.05f, 2.0f, 0.75f, 0.12f};
            Additive(out, start, hold, f, 0.16f * velocity, pan, env, flute, 0.0008f, 0.004f);
            break;
        }
        case Instrument::Marimba: {
            static const std::vector<Partial> bar{{1, 1.0f, 0.55f}, {4, 0.22f, 0.06f}};
            static const Envelope env{0.002f, 30.0f, 1.0f, 0.1f};
            Additive(out, start, hold, f, 0.22f * velocity, pan, env, bar);
            break;
        }
        case Instrument::Kick:
        case Instrument::Brush:
        case Instrument::Shaker: Drum(out, kind, start, velocity, pan, n.noise); break;
    }
}

// ---------------------------------------------------------------------------------------------
// The room: a small reverberator of eight damped combs and four all-passes a channel (the right
// channel's delays a little longer, for width).

class Room {
public:
    Room(int rate, float size, float damping) {
        static constexpr int kCombs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        static constexpr int kPasses[] = {556, 441, 341, 225};
        const double scale = rate / 44100.0;
        for (int side = 0; side < 2; ++side) {
            const int spread = side == 0 ? 0 : 23;
            for (int d : kCombs) m_Combs[side].push_back(Comb(static_cast<size_t>((d + spread) * scale)));
            for (int d : kPasses) m_Passes[side].push_back(Delay(static_cast<size_t>((d + spread) * scale)));
        }
        m_Feedback = size;
        m_Damp = damping;
    }

    std::pair<float, float> Next(float l, float r) {
        const float in = (l + r) * 0.015f;
        float out[2] = {0, 0};
        for (int side = 0; side < 2; ++side) {
            for (Comb& c : m_Combs[side]) {
                const float y = c.line[c.at];
                c.store = y * (1 - m_Damp) + c.store * m_Damp;
                c.line[c.at] = in + c.store * m_Feedback;
                if (++c.at == c.line.size()) c.at = 0;
                out[side] += y;
            }
            for (Delay& a : m_Passes[side]) {
                const float y = a.line[a.at];
                a.line[a.at] = out[side] + y * 0.5f;
                if (++a.at == a.line.size()) a.at = 0;
                out[side] = y - out[side];
            }
        }
        return {out[0], out[1]};
    }

private:
    struct Delay {
        explicit Delay(size_t n) : line(std::max<size_t>(n, 1), 0.0f) {}
        std::vector<float> line;
        size_t at = 0;
    };
    struct Comb : Delay {
        using Delay::Delay;
        float store = 0;
    };
    std::array<std::vector<Comb>, 2> m_Combs;
    std::array<std::vector<Delay>, 2> m_Passes;
    float m_Feedback = 0.84f, m_Damp = 0.2f;
};

// ---------------------------------------------------------------------------------------------
// The composer

enum Parts : unsigned {
    kPad = 1,
    kKeys = 2,
    kArp = 4,
    kBass = 8,
    kDrums = 16,
    kLead = 32,
    kShaker = 64,
};

struct Section {
    int bars;
    unsigned parts;
};

struct Song {
    std::string_view name;
    float bpm;
    int root;  // MIDI note of the key's tonic, in the octave of middle C
    bool minor;
    float swing;              // how late the off-beat eighths come, as a share of an eighth
    std::vector<int> chords;  // a scale degree (0 = tonic) a bar; the list repeats
    std::vector<Section> sections;
    Instrument lead;
    Instrument arp;
    uint32_t seed;
    // What every sample is scaled by, so that the loudest comes to about 0.8 (-2 dBFS). Known
    // before the tune is made, so its start can be played while the rest is made.
    float level;
};

const std::vector<Song>& Songs() {
    static const std::vector<Song> songs = {
        // Sunny and light: flute over electric piano, plucked strings and a soft shuffle.
        {"music_ingame_1",
         92,
         65,
         false,
         0.12f,
         {0, 5, 3, 4, 0, 5, 1, 4},
         {{8, kPad | kKeys | kBass | kShaker},
          {8, kPad | kKeys | kArp | kBass | kDrums | kLead | kShaker},
          {8, kKeys | kArp | kBass | kDrums | kLead | kShaker}},
         Instrument::Flute,
         Instrument::Pluck,
         0x5a17u,
         1.023f},
        // Sneaking about: marimba in a minor key over a walking bass, brushes and a low pad.
        {"music_ingame_2",
         84,
         57,
         true,
         0.08f,
         {0, 5, 2, 6, 0, 3, 6, 4},
         {{8, kPad | kBass | kArp | kShaker},
          {8, kPad | kBass | kArp | kDrums | kLead | kShaker},
          {8, kPad | kKeys | kBass | kDrums | kLead}},
         Instrument::Marimba,
         Instrument::Pluck,
         0x9e11u,
         0.900f},
        // On the move: a bright electric piano tune over a driving bass and drums.
        {"music_ingame_3",
         108,
         62,
         false,
         0.0f,
         {0, 6, 3, 0, 0, 6, 3, 4},
         {{8, kPad | kArp | kBass | kShaker},
          {8, kPad | kArp | kBass | kDrums | kLead | kShaker},
          {8, kKeys | kBass | kDrums | kLead | kShaker},
          {8, kPad | kArp | kBass | kDrums | kLead | kShaker}},
         Instrument::Keys,
         Instrument::Marimba,
         0x3c4du,
         1.010f},
    };
    return songs;
}

class Composer {
public:
    explicit Composer(const Song& song) : m_Song(song), m_Rng{song.seed | 1u} { m_Beat = 60.0 / song.bpm; }

    static double Length(const Song& song) {
        int bars = 0;
        for (const Section& s : song.sections) bars += s.bars;
        return bars * 4 * 60.0 / song.bpm;
    }

    std::vector<NoteEvent> Compose() {
        int bar = 0;
        for (size_t s = 0; s < m_Song.sections.size(); ++s) {
            const Section& section = m_Song.sections[s];
            MakeMelody(bar, section.bars, static_cast<int>(s));
            for (int b = 0; b < section.bars; ++b, ++bar) Bar(bar, section.parts, b == section.bars - 1);
        }
        return std::move(m_Notes);
    }

private:
    // The pitch of a scale degree (0 = the tonic at `root`, 7 an octave up, negative below).
    float Pitch(int degree, int octave = 0) const {
        static constexpr int kMajor[] = {0, 2, 4, 5, 7, 9, 11};
        static constexpr int kMinor[] = {0, 2, 3, 5, 7, 8, 10};
        const int oct = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
        const int step = degree - oct * 7;
        return static_cast<float>(m_Song.root + 12 * (oct + octave) + (m_Song.minor ? kMinor : kMajor)[step]);
    }
    int Chord(int bar) const { return m_Song.chords[static_cast<size_t>(bar) % m_Song.chords.size()]; }
    // Seconds from the start of the loop to eighth `e` of bar `bar`, swung.
    double Time(int bar, double eighth) const {
        double e = eighth;
        if (static_cast<int>(std::floor(eighth)) % 2 == 1) e += m_Song.swing;
        return (bar * 8 + e) * m_Beat / 2;
    }
    void Note(Instrument ins, int bar, double eighth, double eighths, float midi, float vel, float pan) {
        m_Notes.push_back(
            {ins, Time(bar, eighth), static_cast<float>(eighths * m_Beat / 2), midi, vel, pan, m_Rng.Next()});
    }

    void Bar(int bar, unsigned parts, bool lastOfSection) {
        const int c = Chord(bar);
        const int next = Chord(bar + 1);
        const float human = 0.04f;
        auto vel = [&](float v) { return v * (1.0f - human + 2 * human * m_Rng.Unit()); };
        if (parts & kPad)
            for (int d : {c, c + 2, c + 4}) Note(Instrument::Pad, bar, 0, 7.8, Pitch(d, -1), vel(0.9f), 0);
        if (parts & kKeys) {
            // Comping: the chord with its seventh, on the one and, syncopated, before the three.
            for (int d : {c, c + 2, c + 4, c + 6}) {
                Note(Instrument::Keys, bar, 0, 3, Pitch(d, -1), vel(0.55f), -0.3f);
                Note(Instrument::Keys, bar, 5, 2.5, Pitch(d, -1), vel(0.42f), -0.3f);
            }
        }
        if (parts & kArp) {
            static constexpr int kShape[] = {0, 1, 2, 3, 2, 1, 2, 1};
            const int tones[] = {c, c + 2, c + 4, c + 7};
            for (int e = 0; e < 8; ++e)
                Note(m_Song.arp, bar, e, 2.5, Pitch(tones[kShape[e]]), vel(e % 2 ? 0.38f : 0.5f), 0.35f);
        }
        if (parts & kBass) {
            Note(Instrument::Bass, bar, 0, 2.6, Pitch(c, -2), vel(0.95f), 0);
            Note(Instrument::Bass, bar, 3, 0.8, Pitch(c + 4, -2), vel(0.7f), 0);
            Note(Instrument::Bass, bar, 4, 1.8, Pitch(c, -2), vel(0.85f), 0);
            // Leading into the next bar's chord from a step away.
            const int approach = next + (next > c ? -1 : 1);
            Note(Instrument::Bass, bar, 7, 0.8, Pitch(approach, -2), vel(0.65f), 0);
        }
        if (parts & kDrums) {
            Note(Instrument::Kick, bar, 0, 1, 0, vel(0.34f), 0);
            Note(Instrument::Kick, bar, 4, 1, 0, vel(0.3f), 0);
            if (m_Rng.Unit() < 0.4f) Note(Instrument::Kick, bar, 5, 1, 0, vel(0.18f), 0);
            Note(Instrument::Brush, bar, 2, 1, 0, vel(0.085f), -0.1f);
            Note(Instrument::Brush, bar, 6, 1, 0, vel(lastOfSection ? 0.11f : 0.085f), -0.1f);
        }
        if (parts & kShaker)
            for (int e = 0; e < 8; ++e) Note(Instrument::Shaker, bar, e, 1, 0, vel(e % 2 ? 0.045f : 0.028f), 0.5f);
        if (parts & kLead)
            for (const MelodyNote& n : m_Melody)
                if (n.bar == bar) Note(m_Song.lead, bar, n.eighth, n.length, Pitch(n.degree), vel(n.velocity), 0.2f);
    }

    struct MelodyNote {
        int bar;
        double eighth, length;
        int degree;
        float velocity;
    };

    // A melody for a section: phrases of two bars in the pattern A A' B A'', where A' keeps A's
    // rhythm over the new chords and the last phrase comes home to the tonic.
    void MakeMelody(int firstBar, int bars, int sectionIndex) {
        static const std::vector<std::vector<std::pair<int, int>>> kRhythms = {
            {{0, 3}, {3, 1}, {4, 2}, {6, 2}, {8, 4}, {12, 4}},
            {{0, 2}, {2, 2}, {4, 1}, {5, 1}, {6, 2}, {8, 6}, {14, 2}},
            {{1, 1}, {2, 2}, {4, 2}, {6, 2}, {8, 3}, {11, 1}, {12, 4}},
            {{0, 4}, {4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 4}},
            {{0, 1}, {1, 1}, {2, 2}, {4, 4}, {8, 1}, {9, 1}, {10, 2}, {12, 4}},
        };
        m_Melody.erase(
            std::remove_if(m_Melody.begin(), m_Melody.end(), [&](const MelodyNote& n) { return n.bar < firstBar; }),
            m_Melody.end());
        const int a = m_Rng.Below(static_cast<int>(kRhythms.size()));
        const int b = (a + 1 + m_Rng.Below(static_cast<int>(kRhythms.size()) - 1)) % static_cast<int>(kRhythms.size());
        int degree = 7 + 2 * (sectionIndex % 2);
        for (int phrase = 0; phrase * 2 < bars; ++phrase) {
            const auto& rhythm = kRhythms[static_cast<size_t>(phrase % 4 == 2 ? b : a)];
            const bool home = phrase * 2 + 2 >= bars;
            for (size_t k = 0; k < rhythm.size(); ++k) {
                const auto [start, length] = rhythm[k];
                const int bar = firstBar + phrase * 2 + start / 8;
                if (bar >= firstBar + bars) break;
                const int c = Chord(bar);
                const bool strong = start % 4 == 0;
                const bool last = home && k + 1 == rhythm.size();
                if (last) {
                    degree = degree >= 10 ? 14 : 7;  // the tonic, in whichever octave is nearer
                } else if (strong) {
                    degree = NearestChordTone(degree + (m_Rng.Unit() < 0.5f ? -2 : 2), c);
                } else {
                    degree += m_Rng.Unit() < 0.5f ? -1 : 1;
                }
                degree = std::clamp(degree, 5, 15);
                // Now and then a breath instead of a note, never on the phrase's last note.
                if (!last && !strong && m_Rng.Unit() < 0.12f) continue;
                m_Melody.push_back({bar, static_cast<double>(start % 8), length * 0.92, degree, strong ? 0.8f : 0.65f});
            }
        }
    }

    static int NearestChordTone(int degree, int chord) {
        int best = degree, bestDistance = 99;
        for (int octave = 0; octave <= 2; ++octave)
            for (int d : {chord, chord + 2, chord + 4}) {
                const int candidate = d + 7 * octave;
                const int distance = std::abs(candidate - degree);
                if (distance < bestDistance) best = candidate, bestDistance = distance;
            }
        return best;
    }

    const Song& m_Song;
    Rng m_Rng;
    std::vector<NoteEvent> m_Notes;
    double m_Beat = 0.6;
    std::vector<MelodyNote> m_Melody;
};

const Song& SongNamed(std::string_view name) {
    const std::vector<Song>& songs = Songs();
    for (const Song& s : songs)
        if (s.name == name) return s;
    return songs[NameHash(name) % songs.size()];
}

}  // namespace

// The work of making a tune, in the order it is done, so that it can be played from its start
// while the rest is still being made:
//   1. the notes heard in the loop's last seconds, and those that ring on past its end into its
//      start, are played into the dry loop first;
//   2. the room hears those last seconds (so the echo at the start is the one the end leaves and
//      the loop point cannot be heard);
//   3. block by block from the start: every note that starts before the block's end is played,
//      then the block gets its echo and its level and is handed over, never to change again.
// The level is the tune's own (Song::level), known before any of it is made.
struct TuneMaker::Work {
    Loop loop;
    std::vector<NoteEvent> notes;  // by start
    std::vector<size_t> first;     // the notes of step 1, in order
    std::vector<bool> played;
    size_t nextFirst = 0, nextNote = 0;
    std::unique_ptr<Room> room;
    size_t primed = 0, echoed = 0;
    float level = 1;
    bool done = false;
    size_t frames = 0;
    std::vector<float> result;    // interleaved, its whole length once the first block is made
    std::atomic<size_t> made{0};  // frames of `result` from its start that are final

    static constexpr float kWet = 0.9f;
    static constexpr double kPrime = 4.0;  // seconds of the end the room hears first
    static constexpr double kRing = 1.2;   // seconds a note may sound past its hold (the releases)

    size_t StartFrame(const NoteEvent& e) const { return static_cast<size_t>(std::max(0.0, e.start) * loop.rate); }

    void Begin(std::vector<NoteEvent> composed) {
        notes = std::move(composed);
        std::stable_sort(notes.begin(), notes.end(),
                         [](const NoteEvent& a, const NoteEvent& b) { return a.start < b.start; });
        played.assign(notes.size(), false);
        const size_t n = loop.Size();
        const double end = static_cast<double>(n) / loop.rate;
        for (size_t i = 0; i < notes.size(); ++i)
            if (notes[i].start + notes[i].hold + kRing > end - kPrime) first.push_back(i);
        frames = n;
    }

    // At most about `work` samples' worth of work; true once the tune is made.
    bool Step(size_t work) {
        auto play = [&](size_t i) {
            const NoteEvent& e = notes[i];
            Play(loop, e);
            played[i] = true;
            work -= std::min(work, static_cast<size_t>((e.hold + 0.2) * loop.rate));
        };
        const size_t n = loop.Size();
        while (work > 0 && nextFirst < first.size()) play(first[nextFirst++]);
        if (nextFirst < first.size()) return false;
        if (!room) {
            room = std::make_unique<Room>(loop.rate, 0.86f, 0.25f);
            primed = n - std::min(n, static_cast<size_t>(kPrime * loop.rate));
        }
        for (; primed < n && work > 0; ++primed, --work) room->Next(loop.l[primed], loop.r[primed]);
        if (primed < n) return false;
        if (result.empty()) result.assign(n * 2, 0.0f);
        const size_t block = static_cast<size_t>(loop.rate / 4);
        while (work > 0 && echoed < n) {
            const size_t to = std::min(n, echoed + block);
            // A note not played yet starts at or after `to` and does not wrap: nothing before
            // `to` changes any more but for the echo.
            for (; work > 0 && nextNote < notes.size() && StartFrame(notes[nextNote]) < to; ++nextNote)
                if (!played[nextNote]) play(nextNote);
            if (nextNote < notes.size() && StartFrame(notes[nextNote]) < to) return false;
            for (; echoed < to && work > 0; ++echoed, --work) {
                const auto [el, er] = room->Next(loop.l[echoed], loop.r[echoed]);
                result[2 * echoed] = (loop.l[echoed] + kWet * el) * level;
                result[2 * echoed + 1] = (loop.r[echoed] + kWet * er) * level;
            }
            made.store(echoed, std::memory_order_release);
        }
        if (echoed < n) return false;
        loop = {};
        notes = {};
        room.reset();
        done = true;
        return true;
    }
};

TuneMaker::TuneMaker(std::string_view name, int sampleRate) : m(std::make_unique<Work>()) {
    const Song& song = SongNamed(name);
    m->loop.rate = sampleRate > 0 ? sampleRate : 44100;
    m->level = song.level;
    const auto frames = static_cast<size_t>(Composer::Length(song) * m->loop.rate);
    m->loop.l.assign(frames, 0.0f);
    m->loop.r.assign(frames, 0.0f);
    m->Begin(Composer(song).Compose());
}

TuneMaker::~TuneMaker() = default;

bool TuneMaker::Step(double budgetSeconds) {
    if (m->done) return true;
    // About 20 million samples' worth of work a second on a desktop; the budget only needs to be
    // roughly kept.
    const auto frames = static_cast<size_t>(std::max(1.0, budgetSeconds * 2.0e7));
    return m->Step(frames);
}

bool TuneMaker::Done() const { return m->done; }

size_t TuneMaker::Frames() const { return m->frames; }

size_t TuneMaker::MadeFrames() const { return m->made.load(std::memory_order_acquire); }

const float* TuneMaker::Samples() const { return m->result.data(); }

std::vector<float> TuneMaker::Take() { return std::move(m->result); }

const std::vector<std::string_view>& TuneNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> v;
        for (const Song& s : Songs()) v.push_back(s.name);
        return v;
    }();
    return names;
}

std::vector<float> ComposeTune(std::string_view name, int sampleRate) {
    TuneMaker maker(name, sampleRate);
    while (!maker.Step(3600)) {
    }
    return maker.Take();
}

}  // namespace zq::audio
