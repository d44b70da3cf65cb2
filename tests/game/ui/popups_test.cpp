#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/Skeleton.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/RewardAdsManager.h"
#include "game/core/Keys.h"
#include "game/ui/PopupLose.h"
#include "game/ui/PopupRescue.h"
#include "game/ui/PopupWin.h"
#include "game/ui/UIBlackPanel.h"
#include "tests/game/ui/UiWorld.h"

using game::CharacterType;
using uigame::kFrame;
using uigame::UiWorld;

namespace {

constexpr double kOneFrame = 1.5 * kFrame;  // tolerance of a time measured in whole frames

// Plays the level to its win popup; the game time it opened.
double Win(UiWorld& w) {
    w.StartAndReach(3);
    w.PassCurrent();
    return w.UntilPopup("win");
}

// Fails the second situation; the game time the rescue popup opened.
double OfferRescue(UiWorld& w) {
    w.StartAndReach(2);
    w.FailCurrent();
    return w.UntilPopup("rescue");
}

std::vector<zq::Json> TextsOf(const UiWorld& w, const std::string& control) {
    return w.trace.Find("text", {{"control", control}});
}

}  // namespace

TEST(WinPopup, ShowsTheWinnerAndLeavesForTheNextLevel) {
    UiWorld w;
    w.Settings().SetString(game::Keys::key_skin_body, "body/suit");  // as the dressing level leaves it
    w.Boot();
    Win(w);
    game::PopupWin* popup = w.Panel()->m_PopupWin.Get();
    w.DeviceFrame();
    EXPECT_TRUE(popup->m_ZavoSkeleton->Object().ActiveSelf());
    EXPECT_FALSE(popup->m_RoseSkeleton->Object().ActiveSelf());
    EXPECT_EQ(popup->m_ZavoSkeleton->CurrentSkinName(), "default+body/suit+quan/basic+shoes/basic");
    EXPECT_FALSE(w.OnScreen("TapToStart"));

    // A quick double tap: two touches in one frame, both on the next control (no advert cover
    // comes between them: one was shown after the last situation).
    w.CurrentLevel()->IsShowedLastInter = true;
    const zq::Vec2 at = w.engine->System<zq::UiSystem>().FindControl("WinNext")->Centre();
    w.engine->GetInput().QueueTouch(at);
    EXPECT_EQ(w.Tap("WinNext"), "WinNext");
    const double next = w.Now();
    EXPECT_EQ(w.Count("click", {{"control", "WinNext"}}), 2u);
    EXPECT_NEAR(w.Until("level.built", {{"level", 2}}) - next, 0.75, kOneFrame) << "passed 1, selected 2";
    EXPECT_FALSE(w.OnScreen("TapToStart")) << "behind the black, the prompt waits";
    EXPECT_NEAR(w.UntilPopup("win", false) - next, 1.5, kOneFrame);
    EXPECT_EQ(w.Count("level.built"), 2u);
    EXPECT_EQ(w.Count("trigger", {{"object", "BlackPanel"}, {"name", "Show"}}), 1u);
    EXPECT_EQ(w.Count("trigger", {{"object", "BlackPanel"}, {"name", "Hide"}}), 1u);
    w.Run(1);
    EXPECT_EQ(w.Tap("TapToStart"), "TapToStart");
    w.Until("options.shown", {{"level", 2}, {"situation", 1}});
}

TEST(WinPopup, TheFigureFollowsTheHeroOfTheLevel) {
    struct Case {
        const char* popup;
        CharacterType type;
        bool zavo, rose;
    } cases[] = {
        {"win", CharacterType::ROSE, false, true},
        {"win", CharacterType::ZAVO, true, false},
        {"lose", CharacterType::ROSE, false, true},
        {"lose", CharacterType::SPACESHIP, false, true},  // other types leave the figures as they were
        {"lose", CharacterType::ZAVO, true, false},
    };
    UiWorld w;
    w.Boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.popup) + " " + std::to_string(static_cast<int>(c.type)));
        game::PopupFigure* popup = c.popup == std::string("win")
                                       ? static_cast<game::PopupFigure*>(w.Panel()->m_PopupWin.Get())
                                       : w.Panel()->m_PopupLose.Get();
        if (c.popup == std::string("win")) w.Panel()->ShowWin(c.type);
        else w.Panel()->ShowLose(c.type);
        w.DeviceFrame();
        EXPECT_EQ(popup->m_ZavoSkeleton->Object().ActiveSelf(), c.zavo);
        EXPECT_EQ(popup->m_RoseSkeleton->Object().ActiveSelf(), c.rose);
        if (c.zavo) {
            EXPECT_EQ(popup->m_ZavoSkeleton->CurrentSkinName(), "default+body/basic+quan/basic+shoes/basic");
        }
        popup->Hide();
    }
}

