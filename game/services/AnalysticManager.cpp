/*
 * Turns game events into named analytics events with text parameters and hands them to
 * CloudServicesManager. The Log methods choose the event name, and the two Send helpers look up
 * the cloud object afresh on each call. Nothing is stored or returned, so a caller cannot tell
 * whether its event went out.
 */
#include "game/services/AnalysticManager.h"

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneObject.h"
#include "game/services/CloudServicesManager.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(AnalysticManager);

namespace {

// Without a cloud start-up object the event is dropped, as it is before the services are ready.
void Send(const std::string& eventName, const std::vector<sdk::AnalyticsParameter>& parameters) {
    if (CloudServicesManager* cloud = CloudServicesManager::Instance()) cloud->LogAnalyticsEvent(eventName, parameters);
}

void Send(const std::string& eventName) {
    if (CloudServicesManager* cloud = CloudServicesManager::Instance()) cloud->LogAnalyticsEvent(eventName);
}

// The separator keeps the two numbers apart: without it level 1, situation 12 and level 11,
// situation 2 would both read "112".
std::string SituationName(int level, int situation, const char* separator) {
    return std::to_string(level) + separator + std::to_string(situation);
}

}  // namespace

AnalysticManager* AnalysticManager::Instance() {
    // Relies on Add having run OnCreate before it returns, because OnCreate is what fills
    // m_Instance for the next line.
    if (!m_Instance) zq::SceneObject::Create("Analystic Manager")->Add<AnalysticManager>();
    return m_Instance.Get();
}

void AnalysticManager::OnCreate() {
    m_Instance = this;
    Object().SurviveSceneLoads();
}

void AnalysticManager::LogPlaySituation(int level, int situation) {
    zq::Log::Info("Log Play Level " + std::to_string(level) + " Sit " + std::to_string(situation));
    Send("play_level", {{"level", SituationName(level, situation, ".")}});
}

void AnalysticManager::LogWinSituation(int level, int situation) {
    Send("win_level", {{"level", SituationName(level, situation, "_")}});
}

void AnalysticManager::LogLoseSituation(int level, int situation) {
    Send("lose_level", {{"level", SituationName(level, situation, "_")}});
}

void AnalysticManager::LogAdsInterClickShow() { Send("ads_inter_click_show"); }

void AnalysticManager::LogAdsInterShowFail() { Send("ads_inter_show_fail"); }

void AnalysticManager::LogShowInterstital() { Send("ads_inters_show_succeed"); }

void AnalysticManager::LogWatchVideo(WatchVideoRewardType type) {
    // The reported value is whatever ToString gives, so changing that text changes the data sent.
    Send("ads_reward_show_succeed", {{"type", ToString(type)}});
}

}  // namespace game
