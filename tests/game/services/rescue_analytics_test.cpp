#include <gtest/gtest.h>

#include "engine/scene/SceneObject.h"
#include "game/ads/RewardAdsManager.h"
#include "game/ui/PopupRescue.h"
#include "tests/support/AdsWorld.h"

// The application-wide objects a rescue goes through: bus, cloud start-up, ad manager and its
// mediation controller, as the advertising tests hold them.
TEST(RescueTest, AWatchedRescueVideoIsCountedTwiceAsRevive) {
    adstest::AdsWorld w;
    w.Boot();
    auto* popup = zq::SceneObject::Create("PopupRescue")->Add<game::PopupRescue>();
    w.Run(3);  // cloud services ready, a rewarded video loaded
    ASSERT_TRUE(game::RewardAdsManager::Instance()->IsRewardAdsLoaded());
    popup->Show();
    popup->OnRescue();
    w.Run(30);  // the video plays, rewards and closes; the reward reaches the game a frame later
    const zq::Json revive = {{"name", "ads_reward_show_succeed"}, {"params", {{"type", "REVIVE"}}}};
    EXPECT_EQ(w.trace.Count("analytics", revive), 2u);
    EXPECT_EQ(w.trace.Count("analytics", {{"name", "ads_reward_show_succeed"}}), 2u);
}
