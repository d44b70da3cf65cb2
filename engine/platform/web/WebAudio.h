#pragma once
// The engine's audio back end in the browser, on Web Audio: each clip, made in code (ClipSynth),
// becomes an audio buffer once; sources and one-shots play it through their own gain, which eases
// every start, stop and change of volume so that nothing clicks.
//
// The page has no thread to spare, so a tune (about a second of work, more on a phone) is made a
// few milliseconds a frame, from its start on, and handed over in pieces as it is made: a source
// asked to play it starts, fading in, with the first piece and plays the others back to back, then
// the whole tune once it is made. Getting a tune ready (Prepare) starts that work early.
//
// Browsers start a page's audio only after the player has touched it: the audio context is made
// at once but resumed by the first touch, click or key, and what plays before that is silent.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Music.h"

namespace zq {

class WebAudio : public AudioBackend {
public:
    WebAudio();
    ~WebAudio() override;

    void PlaySource(SourceId id, const std::string& clip, float volume, bool loop, float startAt) override;
    void StopSource(SourceId id) override;
    void SetVolume(SourceId id, float volume) override;
    void PlayOneShot(const std::string& clip, Vec3 position, float volume) override;
    void Prepare(const std::string& clip) override;
    void Pump() override;

private:
    struct Waiting {
        std::string clip;
        float volume;
        bool loop;
        float startAt;
    };
    struct Making {
        std::unique_ptr<audio::TuneMaker> tune;
        size_t handed = 0;  // frames given to the page so far
    };

    // False while the clip is still being made.
    bool Ready(const std::string& clip);
    // Plays a tune being made if it is made as far as where the source starts.
    bool StartWhenMade(SourceId id, const Waiting& w);
    // Gives the page what is made of the tune and it does not have yet.
    void HandOver(const std::string& clip, Making& making);
    bool Followed(const std::string& clip) const;

    std::set<std::string, std::less<>> m_Made;
    std::map<std::string, Making, std::less<>> m_Making;
    std::map<SourceId, Waiting> m_Waiting;      // sources whose clip is not made as far as they start
    std::map<SourceId, std::string> m_Growing;  // sources playing a tune still being made
    bool m_HasContext = false;
};

}  // namespace zq