// Leaving the win popup forces an interstitial, within the pacing interval too, unless one was
// shown when the level's last situation was passed.
TEST(WinPopup, NextForcesAnInterstitialOnlyWhenNoneFollowedTheLastSituation) {
    for (bool shownAfterLast : {false, true}) {
        SCOPED_TRACE(shownAfterLast ? "one followed the last situation" : "none followed the last situation");
        UiWorld w;
        w.Boot();
        Win(w);
        ASSERT_TRUE(w.CurrentLevel());
        ASSERT_FALSE(w.CurrentLevel()->IsShowedLastInter) << "the pacing interval held the last one back";
        ASSERT_GT(game::RewardAdsManager::Instance()->m_CurrentInterstitialCooldownTime, 0);
        w.CurrentLevel()->IsShowedLastInter = shownAfterLast;
        const size_t before = w.Count("ad", {{"format", "interstitial"}, {"op", "show"}});
        EXPECT_EQ(w.Tap("WinNext"), "WinNext");
        w.Run(0.5);
        EXPECT_EQ(w.Count("ad", {{"format", "interstitial"}, {"op", "show"}}) - before, shownAfterLast ? 0u : 1u);
        w.UntilPopup("win", false);
        w.Run(0.3);  // the black lifts
        EXPECT_TRUE(w.OnScreen("TapToStart"));
    }
}

// A player tapping where the start prompt will be, every frame from the moment they leave a popup:
// the tap only reaches the prompt once the black fade has lifted, never over the black or the popup.
TEST(TapToStart, IsTappableOnlyOnceTheBlackHasLifted) {
    for (const char* popup : {"win", "lose"}) {
        SCOPED_TRACE(popup);
        UiWorld w;
        w.Boot();
        const zq::Vec2 prompt = w.engine->System<zq::UiSystem>().FindControl("TapToStart")->Centre();
        if (popup == std::string("win")) {
            Win(w);
            EXPECT_EQ(w.Tap("WinNext"), "WinNext");
        } else {
            w.StartAndReach(1);
            w.FailCurrent();
            w.UntilPopup("lose");
        }
        const auto* black = w.Panel()->m_BlackPanelAnimator->Object().Get<game::UIBlackPanel>();
        bool sawBlack = false;
        std::string reached;
        for (double t = 0; t < 6 && reached != "TapToStart"; t += kFrame) {
            sawBlack = sawBlack || black->CurrentAlpha() > 0;
            const size_t before = w.trace.Events().size();
            w.engine->GetInput().QueueTouch(prompt);
            w.DeviceFrame();
            for (size_t i = before; i < w.trace.Events().size(); ++i)
                if (w.trace.Events()[i].value("event", "") == "tap") reached = w.trace.Events()[i].value("control", "");
            if (reached == "TapToStart") {
                EXPECT_EQ(black->CurrentAlpha(), 0.0f);
                EXPECT_EQ(w.Count("popup", {{"name", popup}, {"shown", false}}), 1u) << "the popup is gone";
            }
        }
        EXPECT_TRUE(sawBlack);
        ASSERT_EQ(reached, "TapToStart");
        w.Until("options.shown", {{"situation", 1}});
    }
}

TEST(LosePopup, RebuildsTheLevelThreeSecondsAfterItOpensAndTheNewAttemptMayBeRescued) {
    UiWorld w;
    w.Boot();
    OfferRescue(w);
    EXPECT_EQ(w.Tap("RescueNoThanks"), "RescueNoThanks");
    const double lose = w.UntilPopup("lose");
    EXPECT_NEAR(lose, w.Now(), kOneFrame) << "declining opens the lose popup at once";
    EXPECT_FALSE(w.OnScreen("RescueWatch"));
    EXPECT_NEAR(w.UntilPopup("lose", false) - lose, 3.0, kOneFrame);
    EXPECT_NEAR(w.Until("level.built") - lose, 3.0, kOneFrame);
    w.Run(0.3);  // the black lifts
    EXPECT_TRUE(w.OnScreen("TapToStart"));
    EXPECT_EQ(w.Count("level.built", {{"level", 1}}), 2u) << "the same level again";

    OfferRescue(w);
    EXPECT_EQ(w.Count("popup", {{"name", "rescue"}, {"shown", true}}), 2u);
}

