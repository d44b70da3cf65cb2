#pragma once
// The analytics facade: one operation per kind of game event. It names the event and builds its
// parameters; the cloud start-up decides whether the event goes out (only once it is ready).
//
//   "play_level"              "level" = "3.2"   a situation shows its options
//   "win_level"               "level" = "3_2"   a situation is passed
//   "lose_level"              "level" = "3_2"   a situation's lose routine starts
//   "ads_inter_click_show"                      an interstitial request passed exemption and capping
//   "ads_inter_show_fail"                       … and found none loaded
//   "ads_inters_show_succeed"                   … and found one, about to show it
//   "ads_reward_show_succeed" "type" = "REVIVE" a rewarded video earned its reward

#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"
#include "game/ads/WatchVideoRewardType.h"

namespace game {

class AnalysticManager : public zq::Behaviour {
public:
    // Made on first use, on an object of its own, when none exists.
    static AnalysticManager* Instance();

    void LogPlaySituation(int level, int situation);
    void LogWinSituation(int level, int situation);
    void LogLoseSituation(int level, int situation);
    void LogAdsInterClickShow();
    void LogAdsInterShowFail();
    void LogShowInterstital();
    void LogWatchVideo(WatchVideoRewardType type);

    void OnCreate() override;

private:
    static inline zq::Ref<AnalysticManager> m_Instance;
};

}  // namespace game
