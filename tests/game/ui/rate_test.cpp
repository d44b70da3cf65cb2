/*
 * Plays levels in a UiWorld to their win popup and checks when the offer to rate the game appears,
 * how long it then rests and what each answer leaves behind. WinAndSeeOffer plays one level and
 * looks in the trace for an offer, and Next leaves the win popup so that another level can be
 * played. The stored answer, where 0 means still open, 1 rated and 2 declined, and the countdown
 * in m_RateGameTime both bear on whether a win brings the offer.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/storage/StoredSettings.h"
#include "game/core/Keys.h"
#include "game/ui/PopupRate.h"
#include "tests/game/ui/UiWorld.h"

using uigame::kFrame;
using uigame::UiWorld;

namespace {

// Plays the built level to its win popup; whether the rate offer came with it.
bool WinAndSeeOffer(UiWorld& w) {
    w.StartAndReach(3);
    w.PassCurrent();
    const double win = w.UntilPopup("win");
    w.Run(0.5);
    const auto offers = w.trace.Find("popup", {{"name", "rate"}, {"shown", true}});
    // The trace also keeps offers from earlier levels, so the newest one counts only if it is no
    // older than this win.
    return !offers.empty() && offers.back()["t"].get<double>() >= win;
}

void Next(UiWorld& w) {
    EXPECT_EQ(w.Tap("WinNext"), "WinNext");
    w.UntilPopup("win", false);
}

}  // namespace

TEST(RateOffer, ComesAfterAWinOnlyFromPassedLevelFiveAndUntilAnswered) {
    struct Case {
        int passedBefore, answer;
        bool offered;
        const char* what;
    } cases[] = {
        {3, 0, false, "the win makes it 4"},
        {4, 0, true, "the win makes it 5 before the check"},
        {9, 0, true, "never answered"},
        {9, 1, false, "rated in an earlier run"},
        {9, 2, false, "declined in an earlier run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiWorld w;
        // Stored before Boot, so that the game starts with the answer as an earlier run would have
        // left it.
        w.Settings().SetInt(game::Keys::key_rate_game, c.answer);
        w.Boot(c.passedBefore);
        EXPECT_EQ(WinAndSeeOffer(w), c.offered);
        if (c.offered) {
            // It opens with the win popup, so that it can be answered before leaving.
            EXPECT_NEAR(w.trace.Find("popup", {{"name", "rate"}, {"shown", true}}).back()["t"].get<double>(),
                        w.trace.Find("popup", {{"name", "win"}, {"shown", true}}).back()["t"].get<double>(),
                        2 * kFrame);
            EXPECT_EQ(w.Tap("WinNext"), "RateWindow") << "the offer lies over the win popup";
        }
    }
}

// After an offer the next 600 seconds of play, in scaled game time, bring none, whatever the
// answer was; "later" then lets it come again.
TEST(RateOffer, RestsSixHundredSecondsOfGameTimeAfterLater) {
    UiWorld w;
    w.Boot(4);
    ASSERT_TRUE(WinAndSeeOffer(w));
    const double offered = w.trace.Find("popup", {{"name", "rate"}, {"shown", true}}).back()["t"].get<double>();
    // The countdown starts at 600 with the offer and has already lost the time since, roughly the
    // half second WinAndSeeOffer waits.
    EXPECT_NEAR(w.Manager()->m_RateGameTime, 600 - (w.Now() - offered), 2 * kFrame);
    EXPECT_EQ(w.Tap("RateLater"), "RateLater");
    EXPECT_EQ(w.Settings().GetInt(game::Keys::key_rate_game, 0), 0);
    Next(w);
    EXPECT_FALSE(WinAndSeeOffer(w)) << "within the cool-down";
    Next(w);

    // Ten times faster: the rest of the 600 s takes a tenth of it on the device.
    const double left = w.Manager()->m_RateGameTime;
    ASSERT_GT(left, 500);
    w.engine->SetTimeScale(10);
    // With left at 580, this runs 57 device seconds, or 570 of game time, and leaves 10; the 1.5
    // seconds after it take off 15 more and carry the countdown past zero.
    w.Run(left / 10 - 1);
    EXPECT_GT(w.Manager()->m_RateGameTime, 0);
    w.Run(1.5);
    EXPECT_LE(w.Manager()->m_RateGameTime, 0);
    w.engine->SetTimeScale(1);
    EXPECT_TRUE(WinAndSeeOffer(w)) << "the cool-down is over";
}

TEST(RateOffer, LaterAndNeverCloseItWhileRatingOpensTheStoreAndLeavesItUp) {
    struct Case {
        const char* control;
        int stored;
        bool staysUp;
        bool opensStore;
    } cases[] = {
        {"RateLater", 0, false, false},
        {"RateNever", 2, false, false},
        {"RateNow", 1, true, true},
        {"RateClose", 0, false, false},
    };
    const std::string store = std::string("market://details?id=") + ZQ_PACKAGE_ID;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        UiWorld w;
        w.Boot(5);
        int hooked = 0;
        game::PopupRate* popup = w.Panel()->m_PopupRate.Get();
        // The hook counts answers: later, never and now each run it once, while closing the window
        // does not.
        popup->SetCallback(zq::Callback::Bound(popup, [&] { ++hooked; }));
        w.Panel()->ShowRate();
        EXPECT_EQ(w.Manager()->m_RateGameTime, 600);
        EXPECT_EQ(popup->linkRate, store);
        EXPECT_EQ(w.Tap(c.control), c.control);
        EXPECT_EQ(w.Settings().GetInt(game::Keys::key_rate_game, 0), c.stored);
        // A traced write is expected only for a non-zero answer, so RateLater must leave the
        // setting untouched, not store 0 again.
        EXPECT_EQ(w.Count("setting", {{"key", "k_rate_game"}}), c.stored ? 1u : 0u);
        EXPECT_EQ(popup->IsShown(), c.staysUp);
        EXPECT_EQ(w.Count("link", {{"url", store}}), c.opensStore ? 1u : 0u);
        EXPECT_EQ(hooked, c.control == std::string("RateClose") ? 0 : 1) << "the answers run the hook";
        if (c.staysUp) {
            EXPECT_EQ(w.Tap("RateClose"), "RateClose");
            EXPECT_FALSE(popup->IsShown());
        }
    }
}
