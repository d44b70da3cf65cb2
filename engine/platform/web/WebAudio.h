#pragma once
// The engine's audio back end in the browser, on Web Audio: each clip, made in code (ClipSynth),
// becomes an audio buffer once; sources and one-shots play it through their own gain.
//
// Browsers start a page's audio only after the player has touched it: the audio context is made
// at once but resumed by the first touch, click or key, and what plays before that is silent.

#include <set>
#include <string>

#include "engine/audio/AudioSystem.h"

namespace zq {

class WebAudio : public AudioBackend {
public:
    WebAudio();

    void PlaySource(SourceId id, const std::string& clip, float volume, bool loop, float startAt) override;
    void StopSource(SourceId id) override;
    void SetVolume(SourceId id, float volume) override;
    void PlayOneShot(const std::string& clip, Vec3 position, float volume) override;

private:
    void Prepare(const std::string& clip);
    std::set<std::string, std::less<>> m_Made;
    bool m_HasContext = false;
};

}  // namespace zq
