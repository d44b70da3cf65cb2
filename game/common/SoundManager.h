#pragma once
// Application-wide player of the background music and the short effects. It follows the stored
// music and sound switches, read afresh on every use; music switched off plays on at volume 0
// (the back end fades it out and in). Every button click plays the click effect, and the win
// popup plays the win effect as it opens, each only while sound is on.
//
// The tune takes a moment to make. The one the music will draw when it starts is made from the
// start on, while the start screen shows, so that it sounds with the first level and not a moment
// after the player's tap.

#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"

namespace zq {
class AudioSource;
}

namespace game {

class SoundManager : public zq::Behaviour {
public:
    static SoundManager* Instance() { return m_Instnace.Get(); }

    std::string m_WinSoundFx;
    std::string m_ButtonClickFx;
    zq::Ref<zq::AudioSource> m_IngameBG;
    std::vector<std::string> m_BGAudioClips;
    float m_MaxBGVolume = 0.75f;
    bool IsLockSound = false;

    bool IsSoundOn() const;
    bool IsMusicOn() const;

    void PlayIngameBG();
    void PauseIngameBG();
    void StopIngameBG();
    void PlayWinSoundFx();
    void PlayButtonClick();
    void OnMusicChange();
    void OnSoundChange() {}

    void OnCreate() override;
    void OnStart() override;

    template <class B>
    static void Describe(B& b) {
        b.Field("m_WinSoundFx", &SoundManager::m_WinSoundFx);
        b.Field("m_ButtonClickFx", &SoundManager::m_ButtonClickFx);
        b.Field("m_IngameBG", &SoundManager::m_IngameBG);
        b.Field("m_BGAudioClips", &SoundManager::m_BGAudioClips);
        b.Field("m_MaxBGVolume", &SoundManager::m_MaxBGVolume);
        b.Field("IsLockSound", &SoundManager::IsLockSound);
        b.Method("PlayButtonClick", &SoundManager::PlayButtonClick);
    }

private:
    void ApplyMusicVolume();
    static constexpr float kWinVolume = 0.6f;
    static inline zq::Ref<SoundManager> m_Instnace;
};

}  // namespace game
