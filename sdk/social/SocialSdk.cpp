/*
 * Keeps the initialised flag and the callback for hiding the game, with outcomes read from the
 * service configuration and calls traced.
 */
#include "sdk/social/SocialSdk.h"

#include "engine/log/Trace.h"
#include "sdk/core/ServiceConfig.h"

namespace sdk {

SocialSdk& SocialSdk::Get() { return zq::Engine::Current().System<SocialSdk>(); }

void SocialSdk::Init(std::function<void()> onInitialized, std::function<void(bool)> onHideGame) {
    zq::Trace::Emit("social", {{"op", "init"}});
    m_OnHideGame = std::move(onHideGame);
    // Read at the call, so a configuration change before the next frame does not alter this
    // outcome.
    const bool succeeds = ServiceConfig::Get().Flag("social.init", true);
    zq::Engine::Current().RunNextFrame([this, succeeds, done = std::move(onInitialized)] {
        // Once set it stays set: a later Init configured to fail still traces ok as true.
        m_Initialized = m_Initialized || succeeds;
        zq::Trace::Emit("social", {{"op", "initialized"}, {"ok", m_Initialized}});
        if (done) done();
    });
}

void SocialSdk::ActivateApp() { zq::Trace::Emit("social", {{"op", "activate"}}); }

bool SocialSdk::IsLoggedIn() const { return ServiceConfig::Get().Flag("social.logged_in", false); }

void SocialSdk::SetGameShown(bool shown) {
    zq::Trace::Emit("social", {{"op", shown ? "show" : "hide"}});
    // Before Init has stored a callback, the call is only traced.
    if (m_OnHideGame) m_OnHideGame(shown);
}

}  // namespace sdk
