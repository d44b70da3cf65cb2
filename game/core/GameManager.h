#pragma once
// Application-wide: reads the stored sound and music switches. A later duplicate destroys itself.

#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"

namespace game {

class GameManager : public zq::Behaviour {
public:
    static GameManager* Instance() { return m_Instance.Get(); }

    // Read afresh on every call; 1 means on, anything else off.
    static int GetSoundState();
    static int GetMusicState();

    void OnCreate() override;

private:
    static inline zq::Ref<GameManager> m_Instance;
};

}  // namespace game
