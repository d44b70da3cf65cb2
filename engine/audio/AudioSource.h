#pragma once
// A sound player on a scene object: one clip at a time, with a volume and a loop switch.
//
// Play() starts the clip from the beginning (also when it was playing or paused), Pause() holds
// it where it is, UnPause() goes on from there, Stop() ends it and forgets the position. A source
// that is paused is not playing. Changing the clip stops the source. Volume is 0..1; a source at
// volume 0 is still playing, silently, and keeps its place. Hiding or destroying the object stops
// its sources. With m_PlayOnStart a source starts whenever it is shown (and first created).
//
// Play on a source that is hidden or disabled, or without a clip, does nothing.

#include <optional>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"

namespace zq {

class AudioSource : public Behaviour {
public:
    template <class B>
    static void Describe(B& b) {
        b.Field("m_Clip", &AudioSource::m_Clip);
        b.Field("m_Volume", &AudioSource::m_Volume);
        b.Field("m_Loop", &AudioSource::m_Loop);
        b.Field("m_PlayOnStart", &AudioSource::m_PlayOnStart);
    }

    const std::string& Clip() const { return m_Clip; }
    void SetClip(std::string clip);
    float Volume() const { return m_Volume; }
    void SetVolume(float volume);
    bool Loop() const { return m_Loop; }
    void SetLoop(bool loop) { m_Loop = loop; }

    void Play();
    void Pause();
    void UnPause();
    void Stop();
    bool IsPlaying() const { return m_State == State::Playing; }
    bool IsPaused() const { return m_State == State::Paused; }
    // Seconds of the clip played so far (device time).
    float PlaybackTime() const { return m_Time; }

    void OnEnable() override;
    void OnDisable() override;

    std::string m_Clip;
    float m_Volume = 1;
    bool m_Loop = false;
    bool m_PlayOnStart = false;

private:
    friend class AudioSystem;
    enum class State : uint8_t { Stopped, Playing, Paused };
    uint64_t Id() const;
    // By the system, on device time; true when a non-looping clip of known length ran out.
    bool Advance(float seconds, std::optional<float> length);
    void Report(const char* op) const;

    State m_State = State::Stopped;
    float m_Time = 0;
};

}  // namespace zq
