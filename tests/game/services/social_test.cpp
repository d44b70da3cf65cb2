/*
 * Checks how the social manager brings up its SDK, using the trace for SDK calls and the log for
 * messages. Outcomes are configured through Set before the manager is made, then device frames are
 * run so that the start-up can finish. Further cases cover duplicates and the pause while the SDK
 * hides the game.
 */
#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "game/services/SocialSdkManager.h"
#include "sdk/social/SocialSdk.h"

using game::SocialSdkManager;
using servicestest::ServicesTest;

namespace {

struct SocialTest : ServicesTest {
    SocialSdkManager* Make(const char* name = "SocialSdkManager") {
        return zq::SceneObject::Create(name)->Add<SocialSdkManager>();
    }
};

}  // namespace

TEST_F(SocialTest, StartingInitialisesTheSdkThenLogsAnActivation) {
    Make();
    Device(2 * servicestest::kFrame);
    EXPECT_EQ(fx().trace.Count("social", {{"op", "init"}}), 1u);
    EXPECT_EQ(fx().trace.Count("social", {{"op", "activate"}}), 1u);
    EXPECT_EQ(LogLines(), std::vector<std::string>{});
}

// The exact list comparison also rules out further messages, and the zero count shows that a
// failure ends the start-up before activation.
TEST_F(SocialTest, AFailedInitialisationIsOnlyLogged) {
    Set("social.init", "false");
    Make();
    Device(2 * servicestest::kFrame);
    EXPECT_EQ(fx().trace.Count("social", {{"op", "activate"}}), 0u);
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"Failed to initialize the social SDK"}));
}

TEST_F(SocialTest, ALoggedInUserIsMentioned) {
    Set("social.logged_in", "true");
    Make();
    Device(2 * servicestest::kFrame);
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"Social SDK: a user is logged in"}));
}

// The duplicate is already destroyed when Make returns, before a frame runs. The two activations
// come from the first manager and from the one made after it was destroyed; a stale instance would
// have made that last one remove itself too.
TEST_F(SocialTest, ALaterDuplicateRemovesItselfAndANewOneAfterTheFirstActivatesAtOnce) {
    SocialSdkManager* first = Make();
    SocialSdkManager* duplicate = Make("duplicate");
    EXPECT_TRUE(duplicate->Object().IsDestroyed());
    EXPECT_EQ(SocialSdkManager::Instance(), first);
    Device(2 * servicestest::kFrame);
    first->Object().Destroy();
    Make("after");
    Device(1 * servicestest::kFrame);
    EXPECT_EQ(fx().trace.Count("social", {{"op", "init"}}), 1u) << "an initialised SDK is not initialised again";
    EXPECT_EQ(fx().trace.Count("social", {{"op", "activate"}}), 2u);
}

TEST_F(SocialTest, TheSdkHidingTheGameStopsTime) {
    Make();
    Device(2 * servicestest::kFrame);
    sdk::SocialSdk::Get().SetGameShown(false);
    EXPECT_EQ(fx().E().TimeScale(), 0.0f);
    sdk::SocialSdk::Get().SetGameShown(true);
    EXPECT_EQ(fx().E().TimeScale(), 1.0f);
}
