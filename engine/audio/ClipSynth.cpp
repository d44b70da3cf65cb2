/*
 * Builds a clip's samples from its name alone. Names that begin with "music" go to ComposeTune;
 * for the others, words found in the name pick a recipe that mixes tones and noise into one
 * Buffer. In a recipe the buffer must be sized first, since samples outside it are dropped, and
 * normalised last, so the amplitudes before that matter only relative to each other. The random
 * generator is seeded anew on each call from a hash of the name.
 */
#include "engine/audio/ClipSynth.h"

#include "engine/audio/Music.h"
#include "engine/audio/SynthRandom.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

namespace zq::audio {

namespace {

constexpr float kTau = 6.28318530718f;

// The order matters: Table uses these values as indices into its array of waves.
enum class Wave { Sine, Triangle, Soft };

using Rng = SynthRng;

// Equal-tempered pitch from a note number: 69 gives 440 Hz, and 12 more, 81, gives 880 Hz.
float Midi(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// One period of each wave, looked up by phase (turns, 0..1): the music has thousands of notes and
// a sine or tanh per sample would make it slow to prepare.
constexpr int kTable = 2048;

// The tables are filled once, on the first call, and shared by all later notes.
const std::vector<float>& Table(Wave w) {
    static const std::array<std::vector<float>, 3> tables = [] {
        std::array<std::vector<float>, 3> t;
        for (auto& v : t) v.resize(kTable);
        for (int i = 0; i < kTable; ++i) {
            const float ph = static_cast<float>(i) / kTable;
            t[0][i] = std::sin(kTau * ph);
            // Starts at its peak, unlike the two sine-based waves: 1 at phase 0, 0 at a quarter,
            // -1 at a half.
            t[1][i] = 4.0f * std::fabs(ph - 0.5f) - 1.0f;
            // tanh flattens the tops of the sine for a fuller tone; the result stays within about
            // 0.79 either way.
            t[2][i] = std::tanh(2.5f * std::sin(kTau * ph)) * 0.8f;
        }
        return t;
    }();
    return tables[static_cast<size_t>(w)];
}

struct Buffer {
    std::vector<float> s;
    int rate;
    bool wrap = false;  // notes running past the end continue at the start (loops)

    // Adds to what is there, so that overlapping notes mix. Without wrap a sample past the end is
    // dropped; with it, index 1003 in a buffer of 1000 lands on 3.
    void Add(size_t i, float v) {
        if (i < s.size()) s[i] += v;
        else if (wrap && !s.empty()) s[i % s.size()] += v;
    }

    // A note with a short attack and an exponential-ish release; `glide` bends the pitch by that
    // many semitones over the note.
    void Tone(float start, float dur, float freq, float amp, Wave w, float attack = 0.01f, float release = 0.08f,
              float glide = 0, float vibrato = 0) {
        const std::vector<float>& table = Table(w);
        const float fr = static_cast<float>(rate);
        const size_t i0 = static_cast<size_t>(start * fr);
        const size_t n = static_cast<size_t>((dur + release) * fr);
        // A per-sample factor derived from the rate, so the fade is the same at any rate: about
        // 0.30 of the level is left after one second.
        const float decay = std::exp(-1.2f / fr);
        const float vibStep = kTau * 5.5f / fr;
        float phase = 0, fade = 1, wobble = 1;
        for (size_t k = 0; k < n; ++k) {
            const float t = static_cast<float>(k) / fr;
            float env = t < attack ? t / attack : 1.0f;
            // Past dur the level falls in a straight line and reaches zero at dur + release, where
            // the loop ends, so the note does not stop with a click.
            if (t > dur) env *= std::max(0.0f, 1.0f - (t - dur) / release);
            fade *= decay;
            float f = freq;
            // The bend is complete at dur and held through the release: 660 Hz with a glide of 12
            // reaches 1320 Hz. The lower bound on dur avoids dividing by zero.
            if (glide != 0) f *= std::pow(2.0f, glide * std::min(t / std::max(dur, 1e-3f), 1.0f) / 12.0f);
            if (vibrato != 0) {
                // Renewed only every 64 samples, to spare a sine per sample; the wobble is slow
                // enough for that.
                if (k % 64 == 0) wobble = 1.0f + vibrato * std::sin(vibStep * static_cast<float>(k));
                f *= wobble;
            }
            phase += f / fr;
            // Keeping the phase within one turn holds the table index in range and keeps float
            // precision over long notes.
            phase -= std::floor(phase);
            // The mask works as a wrap only while kTable is a power of two.
            Add(i0 + k, amp * env * fade * table[static_cast<size_t>(phase * kTable) & (kTable - 1)]);
        }
    }

    void Noise(float start, float dur, float amp, Rng& rng, float brightness = 1.0f, float attack = 0.002f) {
        const size_t i0 = static_cast<size_t>(start * static_cast<float>(rate));
        const size_t n = static_cast<size_t>(dur * static_cast<float>(rate));
        float low = 0, prev = 0;
        for (size_t k = 0; k < n; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(rate);
            const float env = std::min(1.0f, t / attack) * (1.0f - t / dur);
            const float x = rng.Signed();
            // Moves 15% of the way towards each new random value, which smooths the noise into a
            // rumble; x - prev below does the opposite and favours fast changes.
            low += (x - low) * 0.15f;
            // brightness 1: mostly the high part of the noise; 0: mostly the low rumble.
            const float v = brightness * (x - prev) * 0.5f + (1 - brightness) * low;
            prev = x;
            // The envelope is squared, so the sound swells in and dies away more gently than along
            // straight lines.
            Add(i0 + k, amp * env * env * v);
        }
    }

    void Kick(float start, float amp) {
        const size_t i0 = static_cast<size_t>(start * static_cast<float>(rate));
        const size_t n = static_cast<size_t>(0.18f * static_cast<float>(rate));
        float phase = 0;
        for (size_t k = 0; k < n; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(rate);
            const float f = 45.0f + 90.0f * std::exp(-t * 30.0f);
            phase += kTau * f / static_cast<float>(rate);
            Add(i0 + k, amp * std::exp(-t * 18.0f) * std::sin(phase));
        }
    }

    // Scales so that the loudest sample is exactly `peak`: a maximum of 0.2 with peak 0.6
    // multiplies everything by 3. A silent buffer is left alone, as there is nothing to divide by.
    void Normalise(float peak) {
        float m = 0;
        for (float v : s) m = std::max(m, std::fabs(v));
        if (m > 0)
            for (float& v : s) v *= peak / m;
    }
};

bool Has(std::string_view name, std::string_view word) { return name.find(word) != std::string_view::npos; }

}  // namespace

// Only the start of the name counts, and case matters: "music_win" is a tune, "win_music" is not.
bool TakesLong(std::string_view clip) { return clip.rfind("music", 0) == 0; }

// A rate of 0 or less falls back to 44100. The branches are tried in order and the first match
// wins, so a name with both "button" and "pass" gets the click.
SynthClip Synthesize(std::string_view clip, int sampleRate) {
    SynthClip out;
    out.sampleRate = sampleRate > 0 ? sampleRate : 44100;
    Buffer b{{}, out.sampleRate};
    const uint32_t seed = NameHash(clip);
    // Setting the lowest bit keeps the generator's seed from being zero.
    Rng rng{seed | 1u};
    auto length = [&](float seconds) { b.s.assign(static_cast<size_t>(seconds * static_cast<float>(b.rate)), 0.0f); };

    if (TakesLong(clip)) {
        out.samples = ComposeTune(clip, out.sampleRate);
        out.channels = 2;
        out.music = true;
        return out;
    }
    if (Has(clip, "click") || Has(clip, "button") || Has(clip, "tap")) {
        // A soft wooden tick: a falling tone and a breath of dull noise, both eased in.
        length(0.09f);
        // Bends down 5 semitones, from 1180 Hz to about 884 Hz, within 15 ms.
        b.Tone(0, 0.015f, 1180, 0.5f, Wave::Sine, 0.0015f, 0.05f, -5);
        b.Noise(0, 0.02f, 0.12f, rng, 0.0f, 0.002f);
        b.Normalise(0.6f);
    } else if (Has(clip, "win") || Has(clip, "pass") || Has(clip, "right") || Has(clip, "correct")) {
        length(1.3f);
        // A rising major chord, one note every 0.09 s, then all four together at 0.38 s. That
        // chord ends at 0.38 + 0.5 + 0.35 = 1.23 s, inside the 1.3 s buffer.
        const int notes[] = {72, 76, 79, 84};
        for (int i = 0; i < 4; ++i)
            b.Tone(0.09f * static_cast<float>(i), 0.12f, Midi(static_cast<float>(notes[i])), 0.3f, Wave::Soft, 0.004f,
                   0.1f);
        for (int n : {72, 76, 79, 84})
            b.Tone(0.38f, 0.5f, Midi(static_cast<float>(n)), 0.16f, Wave::Triangle, 0.01f, 0.35f, 0, 0.005f);
        b.Normalise(0.75f);
    } else if (Has(clip, "lose") || Has(clip, "fail") || Has(clip, "wrong")) {
        length(1.2f);
        // The same kind of chord falling; only the last note also sags, by a semitone and a half.
        const int notes[] = {67, 64, 60};
        for (int i = 0; i < 3; ++i)
            b.Tone(0.2f * static_cast<float>(i), 0.2f, Midi(static_cast<float>(notes[i])), 0.3f, Wave::Soft, 0.01f,
                   0.15f, i == 2 ? -1.5f : 0);
        b.Normalise(0.7f);
    } else if (Has(clip, "smoke") || Has(clip, "whoosh") || Has(clip, "wind")) {
        length(0.7f);
        // The long attack makes the mostly low noise swell for a quarter of a second before it
        // fades.
        b.Noise(0, 0.7f, 0.6f, rng, 0.25f, 0.25f);
        b.Normalise(0.5f);
    } else if (Has(clip, "spark") || Has(clip, "pop") || Has(clip, "jump")) {
        length(0.25f);
        b.Tone(0, 0.08f, 660, 0.4f, Wave::Sine, 0.002f, 0.1f, 12);
        b.Normalise(0.6f);
    } else {
        length(0.5f);
        // Unmatched names get two notes picked by their hash: a seed of 16 gives base 64 + 4 = 68,
        // and as bit 4 is set, a second note 5 semitones up, at 73.
        const float base = 64.0f + static_cast<float>(seed % 12);
        b.Tone(0, 0.1f, Midi(base), 0.3f, Wave::Triangle, 0.003f, 0.15f);
        b.Tone(0.11f, 0.16f, Midi(base + ((seed >> 4) % 2 ? 5.0f : 7.0f)), 0.3f, Wave::Triangle, 0.003f, 0.2f);
        b.Normalise(0.55f);
    }
    out.samples = std::move(b.s);
    return out;
}

}  // namespace zq::audio
