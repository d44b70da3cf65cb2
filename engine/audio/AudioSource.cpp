/*
 * Moves a source between stopped, playing and paused, and keeps three parties in step: the trace,
 * the AudioSystem's list of playing sources and the optional back end. Each change sets the
 * source's own state first, then traces, then tells the system and the back end. While listed, a
 * source gets Advance from the system each frame, which moves its time on and ends or wraps the
 * clip.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/log/Trace.h"
#include "engine/scene/SceneObject.h"

namespace zq {

ZQ_REGISTER_BEHAVIOUR(AudioSource);

namespace {
AudioSystem* System() {
    Engine* e = Engine::CurrentOrNull();
    return e ? &e->System<AudioSystem>() : nullptr;
}
float Clamp01(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }  // NaN reads as silent
}  // namespace

uint64_t AudioSource::Id() const {
    const HandleId h = Handle();
    // Generation in the high half, index in the low: generation 2, index 5 gives 0x200000005, so
    // handles sharing an index but not a generation get different ids.
    return (uint64_t(h.generation) << 32) | h.index;
}

void AudioSource::Report(const char* op) const {
    Trace::Emit("sound", {{"clip", m_Clip}, {"op", op}, {"object", Object().Name()}});
}

void AudioSource::SetClip(std::string clip) {
    if (clip == m_Clip) return;
    // Stopped while m_Clip still holds the old name, so that the "stop" trace names the clip that
    // was playing.
    if (m_State != State::Stopped) Stop();
    m_Clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    volume = Clamp01(volume);
    if (volume == m_Volume) return;
    m_Volume = volume;
    if (m_State == State::Stopped) return;
    Trace::Emit("sound", {{"clip", m_Clip}, {"op", "volume"}, {"object", Object().Name()}, {"volume", m_Volume}});
    if (AudioSystem* s = System())
        if (AudioBackend* b = s->Backend()) b->SetVolume(Id(), m_Volume);
}

void AudioSource::Play() {
    if (m_Clip.empty() || !IsActiveAndEnabled()) return;
    AudioSystem* s = System();
    if (!s) return;
    if (m_State == State::Playing && s->Backend()) s->Backend()->StopSource(Id());
    m_State = State::Playing;
    m_Time = 0;
    // m_Volume is public and described as a field, so it may hold a value that never went through
    // SetVolume.
    m_Volume = Clamp01(m_Volume);
    Trace::Emit(
        "sound",
        {{"clip", m_Clip}, {"op", "play"}, {"object", Object().Name()}, {"volume", m_Volume}, {"loop", m_Loop}});
    s->Started(*this);
    if (AudioBackend* b = s->Backend()) b->PlaySource(Id(), m_Clip, m_Volume, m_Loop, 0);
}

void AudioSource::Pause() {
    if (m_State != State::Playing) return;
    m_State = State::Paused;
    Report("pause");
    if (AudioSystem* s = System()) {
        // Off the list, the source gets no Advance, which is what holds m_Time still for UnPause.
        s->Stopped(*this);
        if (AudioBackend* b = s->Backend()) b->PauseSource(Id());
    }
}

void AudioSource::UnPause() {
    if (m_State != State::Paused || !IsActiveAndEnabled()) return;
    m_State = State::Playing;
    Report("resume");
    if (AudioSystem* s = System()) {
        s->Started(*this);
        if (AudioBackend* b = s->Backend()) b->ResumeSource(Id(), m_Clip, m_Volume, m_Loop, m_Time);
    }
}

void AudioSource::Stop() {
    if (m_State == State::Stopped) return;
    m_State = State::Stopped;
    m_Time = 0;
    Report("stop");
    if (AudioSystem* s = System()) {
        s->Stopped(*this);
        if (AudioBackend* b = s->Backend()) b->StopSource(Id());
    }
}

bool AudioSource::Advance(float seconds, std::optional<float> length) {
    m_Time += seconds;
    // Without a known length the time only grows and the clip never ends here.
    if (!length || m_Time < *length) return false;
    if (m_Loop) {
        // The overshoot carries into the next round: length 2, time 2.5 goes on from 0.5. Length 0
        // is kept away from fmod, which would give NaN.
        m_Time = *length > 0 ? std::fmod(m_Time, *length) : 0;
        return false;
    }
    m_State = State::Stopped;
    m_Time = 0;
    Report("end");
    // The caller is walking the playing list, so it removes the source itself on true; calling
    // Stop() here would change that list under it.
    return true;
}

void AudioSource::OnEnable() {
    if (m_PlayOnStart) Play();
}

void AudioSource::OnDisable() { Stop(); }

void Audio::PlayClipAtPoint(const std::string& clip, Vec3 position, float volume) {
    if (clip.empty()) return;
    if (Engine* e = Engine::CurrentOrNull()) e->System<AudioSystem>().PlayOneShot(clip, position, Clamp01(volume));
}

}  // namespace zq
