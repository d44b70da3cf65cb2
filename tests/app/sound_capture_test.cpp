// What a player hears: the window's sound written to a file by SDL's disk audio driver (in real
// time, as a sound card would take it), then read as numbers. Level 1 played through to its win:
// the music from the first sound on, no clicks, no clipping, the music at a steady loudness; the
// stored switches silence what they name; the game's seed picks the tune.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using zqtest::RunZavo;
using zqtest::TempDir;

constexpr int kRate = 44100;  // what the game asks of the device, which the disk driver takes as is

struct Capture {
    std::vector<float> left, right;
    std::string trace;
};

// The capture runs in real time, as a sound card takes it; a sanitizer build of the game cannot
// keep that pace on a small machine, so it listens only to the game built as players get it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kRealTimeCapture = false;
#else
constexpr bool kRealTimeCapture = true;
#endif

// The window played with `args` for at most `seconds` of device time; the data folder `data`
// may hold stored settings already. A run cut short by `seconds` ends with status 1 (the level
// undecided); one that got to its end, with 0.
Capture Listen(const fs::path& data, const std::string& args, double seconds, int status = 0) {
    const fs::path raw = data / "sound.raw", trace = data / "trace.jsonl";
    const zqtest::ZavoRun run = RunZavo(
        args + " --data-dir " + data.string() + " --trace " + trace.string() + " --seconds " + std::to_string(seconds),
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + raw.string());
    EXPECT_EQ(run.status, status) << run.output;
    Capture c;
    c.trace = zqtest::ReadFile(trace);
    std::ifstream in(raw, std::ios::binary);
    float frame[2];
    while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) {
        c.left.push_back(frame[0]);
        c.right.push_back(frame[1]);
    }
    return c;
}

// Stores settings in a new data folder, as a player's earlier game would have.
void Store(const fs::path& data, const std::vector<std::pair<std::string, int>>& settings) {
    std::string script;
    for (const auto& [key, value] : settings) script += "store " + key + " " + std::to_string(value) + "\n";
    script += "wait 0.1\n";
    const fs::path file = data.parent_path() / (data.filename().string() + ".script");
    zqtest::WriteFile(file, script);
    const zqtest::ZavoRun run = RunZavo("--headless --script " + file.string() + " --data-dir " + data.string());
    ASSERT_EQ(run.status, 0) << run.output;
}

double Db(double x) { return 20 * std::log10(std::max(x, 1e-9)); }

double Rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(std::max<size_t>(to - from, 1)));
}

// The share of samples that carry any sound.
double Sounding(const std::vector<float>& s) {
    size_t n = 0;
    for (float v : s) n += std::fabs(v) > 1e-4f;
    return s.empty() ? 0 : static_cast<double>(n) / static_cast<double>(s.size());
}

TEST(SoundCaptureTest, LevelOneToItsWinHasNoClickNoClippingAndSteadyMusic) {
    if (!kRealTimeCapture) GTEST_SKIP() << "a sanitizer build cannot keep a sound card's pace";
    TempDir dir;
    const Capture c = Listen(dir.Path(), "--autoplay right --levels 1-1 --seed 3", 60);
    ASSERT_NE(c.trace.find("\"clip\":\"fx_win\""), std::string::npos) << "the win is heard";
    ASSERT_NE(c.trace.find("\"clip\":\"fx_button_click\""), std::string::npos) << "the buttons click";
    ASSERT_GT(c.left.size(), static_cast<size_t>(30 * kRate)) << "half a minute at least was heard";

    for (const std::vector<float>* ch : {&c.left, &c.right}) {
        float peak = 0, jump = 0;
        size_t clicks = 0;
        for (size_t i = 1; i < ch->size(); ++i) {
            peak = std::max(peak, std::fabs((*ch)[i]));
            const float d = std::fabs((*ch)[i] - (*ch)[i - 1]);
            jump = std::max(jump, d);
            clicks += d > 0.08f;
        }
        EXPECT_LT(Db(peak), -1.0) << "peak";
        EXPECT_EQ(clicks, 0u) << "sample-to-sample jumps past 0.08 (largest " << jump << ")";
    }

    // The music from its first seconds on: every second that sounds between -32 and -14 dBFS, the
    // softest and loudest within 12 dB of each other. A rewarded video pauses the music while it
    // plays: those seconds are silent, as a player hears them. Were the tune late (it takes a
    // moment to make, on a busy machine more than a second), the first button's click would sound
    // before it: the music starts where a whole second sounds without a break (every tenth of it),
    // as no click does. Found as the first loud second instead, the click, the silence after it and the
    // tune's first notes made one second that read as a dip in the music.
    const size_t tenth = kRate / 10;
    size_t first = c.left.size(), unbroken = 0;
    for (size_t at = 0; at + tenth <= c.left.size() && first == c.left.size(); at += tenth) {
        unbroken = Db(Rms(c.left, at, at + tenth)) > -45 ? unbroken + 1 : 0;
        if (unbroken == 10) first = at + tenth - kRate;
    }
    ASSERT_LT(first + 10 * kRate, c.left.size()) << "ten seconds of music at least";
    // The tune is ready when the level opens, before the player's first tap: the first thing
    // heard is the music (the tap's click sounds over it), not a click and then silence.
    const size_t firstSound = static_cast<size_t>(
        std::find_if(c.left.begin(), c.left.end(), [](float v) { return std::fabs(v) > 1e-4f; }) - c.left.begin());
    EXPECT_LE(first, firstSound + 2 * tenth)
        << "the music began " << (double(first) - double(firstSound)) / kRate << " s after the first sound";
    double softest = 200, loudest = -200;
    for (size_t at = first + kRate; at + kRate <= std::min(c.left.size(), first + 40 * kRate); at += kRate) {
        const double db = Db(Rms(c.left, at, at + kRate));
        if (db < -60) continue;
        softest = std::min(softest, db);
        loudest = std::max(loudest, db);
    }
    EXPECT_GT(softest, -32.0);
    EXPECT_LT(loudest, -14.0);
    EXPECT_LT(loudest - softest, 12.0);
    // And it is stereo.
    double dot = 0, ll = 0, rr = 0;
    for (size_t i = first; i < c.left.size(); ++i) {
        dot += c.left[i] * c.right[i];
        ll += c.left[i] * c.left[i];
        rr += c.right[i] * c.right[i];
    }
    EXPECT_LT(dot / std::sqrt(ll * rr), 0.97);
}

