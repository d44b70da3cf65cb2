#pragma once
// The audio service: what plays, on which device.
//
// Audio runs on device time, not game time: a playing source advances by the real length of each
// frame whatever the time scale, so music plays on while the game is paused at time scale 0 (as a
// player hears it). Headless runs use the virtual device clock and so stay repeatable.
//
// Every start, stop, pause, resume, volume change and one-shot is traced as
//   "sound" {clip, op: "play" | "stop" | "pause" | "resume" | "end" | "volume" | "oneshot", ...}
// and handed to the back end, if one is installed; headless has none and only records.
//
// Clip lengths are known only for clips given one (SetClipLength, or assets/Audio/Clips.json:
// {"clips": {"Music_1": {"length": 92.5}, ...}}; back ends may keep keys of their own beside
// "length"). A non-looping source whose clip length is known ends by itself ("end"); one whose
// length is unknown plays until stopped. A one-shot of unknown length counts as over at once.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/scene/Registry.h"

namespace zq {

class AudioSource;

// What the window back end implements (SDL audio). Source ids stay the same for one source
// for as long as it exists.
class AudioBackend {
public:
    using SourceId = uint64_t;
    virtual ~AudioBackend() = default;
    virtual void PlaySource(SourceId id, const std::string& clip, float volume, bool loop, float startAt) = 0;
    virtual void StopSource(SourceId id) = 0;
    virtual void PauseSource(SourceId id) { StopSource(id); }
    virtual void ResumeSource(SourceId id, const std::string& clip, float volume, bool loop, float at) {
        PlaySource(id, clip, volume, loop, at);
    }
    virtual void SetVolume(SourceId id, float volume) = 0;
    virtual void PlayOneShot(const std::string& clip, Vec3 position, float volume) = 0;
    // Gets `clip` ready before anything plays it, so that its first play sounds at once; a clip
    // that is quick to make, or a back end that makes nothing, may ignore this.
    virtual void Prepare(const std::string& clip) { (void)clip; }
    // Once a frame, for a back end with work of its own to spread over frames.
    virtual void Pump() {}
};

struct OneShotSound {
    std::string clip;
    Vec3 position;
    float volume = 1;
    float remaining = 0;  // seconds of device time
};

class AudioSystem : public EngineSystem {
public:
    AudioSystem();
    ~AudioSystem() override;

    void OnLateFrame() override;

    void SetBackend(std::unique_ptr<AudioBackend> backend) { m_Backend = std::move(backend); }
    AudioBackend* Backend() const { return m_Backend.get(); }

    void SetClipLength(std::string clip, float seconds);
    std::optional<float> ClipLength(std::string_view clip) const;
    std::vector<AssetError> LoadClips(const std::filesystem::path& file, const std::string& fileName);

    void PlayOneShot(const std::string& clip, Vec3 position, float volume);
    // Starts making `clip` (a tune takes a moment) for a play that is known to come. Nothing is
    // heard and nothing is traced: it only makes that play start sooner.
    void Prepare(const std::string& clip);
    const std::vector<OneShotSound>& OneShots() const { return m_OneShots; }
    // Sources playing now (not paused), in the order they started.
    const std::vector<AudioSource*>& PlayingSources() const { return m_Playing; }

    // Kept by the sources themselves.
    void Started(AudioSource& source);
    void Stopped(AudioSource& source);

private:
    std::unique_ptr<AudioBackend> m_Backend;
    std::map<std::string, float, std::less<>> m_ClipLengths;
    std::vector<AudioSource*> m_Playing;
    std::vector<OneShotSound> m_OneShots;
};

}  // namespace zq
