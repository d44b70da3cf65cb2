/*
 * Plays background music through one audio source and the button click at the camera's position.
 * The sound and music switches live in GameManager, and a "MusicChange" event makes the manager
 * apply the new volume to the source. EventManager must exist before OnCreate runs, since it drops
 * registrations made without a bus.
 */
#include "game/common/SoundManager.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Callback.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "game/common/EventManager.h"
#include "game/common/Random.h"
#include "game/core/GameManager.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(SoundManager);

void SoundManager::OnCreate() {
    m_Instnace = this;
    Object().SurviveSceneLoads();
    EventManager::StartListening("MusicChange", zq::Callback::Member(this, &SoundManager::OnMusicChange));
    EventManager::StartListening("SoundChange", zq::Callback::Member(this, &SoundManager::OnSoundChange));
}

bool SoundManager::IsSoundOn() const { return GameManager::GetSoundState() == 1; }
bool SoundManager::IsMusicOn() const { return GameManager::GetMusicState() == 1; }

void SoundManager::ApplyMusicVolume() {
    if (zq::AudioSource* source = m_IngameBG.Get()) source->SetVolume(IsMusicOn() ? m_MaxBGVolume : 0.0f);
}

void SoundManager::PlayIngameBG() {
    // Comes before the playing check, so calling this during a track still refreshes its volume.
    ApplyMusicVolume();
    zq::AudioSource* source = m_IngameBG.Get();
    if (!source || source->IsPlaying()) return;
    if (m_BGAudioClips.empty()) {
        zq::Log::Error("SoundManager has no background music clips");
        return;
    }
    // Range leaves out its upper bound, so three clips give an index from 0 to 2.
    source->SetClip(m_BGAudioClips[Random::Range(0, static_cast<int>(m_BGAudioClips.size()))]);
    source->Play();
}

void SoundManager::PauseIngameBG() {
    // With music off or the lock set, the track keeps its place and plays on; StopIngameBG has no
    // such condition.
    if (!IsMusicOn() || IsLockSound) return;
    if (zq::AudioSource* source = m_IngameBG.Get()) source->Pause();
}

void SoundManager::StopIngameBG() {
    if (zq::AudioSource* source = m_IngameBG.Get()) source->Stop();
}

void SoundManager::PlayWinSoundFx() {
    // The win clip is held but deliberately not played; the switch is still read as before.
    [[maybe_unused]] const bool on = IsSoundOn();
}

void SoundManager::PlayButtonClick() {
    if (!IsSoundOn() || IsLockSound) return;
    zq::Camera* camera = zq::Camera::Main();
    // Without a main camera the click is played at the world origin.
    const zq::Vec3 at = camera ? camera->Object().Position() : zq::Vec3{};
    zq::Audio::PlayClipAtPoint(m_ButtonClickFx, at, 0.35f);
}

void SoundManager::OnMusicChange() { ApplyMusicVolume(); }

}  // namespace game
