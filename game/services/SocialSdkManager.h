#pragma once
// Starts the social SDK, which only records app activations. While the SDK shows a screen of its
// own over the game, the game stands still (time scale 0).

#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"

namespace game {

class SocialSdkManager : public zq::Behaviour {
public:
    static SocialSdkManager* Instance() { return m_Instance.Get(); }

    void InitCallback();
    void OnHideGame(bool isGameShown);

    void OnCreate() override;
    void OnStart() override;

private:
    static inline zq::Ref<SocialSdkManager> m_Instance;
};

}  // namespace game
