#pragma once
// Stand-in for the social SDK: initialisation, app activations and the SDK hiding or showing the
// game (a full-screen dialog of its own). Traced as "social" {op, …}. One per engine.
//
// Initialisation ends at the start of the next frame, on the main thread, as the real one reports
// back on the game's thread.
//
// Configuration:
//   social.init       false: initialisation ends without the SDK being initialised (true)
//   social.logged_in  whether a user is logged in (false)

#include <functional>

#include "engine/core/Engine.h"

namespace sdk {

class SocialSdk : public zq::EngineSystem {
public:
    static SocialSdk& Get();

    bool IsInitialized() const { return m_Initialized; }
    void Init(std::function<void()> onInitialized, std::function<void(bool isGameShown)> onHideGame);
    void ActivateApp();
    bool IsLoggedIn() const;

    // The SDK hides the game behind its own screen (false) or gives it back (true).
    void SetGameShown(bool shown);

private:
    bool m_Initialized = false;
    std::function<void(bool)> m_OnHideGame;
};

}  // namespace sdk
