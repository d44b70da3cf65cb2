#pragma once
// The engine's audio back end on SDL audio: a small mixer that plays the music source and any
// number of one-shots, with the clips made in code (ClipSynth).
//
// The engine decides what plays (sources, volumes, one-shots, on device time); this only makes it
// heard. A source that plays again, is stopped or changes volume does so at the next audio block.
// Clips are made the first time they are prepared or played, and kept; a tune sounds as soon as
// its start is made. Without an audio device (none present,
// or SDL_AUDIODRIVER=dummy on a build machine) everything is accepted and nothing is heard.

#include <memory>
#include <string>

#include "engine/audio/AudioSystem.h"

namespace zq {

class SdlAudio : public AudioBackend {
public:
    SdlAudio();
    ~SdlAudio() override;

    // Whether a device was opened (it may still be the silent dummy device).
    bool HasDevice() const;
    const std::string& DriverName() const;
    // Voices sounding now (sources and one-shots).
    size_t VoiceCount() const;

    void PlaySource(SourceId id, const std::string& clip, float volume, bool loop, float startAt) override;
    void StopSource(SourceId id) override;
    void SetVolume(SourceId id, float volume) override;
    void PlayOneShot(const std::string& clip, Vec3 position, float volume) override;
    void Prepare(const std::string& clip) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace zq
