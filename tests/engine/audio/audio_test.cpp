/*
 * Drives audio sources and one-shots through a real engine whose audio device is a recorder, so
 * nothing has to sound. A test makes a source on a scene object, calls it and lets time pass with
 * fx.Run, then compares two records: the calls the device received, and the "sound" entries in the
 * engine's trace. The last test needs its own engine, because it checks a file that is read at
 * start.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneObject.h"
#include "tests/support/TestSupport.h"

using namespace zq;

namespace {

// Writes down what a device would have been asked to do.
struct FakeBackend : AudioBackend {
    // Not owned: the list must outlive the backend, which the engine holds.
    std::vector<std::string>* log;
    explicit FakeBackend(std::vector<std::string>* l) : log(l) {}
    void PlaySource(SourceId, const std::string& clip, float volume, bool loop, float at) override {
        // std::to_string writes six decimals, and the text is then cut, not rounded: volume 0.35
        // becomes "0.350000" and then "0.35", time 1.016667 becomes "1.0". Expected strings in the
        // tests must have these lengths.
        log->push_back("play " + clip + " " + std::to_string(volume).substr(0, 4) + (loop ? " loop" : "") + " at " +
                       std::to_string(at).substr(0, 3));
    }
    void StopSource(SourceId) override { log->push_back("stop"); }
    void PauseSource(SourceId) override { log->push_back("pause"); }
    void ResumeSource(SourceId, const std::string& clip, float, bool, float at) override {
        log->push_back("resume " + clip + " at " + std::to_string(at).substr(0, 3));
    }
    void SetVolume(SourceId, float volume) override { log->push_back("volume " + std::to_string(volume).substr(0, 4)); }
    void PlayOneShot(const std::string& clip, Vec3, float volume) override {
        log->push_back("oneshot " + clip + " " + std::to_string(volume).substr(0, 4));
    }
    void Prepare(const std::string& clip) override { log->push_back("prepare " + clip); }
};

struct AudioTest : ::testing::Test {
    std::vector<std::string> device;  // outlives the engine, whose teardown stops sources
    zqtest::EngineFixture fx;
    // Bound from fx, so it must stay declared after it: members are initialised in the order of
    // declaration.
    AudioSystem& audio = fx.E().System<AudioSystem>();

    AudioTest() { audio.SetBackend(std::make_unique<FakeBackend>(&device)); }
    // Sources still playing stop (and trace) as the engine goes; the recorder goes first.
    ~AudioTest() override { fx.E().GetTrace().ClearSinks(); }

    // Clip and loop are written straight into the fields before the source joins its object, so no
    // setter runs and nothing is recorded. The object takes ownership, and the pointer returned is
    // only for use. Each call makes a new object.
    AudioSource* Source(const char* clip, bool loop = false) {
        auto s = std::make_unique<AudioSource>();
        s->m_Clip = clip;
        s->m_Loop = loop;
        return static_cast<AudioSource*>(SceneObject::Create("Music")->AddBehaviour(std::move(s)));
    }

    // The traced operations in order, as "op clip". Volume and position are left out, so tests
    // that care about those look into the trace entries themselves.
    std::vector<std::string> Ops() {
        std::vector<std::string> out;
        for (auto& e : fx.trace.Find("sound"))
            out.push_back(e["op"].get<std::string>() + " " + e["clip"].get<std::string>());
        return out;
    }
};

}  // namespace

TEST_F(AudioTest, PlayPauseResumeStopKeepTheirPlaceAndAreTraced) {
    AudioSource* music = Source("Music_1", true);
    EXPECT_FALSE(music->IsPlaying());
    music->Play();
    EXPECT_TRUE(music->IsPlaying());
    fx.Run(1.0);
    EXPECT_NEAR(music->PlaybackTime(), 1.0f, 0.02f);

    music->Pause();
    EXPECT_FALSE(music->IsPlaying()) << "a paused source is not playing";
    EXPECT_TRUE(music->IsPaused());
    fx.Run(1.0);
    EXPECT_NEAR(music->PlaybackTime(), 1.0f, 0.02f) << "paused, it holds its place";
    music->UnPause();
    EXPECT_TRUE(music->IsPlaying());
    fx.Run(0.5);
    // 2.5 seconds have run by now, but the one spent paused does not count: 1.0 + 0.5.
    EXPECT_NEAR(music->PlaybackTime(), 1.5f, 0.02f);

    music->Stop();
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(music->PlaybackTime(), 0);
    music->Stop();  // nothing more to stop: not traced again

    EXPECT_EQ(Ops(), (std::vector<std::string>{"play Music_1", "pause Music_1", "resume Music_1", "stop Music_1"}));
    // Unlike a pause, a resume hands the device the clip and the place to go on from.
    EXPECT_EQ(device,
              (std::vector<std::string>{"play Music_1 1.00 loop at 0.0", "pause", "resume Music_1 at 1.0", "stop"}));
}

TEST_F(AudioTest, SourcesRunOnDeviceTimeNotGameTime) {
    AudioSource* music = Source("Music_1", true);
    music->Play();
    fx.E().SetTimeScale(0);
    fx.Run(2.0);
    // On scaled time the position would still be 0 here.
    EXPECT_NEAR(music->PlaybackTime(), 2.0f, 0.02f) << "music plays on while the game stands still";
}

TEST_F(AudioTest, VolumeAtZeroKeepsPlayingAndChangesAreTraced) {
    AudioSource* music = Source("Music_2", true);
    music->SetVolume(0.5f);  // not playing: nothing to tell
    music->Play();
    music->SetVolume(0);
    fx.Run(1.0);
    EXPECT_TRUE(music->IsPlaying());
    music->SetVolume(0.75f);
    music->SetVolume(0.75f);  // unchanged: not traced
    music->SetVolume(7);      // kept within 0..1
    EXPECT_EQ(music->Volume(), 1);
    auto volumes = fx.trace.Find("sound", {{"op", "volume"}});
    // Five calls leave three entries: 0, 0.75 and the 1 that 7 was cut to. The 0.5 set before
    // playing shows up only in the play entry, and the repeated 0.75 nowhere.
    ASSERT_EQ(volumes.size(), 3u);
    EXPECT_EQ(volumes[0]["volume"], 0.0);
    EXPECT_NEAR(volumes[1]["volume"].get<double>(), 0.75, 1e-6);
    EXPECT_NEAR(fx.trace.Find("sound", {{"op", "play"}})[0]["volume"].get<double>(), 0.5, 1e-6);
    EXPECT_NEAR(music->PlaybackTime(), 1.0f, 0.02f) << "the same track went on";
}

TEST_F(AudioTest, ClipsOfKnownLengthEndOrLoop) {
    audio.SetClipLength("Win", 1.0f);
    audio.SetClipLength("Loop", 1.0f);
    AudioSource* once = Source("Win");
    AudioSource* loop = Source("Loop", true);
    once->Play();
    loop->Play();
    fx.Run(1.5);
    EXPECT_FALSE(once->IsPlaying()) << "a non-looping clip ends by itself";
    EXPECT_TRUE(loop->IsPlaying());
    // 1.5 seconds into a clip of 1.0 wraps round to 0.5.
    EXPECT_NEAR(loop->PlaybackTime(), 0.5f, 0.02f);
    // Running out is traced as "end", which keeps it apart from a "stop" that was asked for.
    EXPECT_EQ(fx.trace.Count("sound", {{"op", "end"}, {"clip", "Win"}}), 1u);
    EXPECT_EQ(audio.PlayingSources(), (std::vector<AudioSource*>{loop}));
}

TEST_F(AudioTest, WhatCannotPlayDoesNothing) {
    struct Case {
        const char* name;
        std::function<void(AudioSource&)> setUp;
    };
    const Case cases[] = {
        {"no clip", [](AudioSource& s) { s.SetClip(""); }},
        {"disabled", [](AudioSource& s) { s.SetEnabled(false); }},
        {"hidden", [](AudioSource& s) { s.Object().SetActive(false); }},
    };
    for (const Case& c : cases) {
        AudioSource* s = Source("Click");
        c.setUp(*s);
        s->Play();
        // UnPause must not become a second way to start a source that Play refused.
        s->UnPause();
        EXPECT_FALSE(s->IsPlaying()) << c.name;
        // The trace is not cleared between cases, so an entry made by one case fails the later
        // ones too.
        EXPECT_EQ(fx.trace.Count("sound"), 0u) << c.name;
        s->Object().Destroy();
    }
}

TEST_F(AudioTest, ChangingTheClipOrHidingTheObjectStops) {
    AudioSource* s = Source("Music_1", true);
    s->Play();
    s->SetClip("Music_2");
    EXPECT_FALSE(s->IsPlaying());
    s->Play();
    s->Object().SetActive(false);
    EXPECT_FALSE(s->IsPlaying());
    s->Object().SetActive(true);
    EXPECT_FALSE(s->IsPlaying()) << "without m_PlayOnStart it stays stopped";
    // Setting the flag starts nothing by itself; it counts when the object is next shown. Hiding
    // the stopped source in between adds no second "stop" to the list below.
    s->m_PlayOnStart = true;
    s->Object().SetActive(false);
    s->Object().SetActive(true);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(Ops(), (std::vector<std::string>{"play Music_1", "stop Music_1", "play Music_2", "stop Music_2",
                                               "play Music_2"}));
}

TEST_F(AudioTest, OneShotAtAPoint) {
    audio.SetClipLength("Click", 0.25f);
    Audio::PlayClipAtPoint("Click", {1, 2, -10}, 0.35f);
    Audio::PlayClipAtPoint("", {0, 0, 0}, 1);  // nothing to play
    auto shots = fx.trace.Find("sound", {{"op", "oneshot"}});
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]["clip"], "Click");
    EXPECT_NEAR(shots[0]["volume"].get<double>(), 0.35, 1e-6);
    // The fake device leaves the position out of its line, so only the trace can prove it.
    EXPECT_EQ(shots[0]["position"], Json::array({1.0, 2.0, -10.0}));
    EXPECT_EQ(device, (std::vector<std::string>{"oneshot Click 0.35"}));
    ASSERT_EQ(audio.OneShots().size(), 1u);
    // Twice the clip's 0.25 seconds. Without the length set above, the system would have no end to
    // go by.
    fx.Run(0.5);
    EXPECT_TRUE(audio.OneShots().empty()) << "over once its clip has played";
}

// Getting a clip ready is the device's business alone: nothing sounds, nothing is traced, and the
// play that follows is the same as without it.
TEST_F(AudioTest, GettingAClipReadyOnlyTellsTheDevice) {
    audio.Prepare("music_1");
    audio.Prepare("");
    EXPECT_EQ(device, (std::vector<std::string>{"prepare music_1"}));
    EXPECT_TRUE(fx.trace.Find("sound").empty());
    EXPECT_TRUE(audio.PlayingSources().empty());
    Source("music_1", true)->Play();
    EXPECT_EQ(Ops(), (std::vector<std::string>{"play music_1"}));
    // Only the last entry is compared, since the earlier "prepare" is still in the list.
    EXPECT_EQ(device.back(), "play music_1 1.00 loop at 0.0");
}

TEST(AudioClipsTest, LengthsFileIsReadAndCheckedOnStart) {
    zqtest::TempDir assets;
    // Has to be written before the engine below is made, which reads it while starting.
    zqtest::WriteFile(assets.Path() / "Audio/Clips.json",
                      R"({"clips": {"Music_1": {"length": 92.5, "tone": "c4"}, "Click": {"tone": "g5"}}})");
    zqtest::EngineFixture fx(assets.Path());
    AudioSystem& audio = fx.E().System<AudioSystem>();
    // 92.5 has an exact float value, so plain equality holds.
    EXPECT_EQ(audio.ClipLength("Music_1"), 92.5f);
    EXPECT_EQ(audio.ClipLength("Click"), std::nullopt) << "no length: plays until stopped";

    auto errors = audio.LoadClips(assets.Path() / "Audio/Clips.json", "assets/Audio/Clips.json");
    EXPECT_TRUE(errors.empty());
    zqtest::WriteFile(assets.Path() / "Bad.json", R"({"clips": {"X": {"length": -1}}})");
    errors = audio.LoadClips(assets.Path() / "Bad.json", "assets/Audio/Bad.json");
    ASSERT_EQ(errors.size(), 1u);
    // The error names the offending value by its path within the JSON, not just the clip.
    EXPECT_EQ(errors[0].path, "/clips/X/length");
}
