/*
 * Checks how the sound manager turns stored settings, events and the seeded random generator into
 * music and click playback. SoundTest builds a small scene by hand, with the manager wired to one
 * looping source and two tracks; its tests change a setting, call the manager and read the source
 * or the sound trace. The last test builds a new engine for each seed and swaps in a logging audio
 * backend, because it has to see which clip is requested before playback starts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/StoredSettings.h"
#include "game/common/EventManager.h"
#include "game/common/Random.h"
#include "game/common/SoundManager.h"
#include "game/core/GameManager.h"
#include "game/core/Keys.h"
#include "tests/support/TestSupport.h"

using game::Keys;
using game::SoundManager;

namespace {

struct SoundTest : ::testing::Test {
    zqtest::EngineFixture fx;
    SoundManager* sound = nullptr;
    zq::AudioSource* music = nullptr;

    void SetUp() override {
        zq::SceneObject::Create("EventManager")->Add<game::EventManager>();
        zq::SceneObject* o = zq::SceneObject::Create("SoundManager");
        music = o->Add<zq::AudioSource>();
        music->m_Loop = true;
        sound = o->Add<SoundManager>();
        sound->m_IngameBG = music;
        sound->m_BGAudioClips = {"music_a", "music_b"};
        sound->m_ButtonClickFx = "click";
        zq::SceneObject::Create("Main Camera")->Add<zq::Camera>()->Object().SetPosition({3, 1, -10});
        // The source and clips are assigned before this first frame, so whatever the manager does
        // in it already finds them.
        fx.Frames(1);
    }
    // The fixture's recorder goes before its engine, whose teardown still stops the music.
    void TearDown() override { fx.E().GetTrace().ClearSinks(); }
    void Store(const char* key, int value) { fx.E().Settings().SetInt(key, value); }
};

}  // namespace

TEST_F(SoundTest, MusicSwitchedOffPlaysSilentlyAndComesBackWithoutRestarting) {
    Store(Keys::key_music, 0);
    sound->PlayIngameBG();
    ASSERT_TRUE(music->IsPlaying());
    EXPECT_FLOAT_EQ(music->Volume(), 0);
    const std::string clip = music->Clip();
    EXPECT_TRUE(clip == "music_a" || clip == "music_b");
    fx.Run(2);

    Store(Keys::key_music, 1);
    // The setting is stored before the event goes out, so a handler that reads it finds 1.
    game::EventManager::TriggerEvent("MusicChange");
    EXPECT_FLOAT_EQ(music->Volume(), 0.75f);
    EXPECT_EQ(music->Clip(), clip);
    // The count covers the whole test: the one play is the silent start, and switching the music
    // on must raise the volume of that same playback.
    EXPECT_EQ(fx.trace.Count("sound", {{"op", "play"}}), 1u) << "the track was not restarted";

    sound->PlayIngameBG();  // a second start while a track plays keeps it
    EXPECT_EQ(music->Clip(), clip);
    EXPECT_EQ(fx.trace.Count("sound", {{"op", "play"}}), 1u);
}

TEST_F(SoundTest, OnlyOneCountsAsOn) {
    // 2 and -1 are there to rule out a check for non-zero, and 2 also one for positive values.
    for (int value : {0, 2, -1}) {
        Store(Keys::key_sound, value);
        Store(Keys::key_music, value);
        EXPECT_FALSE(sound->IsSoundOn()) << value;
        EXPECT_FALSE(sound->IsMusicOn()) << value;
    }
    Store(Keys::key_sound, 1);
    EXPECT_TRUE(sound->IsSoundOn());
    // The last pass of the loop left -1 stored for music, and the state comes back as that raw
    // number, not as on or off.
    EXPECT_EQ(game::GameManager::GetMusicState(), -1);
}

TEST_F(SoundTest, TheClickPlaysAtTheCameraOnlyWithSoundOnAndUnlocked) {
    Store(Keys::key_sound, 0);
    sound->PlayButtonClick();
    Store(Keys::key_sound, 1);
    // The setting is on by now, so the lock alone has to silence this click. The zero count below
    // covers both silent calls.
    sound->IsLockSound = true;
    sound->PlayButtonClick();
    EXPECT_EQ(fx.trace.Count("sound", {{"op", "oneshot"}}), 0u);
    sound->IsLockSound = false;
    sound->PlayButtonClick();
    auto shots = fx.trace.Find("sound", {{"op", "oneshot"}, {"clip", "click"}});
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_FLOAT_EQ(shots[0]["volume"].get<float>(), 0.35f);
}

TEST_F(SoundTest, PauseLeavesSilentMusicRunningAndStopLetsANewTrackStart) {
    sound->PlayIngameBG();
    // Only the stored value changes and no event is sent, so the pause has to go by the setting as
    // it stands at the call.
    Store(Keys::key_music, 0);
    sound->PauseIngameBG();
    EXPECT_TRUE(music->IsPlaying()) << "music off: pausing does nothing";
    Store(Keys::key_music, 1);
    sound->PauseIngameBG();
    EXPECT_TRUE(music->IsPaused());
    sound->StopIngameBG();
    EXPECT_FALSE(music->IsPlaying());
    // Neither this event nor the win sound has an expectation of its own. They come while the
    // music is stopped, and the next start must still work after them.
    game::EventManager::TriggerEvent("SoundChange");
    sound->PlayWinSoundFx();
    sound->PlayIngameBG();
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(SoundManager::Instance(), sound);
}

TEST_F(SoundTest, TheTrackFollowsTheGameSeed) {
    // Stopping comes first because a start while a track plays keeps that track. Seeding right
    // before the start makes the choice of track depend on the seed alone.
    auto trackFor = [&](uint64_t seed) {
        sound->StopIngameBG();
        game::Random::Seed(seed);
        sound->PlayIngameBG();
        return music->Clip();
    };
    std::set<std::string> seen;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        const std::string clip = trackFor(seed);
        EXPECT_EQ(trackFor(seed), clip) << "seed " << seed << " repeats its track";
        seen.insert(clip);
    }
    // Comparing the whole set demands that twelve seeds reach both tracks and that no other clip
    // turns up.
    EXPECT_EQ(seen, (std::set<std::string>{"music_a", "music_b"})) << "different starts may play either track";
}

namespace {

// What the device is asked for, by clip: "prepare music_b", "play music_b".
struct DeviceLog : zq::AudioBackend {
    // Not owned. The test keeps the vector, which has to outlive this backend because the audio
    // system takes the backend over.
    std::vector<std::string>* asked;
    explicit DeviceLog(std::vector<std::string>* a) : asked(a) {}
    void Prepare(const std::string& clip) override { asked->push_back("prepare " + clip); }
    void PlaySource(SourceId, const std::string& clip, float, bool, float) override {
        asked->push_back("play " + clip);
    }
    void StopSource(SourceId) override {}
    void SetVolume(SourceId, float) override {}
    void PlayOneShot(const std::string&, zq::Vec3, float) override {}
};

}  // namespace

// The tune is made while the start screen shows: the one the music then draws, without the peek
// changing the draw (nor any draw after it).
TEST(SoundManagerStartTest, TheTuneTheMusicWillDrawIsMadeBeforeTheMusicStarts) {
    const std::vector<std::string> clips = {"music_a", "music_b", "music_c"};
    std::set<std::string> prepared;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        // Works out the expected values with the generator itself: first an index from 0 to 2,
        // then one further number. After the same seed is set again below, the manager must use up
        // exactly one draw, or the second number will differ.
        game::Random::Seed(seed);
        const std::string drawn = clips[static_cast<size_t>(game::Random::Range(0, 3))];
        const int after = game::Random::Range(0, 1000);

        std::vector<std::string> asked;  // outlives the engine
        zqtest::EngineFixture fx;
        // Set before the manager exists, so that its first request already reaches the log.
        fx.E().System<zq::AudioSystem>().SetBackend(std::make_unique<DeviceLog>(&asked));
        zq::SceneObject::Create("EventManager")->Add<game::EventManager>();
        zq::SceneObject* o = zq::SceneObject::Create("SoundManager");
        zq::AudioSource* music = o->Add<zq::AudioSource>();
        SoundManager* sound = o->Add<SoundManager>();
        sound->m_IngameBG = music;
        sound->m_BGAudioClips = clips;
        // Puts the generator back to where the expected clip was drawn. The three frames that
        // follow may look ahead but must not advance it.
        game::Random::Seed(seed);
        fx.Frames(3);
        // The exact list also proves that nothing has been played yet and that no second clip was
        // prepared.
        ASSERT_EQ(asked, std::vector<std::string>{"prepare " + drawn});
        prepared.insert(drawn);

        sound->PlayIngameBG();
        EXPECT_EQ(music->Clip(), drawn);
        EXPECT_EQ(asked.back(), "play " + drawn);
        EXPECT_EQ(game::Random::Range(0, 1000), after) << "the draws that follow are the same";
        // This test has no TearDown, and fx is destroyed at the end of each pass, so the recorder
        // is detached here every time.
        fx.E().GetTrace().ClearSinks();
    }
    // Guards the test itself: had all eight seeds drawn the same clip, a manager that always
    // prepared that one would pass.
    EXPECT_GE(prepared.size(), 2u) << "what is made follows the seed";
}
