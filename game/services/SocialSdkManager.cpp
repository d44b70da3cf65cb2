/*
 * Keeps a single instance across scene loads and reports an app activation once the social SDK is
 * initialized. If it already is when OnStart runs, the activation goes out at once; otherwise it
 * waits for InitCallback.
 */
#include "game/services/SocialSdkManager.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneObject.h"
#include "sdk/social/SocialSdk.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(SocialSdkManager);

void SocialSdkManager::OnCreate() {
    // A later copy destroys its own object and returns before touching m_Instance, so the first
    // one stays registered.
    if (m_Instance) {
        Object().Destroy();
        return;
    }
    m_Instance = this;
    Object().SurviveSceneLoads();
}

void SocialSdkManager::OnStart() {
    sdk::SocialSdk& social = sdk::SocialSdk::Get();
    if (social.IsInitialized()) {
        social.ActivateApp();
        return;
    }
    // The SDK may call back after this object is gone; the handle turns those calls into nothing.
    zq::Ref<SocialSdkManager> self(this);
    social.Init(
        [self] {
            if (auto* m = self.Get()) m->InitCallback();
        },
        [self](bool shown) {
            if (auto* m = self.Get()) m->OnHideGame(shown);
        });
}

void SocialSdkManager::InitCallback() {
    sdk::SocialSdk& social = sdk::SocialSdk::Get();
    // The callback carries no result, so success is read back from the SDK; after a failure no
    // activation is sent.
    if (!social.IsInitialized()) {
        zq::Log::Info("Failed to initialize the social SDK");
        return;
    }
    social.ActivateApp();
    if (social.IsLoggedIn()) zq::Log::Info("Social SDK: a user is logged in");
}

void SocialSdkManager::OnHideGame(bool isGameShown) { zq::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f); }

}  // namespace game
