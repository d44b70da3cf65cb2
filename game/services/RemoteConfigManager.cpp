#include "game/services/RemoteConfigManager.h"

#include <chrono>

#include "engine/log/Log.h"
#include "game/core/Keys.h"

namespace game {

void RemoteConfigManager::SetupDefaultConfigs() {
    const sdk::RemoteDefaults defaults{{Keys::key_remote_interstitial_time, 20}};
    SetupDefaultConfigs(&defaults);
}

void RemoteConfigManager::SetupDefaultConfigs(const sdk::RemoteDefaults* defaults) {
    if (defaults) sdk::CloudSdk::Get().Remote().SetDefaults(*defaults);
}

void RemoteConfigManager::FetchData(zq::Callback fetchSuccessCallback) {
    m_FetchSuccessCallback = std::move(fetchSuccessCallback);
    // The fetch ends on a worker thread. Only the mailbox is touched there; the evaluation runs
    // when the owner drains it. The owner also owns this object, so once it is gone nothing
    // drains the mailbox and `this` is never used again.
    std::shared_ptr<MainThreadQueue> mailbox = m_MainThread;
    sdk::CloudSdk::Get().Remote().Fetch(std::chrono::milliseconds(0)).Then([mailbox, this](const sdk::FetchTask& task) {
        mailbox->Post([this, task] { FetchComplete(task); });
    });
}

void RemoteConfigManager::FetchComplete(const sdk::FetchTask& fetchTask) {
    if (fetchTask.IsCancelled()) zq::Log::Info("Fetch canceled.");
    else if (fetchTask.IsFaulted()) zq::Log::Info("Fetch encountered an error.");
    else if (fetchTask.IsCompleted()) zq::Log::Info("Fetch completed successfully!");

    sdk::RemoteConfig& remote = sdk::CloudSdk::Get().Remote();
    const sdk::FetchInfo info = remote.LastFetch();
    switch (info.status) {
        case sdk::FetchStatus::Success:
            // The values active now are what the callback reads (the defaults on a first run):
            // it runs without waiting for the fetched values to be applied.
            remote.FetchAndApply();
            zq::Log::Info("Remote data loaded and ready (last fetch time " + sdk::FormatDeviceTime(info.fetchTimeMs) +
                          ").");
            if (m_FetchSuccessCallback) m_FetchSuccessCallback();
            break;
        case sdk::FetchStatus::Failure:
            switch (info.failure) {
                case sdk::FetchFailure::Throttled:
                    zq::Log::Info("Fetch throttled until " + sdk::FormatDeviceTime(info.throttledUntilMs));
                    break;
                case sdk::FetchFailure::Error: zq::Log::Info("Fetch failed for unknown reason"); break;
                default: break;
            }
            break;
        case sdk::FetchStatus::Pending: zq::Log::Info("Latest Fetch call still pending."); break;
    }
}

sdk::RemoteValue RemoteConfigManager::GetValues(const std::string& key) const {
    return sdk::CloudSdk::Get().Remote().Value(key);
}

}  // namespace game
