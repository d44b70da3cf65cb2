#pragma once
// Starts the cloud services once per application run: the SDK's dependency check first, and only
// when the dependencies are available the services count as ready, the remote defaults are
// installed and the remote configuration is fetched. Analytics flows through here and is dropped,
// not queued, until the services are ready; after a failed check it stays off for the whole run.
//
// The SDK finishes its requests on a worker thread. Their continuations only post to this
// object's mailbox; the work itself (IsLoaded, the fetch, publishing "UpdateRemoteConfigs") runs
// when OnFrame drains the mailbox, inside the frame step on the main thread.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/scene/Behaviour.h"
#include "game/services/AnalyticsEventLogger.h"
#include "game/services/MainThreadQueue.h"
#include "game/services/RemoteConfigManager.h"
#include "sdk/cloud/CloudSdk.h"

namespace game {

class CloudServicesManager : public zq::Behaviour {
public:
    static CloudServicesManager* Instance() { return m_Instance.Get(); }

    // Set once the dependency check reported the services available; never cleared.
    bool IsLoaded = false;

    void Init();
    void InitializeCloudServices();
    bool IsCloudReady() const { return IsLoaded; }

    void LogAnalyticsEvent(const std::string& eventName, const std::vector<sdk::AnalyticsParameter>& paramss);
    void LogAnalyticsEvent(const std::string& eventName);
    void LogAnalyticsEvent(const std::string& eventName, const std::string& eventParamete, double eventValue);
    void SetUserProperty(const std::string& propertyName, const std::string& property);
    void FetchData(zq::Callback successCallback);
    sdk::RemoteValue GetConfigValue(const std::string& key);

    sdk::DependencyStatus GetDependencyStatus() const { return dependencyStatus; }

    void OnCreate() override;
    void OnFrame() override;

private:
    void OnDependenciesChecked(sdk::DependencyStatus status);
    // The one callback that publishes "UpdateRemoteConfigs" after a successful fetch.
    static const zq::Callback& RemoteConfigsUpdated();

    static inline zq::Ref<CloudServicesManager> m_Instance;
    std::unique_ptr<AnalyticsEventLogger> m_AnalyticsEventLogger;
    std::unique_ptr<RemoteConfigManager> m_RemoteConfigManager;
    sdk::DependencyStatus dependencyStatus = sdk::DependencyStatus::Other;
    std::shared_ptr<MainThreadQueue> m_MainThread = std::make_shared<MainThreadQueue>();
};

}  // namespace game
