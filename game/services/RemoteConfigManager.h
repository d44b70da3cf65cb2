#pragma once
// The companion of the cloud start-up for the remote configuration: defaults, the fetch and its
// evaluation, value look-up. A plain object owned by CloudServicesManager.

#include <memory>
#include <string>

#include "engine/core/Callback.h"
#include "game/services/MainThreadQueue.h"
#include "sdk/cloud/CloudSdk.h"

namespace game {

class RemoteConfigManager {
public:
    // `mainThread` is where the fetch's end is handed over; its owner drains it every frame.
    explicit RemoteConfigManager(std::shared_ptr<MainThreadQueue> mainThread) : m_MainThread(std::move(mainThread)) {}

    // The game's defaults: "key_inters" = 20.
    void SetupDefaultConfigs();
    // Hands `defaults` to the service, if given.
    void SetupDefaultConfigs(const sdk::RemoteDefaults* defaults);
    void FetchData(zq::Callback fetchSuccessCallback);
    // Main thread, with the finished fetch.
    void FetchComplete(const sdk::FetchTask& fetchTask);
    sdk::RemoteValue GetValues(const std::string& key) const;

private:
    zq::Callback m_FetchSuccessCallback;
    std::shared_ptr<MainThreadQueue> m_MainThread;
};

}  // namespace game
