/*
 * Keeps the first instance alive across scene loads and reads the sound and music switches from
 * the stored settings, where a key never written reads as 1, so both start on.
 */
#include "game/core/GameManager.h"

#include "engine/core/Engine.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/StoredSettings.h"
#include "game/core/Keys.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(GameManager);

int GameManager::GetSoundState() { return zq::Engine::Current().Settings().GetInt(Keys::key_sound, 1); }

int GameManager::GetMusicState() { return zq::Engine::Current().Settings().GetInt(Keys::key_music, 1); }

void GameManager::OnCreate() {
    if (m_Instance) {
        Object().Destroy();
        return;
    }
    m_Instance = this;
    Object().SurviveSceneLoads();
}

}  // namespace game