TEST(RescuePopup, CountsDownFromFiveAndDeclinesAfterSevenAndAHalfSeconds) {
    UiWorld w;
    w.Boot();
    const double open = OfferRescue(w);
    w.UntilPopup("lose");
    const auto texts = TextsOf(w, "TextRescueTime");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front()["text"], "5");
    EXPECT_NEAR(texts.front()["t"].get<double>() - open, 0, kOneFrame) << "5 right after opening";
    std::vector<std::string> shown;
    for (auto& t : texts) shown.push_back(t["text"]);
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    EXPECT_NEAR(texts.back()["t"].get<double>() - open, 6.25, kOneFrame) << "0 for the last 1.25 s";
    EXPECT_NEAR(w.trace.Find("popup", {{"name", "lose"}, {"shown", true}}).back()["t"].get<double>() - open, 7.5,
                kOneFrame);
    EXPECT_NEAR(w.trace.Find("popup", {{"name", "rescue"}, {"shown", false}}).back()["t"].get<double>() - open, 7.5,
                kOneFrame);
    EXPECT_EQ(w.Count("ad", {{"format", "rewarded"}, {"op", "show"}}), 0u);
}

// A watched video replays the failed situation; once its reward has come, nothing turns it into a
// loss, not even a countdown that was about to run out when the video began.
TEST(RescuePopup, AWatchedVideoResetsTheSituationAndIsNeverLost) {
    for (double tapAfter : {1.0, 7.3}) {
        SCOPED_TRACE("watch tapped " + std::to_string(tapAfter) + " s after opening");
        UiWorld w;
        w.Boot();
        const double open = OfferRescue(w);
        while (w.Now() - open < tapAfter) w.DeviceFrame();
        EXPECT_EQ(w.Tap("RescueWatch"), "RescueWatch");
        w.Until("ad", {{"format", "rewarded"}, {"op", "closed"}});
        // The reward reaches the popup in the first game frame after the video.
        const double paid = w.Until("trigger", {{"object", "BlackPanel"}, {"name", "Show"}});
        EXPECT_LT(paid - open, 7.5) << "the video held the game, and its countdown, still";
        EXPECT_NEAR(w.UntilPopup("rescue", false) - paid, 2.0, kOneFrame);
        EXPECT_NEAR(w.Until("options.shown", {{"situation", 2}}) - paid, 2.0, kOneFrame) << "the same choice again";
        w.Run(10);
        EXPECT_EQ(w.Count("popup", {{"name", "lose"}, {"shown", true}}), 0u);
        EXPECT_EQ(w.Count("analytics", {{"name", "ads_reward_show_succeed"}}), 2u);

        w.FailCurrent();  // the allowance is used: the lose popup this time
        w.UntilPopup("lose");
        EXPECT_EQ(w.Count("popup", {{"name", "rescue"}, {"shown", true}}), 1u);
    }
}

// The video closes while the game is paused; its reward is handed over in the first game frame
// after it, and a decline tapped in that very frame must not win the race.
TEST(RescuePopup, ADeclineTappedAsTheVideoClosesCannotUndoItsReward) {
    UiWorld w;
    w.Boot();
    OfferRescue(w);
    const auto decline = w.engine->System<zq::UiSystem>().FindControl("RescueNoThanks");
    ASSERT_TRUE(decline);
    EXPECT_EQ(w.Tap("RescueWatch"), "RescueWatch");
    // A finger on "No thanks" all through the video: its taps reach the game in the first frame
    // after it, the frame whose next-frame actions hold the reward.
    for (int f = 0; f < 60 * 60 && w.Count("ad", {{"format", "rewarded"}, {"op", "closed"}}) == 0; ++f) {
        w.engine->GetInput().QueueTouch(decline->Centre());
        w.DeviceFrame();
    }
    ASSERT_EQ(w.Count("ad", {{"format", "rewarded"}, {"op", "rewarded"}}), 1u);
    EXPECT_GE(w.Count("click", {{"control", "RescueNoThanks"}}), 1u);
    w.Run(10);
    EXPECT_EQ(w.Count("popup", {{"name", "lose"}, {"shown", true}}), 0u);
    EXPECT_GE(w.Count("options.shown", {{"situation", 2}}), 2u) << "the situation was not played again";
}

TEST(RescuePopup, TappingRescueDuringTheRewardedCooldownDoesNothing) {
    UiWorld w;
    w.Boot();
    const double open = OfferRescue(w);
    game::RewardAdsManager* rewards = game::RewardAdsManager::Instance();
    rewards->Setup(30);
    const double capping = rewards->m_CurrentInterstitialCooldownTime;
    EXPECT_EQ(w.Tap("RescueWatch"), "RescueWatch");
    EXPECT_NEAR(rewards->m_CurrentInterstitialCooldownTime, capping - kFrame, 1e-4) << "the capping was not restarted";
    EXPECT_EQ(w.Count("log", {{"text", "Start Show Reward"}}), 0u);
    EXPECT_NEAR(w.UntilPopup("lose") - open, 7.5, kOneFrame) << "the countdown went on";
    EXPECT_EQ(w.Count("ad", {{"format", "rewarded"}, {"op", "show"}}), 0u);
}