TEST(SoundCaptureTest, TheSwitchesSilenceWhatTheyName) {
    if (!kRealTimeCapture) GTEST_SKIP() << "a sanitizer build cannot keep a sound card's pace";
    // Music off: only the clicks of the buttons sound, in short bursts.
    {
        TempDir dir;
        const fs::path data = dir.Path() / "data";
        Store(data, {{"key_music", 0}});
        const Capture c = Listen(data, "--autoplay right --levels 1-1 --seed 3", 12, 1);
        ASSERT_GT(c.left.size(), static_cast<size_t>(5 * kRate));
        EXPECT_GT(Sounding(c.left), 0.0) << "the clicks";
        EXPECT_LT(Sounding(c.left), 0.05) << "no music";
    }
    // Both off: nothing at all.
    {
        TempDir dir;
        const fs::path data = dir.Path() / "data";
        Store(data, {{"key_music", 0}, {"key_sound", 0}});
        const Capture c = Listen(data, "--autoplay right --levels 1-1 --seed 3", 12, 1);
        ASSERT_GT(c.left.size(), static_cast<size_t>(5 * kRate));
        EXPECT_EQ(Sounding(c.left) + Sounding(c.right), 0.0);
        EXPECT_EQ(c.trace.find("\"op\":\"oneshot\""), std::string::npos);
    }
}

TEST(SoundCaptureTest, SoundOffPlaysNoEffectAndTheSeedPicksTheTune) {
    TempDir dir;
    const fs::path data = dir.Path() / "quiet";
    Store(data, {{"key_sound", 0}});
    const fs::path trace = dir.Path() / "quiet.jsonl";
    ASSERT_EQ(
        RunZavo("--headless --autoplay right --levels 1-1 --data-dir " + data.string() + " --trace " + trace.string())
            .status,
        0);
    const std::string quiet = zqtest::ReadFile(trace);
    EXPECT_EQ(quiet.find("\"op\":\"oneshot\""), std::string::npos) << "no click, no win effect";
    EXPECT_NE(quiet.find("\"op\":\"play\""), std::string::npos) << "the music still plays";

    std::set<std::string> tunes;
    for (int seed = 1; seed <= 8; ++seed) {
        const fs::path t = dir.Path() / ("seed" + std::to_string(seed) + ".jsonl");
        ASSERT_EQ(RunZavo("--headless --autoplay right --levels 1-1 --seed " + std::to_string(seed) + " --data-dir " +
                          (dir.Path() / ("d" + std::to_string(seed))).string() + " --trace " + t.string())
                      .status,
                  0);
        std::istringstream lines(zqtest::ReadFile(t));
        for (std::string line; std::getline(lines, line);) {
            const size_t at = line.find("\"clip\":\"music_");
            if (at != std::string::npos && line.find("\"op\":\"play\"") != std::string::npos)
                tunes.insert(line.substr(at, line.find('"', at + 8) - at));
        }
    }
    EXPECT_GE(tunes.size(), 2u) << "different seeds, different tunes";
}

}  // namespace
