/*
 * Runs the cloud start-up as a chain across threads and frames: OnCreate calls Init, the
 * dependency check posts its status, a later OnFrame runs OnDependenciesChecked, and that opens
 * the IsLoaded gate through InitializeCloudServices. The analytics calls and SetUserProperty test
 * this gate. FetchData and GetConfigValue test only that the config object exists, so they reach
 * it even before the gate opens.
 */
#include "game/services/CloudServicesManager.h"

#include <exception>

#include "engine/log/Log.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneObject.h"
#include "game/common/EventManager.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(CloudServicesManager);

void CloudServicesManager::OnCreate() {
    m_Instance = this;
    Object().SurviveSceneLoads();
    Init();
}

void CloudServicesManager::Init() {
    m_Instance = this;
    // Init is public and may run again: the helpers are then kept, but another dependency check is
    // started.
    if (!m_AnalyticsEventLogger) m_AnalyticsEventLogger = std::make_unique<AnalyticsEventLogger>();
    if (!m_RemoteConfigManager) m_RemoteConfigManager = std::make_unique<RemoteConfigManager>(m_MainThread);
    zq::Log::Info("Start Config");

    // Runs on the SDK's worker: only the status crosses over, through the mailbox.
    std::shared_ptr<MainThreadQueue> mailbox = m_MainThread;
    // The handle yields null once this object is gone, and the shared mailbox pointer keeps the
    // queue alive for a late answer. The handle is resolved only inside the posted action, on the
    // main thread.
    zq::Ref<CloudServicesManager> self(this);
    sdk::CloudSdk::Get().CheckDependencies().Then([mailbox, self](const sdk::DependencyTask& task) {
        const sdk::DependencyStatus status = task.Result();
        mailbox->Post([self, status] {
            if (CloudServicesManager* m = self.Get()) m->OnDependenciesChecked(status);
        });
    });
}

void CloudServicesManager::OnDependenciesChecked(sdk::DependencyStatus status) {
    dependencyStatus = status;
    if (status == sdk::DependencyStatus::Available) {
        InitializeCloudServices();
        return;
    }
    zq::Log::Error("Could not resolve all cloud dependencies: " + std::string(sdk::ToString(status)));
}

void CloudServicesManager::InitializeCloudServices() {
    // Set before the remote configuration is touched, so analytics works even if installing the
    // defaults throws.
    IsLoaded = true;
    try {
        m_RemoteConfigManager->SetupDefaultConfigs();
    } catch (const std::exception&) {
        // The values read later fall back to the service's own; nothing else depends on it.
    }
    // Stands outside the try block, so the fetch starts whether or not the defaults went in.
    m_RemoteConfigManager->FetchData(RemoteConfigsUpdated());
}

const zq::Callback& CloudServicesManager::RemoteConfigsUpdated() {
    static const zq::Callback publish([] { EventManager::TriggerEvent("UpdateRemoteConfigs"); });
    return publish;
}

// RemoteConfigManager shares this queue, so without this call neither the dependency status nor
// the end of a fetch would be handled.
void CloudServicesManager::OnFrame() { m_MainThread->RunPosted(); }

void CloudServicesManager::LogAnalyticsEvent(const std::string& eventName,
                                             const std::vector<sdk::AnalyticsParameter>& paramss) {
    if (IsLoaded) m_AnalyticsEventLogger->LogEvent(eventName, paramss);
}

void CloudServicesManager::LogAnalyticsEvent(const std::string& eventName) {
    if (IsLoaded) m_AnalyticsEventLogger->LogEvent(eventName);
}

void CloudServicesManager::LogAnalyticsEvent(const std::string& eventName, const std::string& eventParamete,
                                             double eventValue) {
    if (IsLoaded) m_AnalyticsEventLogger->LogEvent(eventName, eventParamete, eventValue);
}

void CloudServicesManager::SetUserProperty(const std::string& propertyName, const std::string& property) {
    if (IsLoaded) m_AnalyticsEventLogger->SetUserProperty(propertyName, property);
}

void CloudServicesManager::FetchData(zq::Callback successCallback) {
    if (m_RemoteConfigManager) m_RemoteConfigManager->FetchData(std::move(successCallback));
}

sdk::RemoteValue CloudServicesManager::GetConfigValue(const std::string& key) {
    // Before Init has made the config object, the caller gets a default-constructed value.
    return m_RemoteConfigManager ? m_RemoteConfigManager->GetValues(key) : sdk::RemoteValue{};
}

}  // namespace game
