// The background tunes and the effects, as numbers: a tune is long, stereo, loops without a seam
// and never clips; an effect starts and ends at silence; the same name always sounds the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/ClipSynth.h"
#include "engine/audio/Music.h"

namespace {

constexpr int kRate = 44100;

struct Channel {
    std::vector<float> s;
    float MaxJump() const {
        float m = 0;
        for (size_t i = 1; i < s.size(); ++i) m = std::max(m, std::fabs(s[i] - s[i - 1]));
        return m;
    }
    double Rms(size_t from, size_t count) const {
        double sum = 0;
        for (size_t i = from; i < from + count; ++i) sum += static_cast<double>(s[i]) * s[i];
        return std::sqrt(sum / static_cast<double>(count));
    }
};

std::vector<Channel> Split(const std::vector<float>& interleaved) {
    std::vector<Channel> c(2);
    for (size_t i = 0; i + 1 < interleaved.size(); i += 2) {
        c[0].s.push_back(interleaved[i]);
        c[1].s.push_back(interleaved[i + 1]);
    }
    return c;
}

double Db(double x) { return 20 * std::log10(std::max(x, 1e-9)); }

TEST(MusicTest, EveryTuneIsALongStereoLoopWithoutSeamClipOrGap) {
    ASSERT_GE(zq::audio::TuneNames().size(), 3u);
    for (std::string_view name : zq::audio::TuneNames()) {
        SCOPED_TRACE(std::string(name));
        const std::vector<Channel> ch = Split(zq::audio::ComposeTune(name, kRate));
        const size_t n = ch[0].s.size();
        EXPECT_GE(n, static_cast<size_t>(60 * kRate)) << "a minute or more";

        double dot = 0, ll = 0, rr = 0;
        for (size_t i = 0; i < n; ++i) {
            dot += ch[0].s[i] * ch[1].s[i];
            ll += ch[0].s[i] * ch[0].s[i];
            rr += ch[1].s[i] * ch[1].s[i];
        }
        EXPECT_LT(dot / std::sqrt(ll * rr), 0.95) << "the two channels differ";

        for (const Channel& c : ch) {
            float peak = 0;
            for (float v : c.s) peak = std::max(peak, std::fabs(v));
            EXPECT_LT(Db(peak), -1.0);
            // The step from the last sample back to the first is no bigger than the tune's own.
            const float seam = std::fabs(c.s.front() - c.s.back());
            EXPECT_LE(seam, c.MaxJump());
            // Nor does the loudness change there: the last and first tenths of a second match.
            const size_t tenth = kRate / 10;
            EXPECT_NEAR(Db(c.Rms(n - tenth, tenth)), Db(c.Rms(0, tenth)), 6.0);
            // No gap anywhere: every tenth of a second has sound in it.
            for (size_t at = 0; at + tenth <= n; at += tenth) ASSERT_GT(Db(c.Rms(at, tenth)), -45.0) << "at " << at;
        }
    }
}

TEST(MusicTest, NamesPickTunesAndTheSameNameSoundsTheSame) {
    const auto& names = zq::audio::TuneNames();
    const std::vector<float> a = zq::audio::ComposeTune(names[0], 8000);
    const std::vector<float> b = zq::audio::ComposeTune(names[1], 8000);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, zq::audio::ComposeTune(names[0], 8000));

    // Made a little at a time, a tune comes out the same as made at once.
    zq::audio::TuneMaker maker(names[0], 8000);
    int steps = 0;
    while (!maker.Step(0.001)) ++steps;
    EXPECT_GT(steps, 10);
    EXPECT_EQ(maker.Take(), a);
}

// A tune can be played from its start while the rest is made: what is handed over as made never
// changes afterwards, the start comes after a small part of the work, and the level it is made
// at beforehand keeps the loudest sample below -1 dBFS at the rates devices ask for.
TEST(MusicTest, ATuneIsMadeFromItsStartOnAndWhatIsMadeStaysAsItIs) {
    for (std::string_view name : zq::audio::TuneNames())
        for (int rate : {44100, 48000}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(rate));
            zq::audio::TuneMaker maker(name, rate);
            const size_t frames = maker.Frames();
            ASSERT_GT(frames, static_cast<size_t>(60 * rate));
            EXPECT_EQ(maker.MadeFrames(), 0u);
            std::vector<std::pair<size_t, std::vector<float>>> seen;  // what was made, as it was
            int steps = 0, firstSound = -1;
            size_t made = 0;
            while (!maker.Step(0.002)) {
                ++steps;
                ASSERT_GE(maker.MadeFrames(), made) << "what is made only grows";
                made = maker.MadeFrames();
                if (made > 0 && firstSound < 0) firstSound = steps;
                if (made > 0 && seen.size() < 8 && (seen.empty() || made > seen.back().first + rate))
                    seen.emplace_back(made, std::vector<float>(maker.Samples(), maker.Samples() + 2 * made));
            }
            EXPECT_EQ(maker.MadeFrames(), frames);
            ASSERT_GT(firstSound, 0);
            EXPECT_LT(firstSound * 4, steps) << "the start is playable within a quarter of the work";
            const std::vector<float> tune = maker.Take();
            ASSERT_EQ(tune.size(), 2 * frames);
            ASSERT_GE(seen.size(), 3u);
            for (const auto& [count, samples] : seen)
                EXPECT_TRUE(std::equal(samples.begin(), samples.end(), tune.begin())) << "made as far as " << count;
            float peak = 0;
            for (float v : tune) peak = std::max(peak, std::fabs(v));
            EXPECT_LT(Db(peak), -1.0);
            EXPECT_GT(Db(peak), -4.0) << "not much softer than the others";
        }
}

TEST(MusicTest, EffectsStartAndEndInSilence) {
    for (const char* clip : {"fx_button_click", "fx_win", "fx_lose", "fx_smoke", "fx_pop", "fx_other"}) {
        SCOPED_TRACE(clip);
        const zq::audio::SynthClip c = zq::audio::Synthesize(clip, kRate);
        ASSERT_EQ(c.channels, 1);
        ASSERT_GT(c.samples.size(), 100u);
        EXPECT_LT(std::fabs(c.samples.front()), 0.01f);
        EXPECT_LT(std::fabs(c.samples.back()), 0.01f);
    }
    const zq::audio::SynthClip music = zq::audio::Synthesize("music_ingame_1", 8000);
    EXPECT_EQ(music.channels, 2);
    EXPECT_TRUE(music.music);
}

// The tunes as a fingerprint: the loudness of each of their first eight seconds, as the desktop
// makes them. The browser build runs this test too, so the page is known to play the same tunes.
TEST(MusicTest, EveryBuildMakesTheSameTunes) {
    const std::vector<std::vector<double>> expected = {
        {-17.21, -18.28, -15.60, -15.41, -16.14, -15.21, -17.19, -17.25},
        {-16.13, -17.38, -19.95, -21.69, -20.22, -20.47, -18.74, -18.70},
        {-16.25, -18.03, -15.50, -16.60, -18.30, -17.96, -18.32, -16.70},
    };
    const auto& names = zq::audio::TuneNames();
    ASSERT_EQ(names.size(), expected.size());
    for (size_t t = 0; t < names.size(); ++t) {
        SCOPED_TRACE(std::string(names[t]));
        const std::vector<Channel> ch = Split(zq::audio::ComposeTune(names[t], kRate));
        for (size_t second = 0; second < expected[t].size(); ++second)
            EXPECT_NEAR(Db(ch[0].Rms(second * kRate, kRate)), expected[t][second], 0.05) << "second " << second;
    }
}

}  // namespace
