/*
 * Plays one background tune at a time through the source in m_IngameBG and fires short effects at
 * the main camera. OnCreate connects the object to the event bus and to button clicks; OnStart
 * then prepares the clip that PlayIngameBG is expected to draw. The switches are read through
 * GameManager, and a change of the music switch arrives as an event that only resets the volume. A
 * missing source makes the music calls do nothing.
 */
#include "game/common/SoundManager.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Callback.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiSystem.h"
#include "game/common/EventManager.h"
#include "game/common/Random.h"
#include "game/core/GameManager.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(SoundManager);

void SoundManager::OnCreate() {
    m_Instnace = this;
    Object().SurviveSceneLoads();
    // StartListening drops a registration when no EventManager exists yet, so the bus has to be
    // created before this object.
    EventManager::StartListening("MusicChange", zq::Callback::Member(this, &SoundManager::OnMusicChange));
    EventManager::StartListening("SoundChange", zq::Callback::Member(this, &SoundManager::OnSoundChange));
    // Every button of every scene clicks.
    zq::Engine::Current().System<zq::UiSystem>().AddClickListener(
        zq::Callback::Member(this, &SoundManager::PlayButtonClick));
}

void SoundManager::OnStart() {
    // The draw PlayIngameBG will make, peeked at once every start-up draw (the reminders') is made.
    if (m_BGAudioClips.empty()) return;
    // Peek works on a copy of the generator and leaves the real one where it was. The forecast
    // holds only while nothing else draws before PlayIngameBG and the clip list keeps its size;
    // otherwise another clip is picked than the one prepared here.
    const int next = Random::Peek(0, static_cast<int>(m_BGAudioClips.size()));
    zq::Engine::Current().System<zq::AudioSystem>().Prepare(m_BGAudioClips[static_cast<size_t>(next)]);
}

bool SoundManager::IsSoundOn() const { return GameManager::GetSoundState() == 1; }
bool SoundManager::IsMusicOn() const { return GameManager::GetMusicState() == 1; }

void SoundManager::ApplyMusicVolume() {
    if (zq::AudioSource* source = m_IngameBG.Get()) source->SetVolume(IsMusicOn() ? m_MaxBGVolume : 0.0f);
}

void SoundManager::PlayIngameBG() {
    // Done before the early returns, so calling this while a tune is already playing still brings
    // its volume in line with the switch.
    ApplyMusicVolume();
    zq::AudioSource* source = m_IngameBG.Get();
    if (!source || source->IsPlaying()) return;
    if (m_BGAudioClips.empty()) {
        zq::Log::Error("SoundManager has no background music clips");
        return;
    }
    // The upper end is exclusive, so the size itself is the right bound. The empty check above is
    // needed because Range(0, 0) returns 0, which would index past the end.
    source->SetClip(m_BGAudioClips[Random::Range(0, static_cast<int>(m_BGAudioClips.size()))]);
    source->Play();
}

void SoundManager::PauseIngameBG() {
    // With music off the tune keeps running silently, so there is nothing to pause.
    if (!IsMusicOn() || IsLockSound) return;
    if (zq::AudioSource* source = m_IngameBG.Get()) source->Pause();
}

void SoundManager::StopIngameBG() {
    if (zq::AudioSource* source = m_IngameBG.Get()) source->Stop();
}

namespace {

// Effects sound where the main camera is, and follow nothing afterwards.
zq::Vec3 CameraPosition() {
    zq::Camera* camera = zq::Camera::Main();
    return camera ? camera->Object().Position() : zq::Vec3{};
}

}  // namespace

void SoundManager::PlayWinSoundFx() {
    if (!IsSoundOn() || m_WinSoundFx.empty()) return;
    zq::Audio::PlayClipAtPoint(m_WinSoundFx, CameraPosition(), kWinVolume);
}

void SoundManager::PlayButtonClick() {
    if (!IsSoundOn() || IsLockSound) return;
    zq::Audio::PlayClipAtPoint(m_ButtonClickFx, CameraPosition(), 0.35f);
}

void SoundManager::OnMusicChange() { ApplyMusicVolume(); }

}  // namespace game
