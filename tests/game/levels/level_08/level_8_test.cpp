// What level 8 does that its scenario cannot see in the trace: that the grenade lands and smokes
// whatever the frame of the tap, where the camera is when the photo booth opens, which moves on
// ask for an interstitial, and that only the level being played hears "LevelDone".

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/StoredSettings.h"
#include "game/ads/RewardAdsManager.h"
#include "game/common/EventManager.h"
#include "game/core/CameraFollower.h"
#include "game/core/IngameManager.h"
#include "game/levels/level_08/Level_8.h"
#include "game/levels/level_08/Situation_8_1.h"
#include "game/levels/level_08/Situation_8_2.h"
#include "game/levels/level_08/Situation_8_3.h"
#include "game/ui/PanelIngame.h"
#include "game/ui/PopupRescue.h"
#include "game/ui/UIPanelSelect.h"
#include "tests/game/levels/LevelFixture.h"
#include "tests/support/TestSupport.h"

using game::IngameManager;
using zq::Vec3;

namespace {

struct Level8Test : zqtest::LevelTest {
    Level8Test() : LevelTest(8, {2, 2, 1}) {}

    game::Level_8* Level() const { return dynamic_cast<game::Level_8*>(manager->m_CurrentLevel.Get()); }
    zq::SceneObject* CameraTarget() const { return manager->m_CameraFollower->target.Get(); }
};

}  // namespace

// The grenade flies on the fixed step from the hand; whatever the frame of the tap it comes down
// on the quay with its smoke armed, and the story goes on from there.
struct Level8TapTest : Level8Test, ::testing::WithParamInterface<int> {};

TEST_P(Level8TapTest, TheGrenadeLandsAndSmokesWhateverTheFrameOfTheTap) {
    Reach(3);
    fx.Frames(GetParam());
    game::Situation_8_3& s = Sit<game::Situation_8_3>(3);
    Choose(1);
    const double tapped = zq::Time::GameTime();
    const double smoke = Until("log", {{"text", "ActiveContinue"}}, 5);
    EXPECT_TRUE(s.IsContinueAction);
    EXPECT_TRUE(s.m_Grenade->m_Smoke->ActiveInHierarchy());
    EXPECT_EQ(s.m_Grenade->m_RotateSpeed, 0) << "it stops spinning where it lies";
    const Vec3 at = s.m_Grenade->Object().Position();
    const float hero = Hero().Object().Position().x;
    EXPECT_GT(at.x, s.m_Mafia3->Object().Position().x) << "between the gang and the hero";
    EXPECT_LT(at.x, hero - 2);
    EXPECT_GT(smoke - tapped, 1.0) << "only after the camera has gone to it";
    const double passed = Until("result", {{"correct", true}}, 5);
    EXPECT_NEAR(passed - smoke, 2.0, 0.02);
    // They stop short of the smoke, ten to six units behind the hero.
    fx.Run(1);
    EXPECT_NEAR(s.m_Mafia3->Object().Position().x, hero - 6, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Frames, Level8TapTest, ::testing::Range(0, 6),
                         [](const auto& info) { return "Late" + std::to_string(info.param); });

// Rose's walk back to the hero past the guards moves the level on when she arrives, and the photo
// booth then has the camera follow the hero. Whether she arrives before or after the moment the
// camera would turn to her, the booth opens on the hero.
TEST_F(Level8Test, ThePhotoBoothOpensOnTheHeroHoweverLongRosesWalkBackTakes) {
    for (bool shortWalk : {false, true}) {
        SCOPED_TRACE(shortWalk ? "she is beside him already" : "she walks back from the guards");
        if (shortWalk) {
            manager->ResetLevel(false);
            fx.Frames(2);
        }
        Reach(1);
        Choose(2);
        Until("result", {{"correct", true}});
        if (shortWalk) Level()->m_Rose->SetPosition(Hero().Object().Position() + Vec3{-1.55f, 0, 0});
        Until("options.shown", {{"situation", 2}});
        fx.Run(1);
        EXPECT_EQ(CameraTarget(), &Hero().Object());
    }
}

// Interstitials are asked for after the first and second situations only: played by the game
// itself, each choice made long enough after the last advert that the capping interval has run
// out; the win popup then forces one, as the last was never shown.
TEST(Level8Game, InterstitialsAreAskedForAfterTheFirstTwoSituationsOnly) {
    zqtest::TempDir dir;
    zqtest::WriteFile(dir.Path() / "play.script", R"(until level.built level=8 within 10
wait 0.5
tap TapToStart
until options.shown level=8 situation=1 within 10
tap Option2
until options.shown level=8 situation=2 within 60
wait 21
tap Option2
until options.shown level=8 situation=3 within 60
wait 21
tap Option1
until popup name=win shown=true within 60
wait 1
tap RateNever
tap WinNext
until level.built within 60
)");
    const std::string command = std::string(ZQ_ZAVO_BINARY) + " --headless --progress 7 --data-dir " +
                                (dir.Path() / "d").string() + " --script " + (dir.Path() / "play.script").string() +
                                " --trace " + (dir.Path() / "trace.jsonl").string() + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::string> asked;  // what the game was doing when it asked
    std::string doing = "start";
    std::istringstream lines(zqtest::ReadFile(dir.Path() / "trace.jsonl"));
    for (std::string line; std::getline(lines, line);) {
        const zq::Json e = zq::Json::parse(line);
        const std::string ev = e.value("event", "");
        if (ev == "result") doing = "passed " + std::to_string(e.value("situation", 0));
        if (ev == "popup" && e.value("name", "") == "win" && e.value("shown", false)) doing = "win popup";
        if (ev == "tap" && e.value("control", "") == "WinNext") doing = "next level";
        if (ev == "analytics" && e.value("name", "") == "ads_inter_click_show") asked.push_back(doing);
    }
    EXPECT_EQ(asked, (std::vector<std::string>{"passed 1", "passed 2", "next level"}));
}

// Every build of the level listens for "LevelDone" and none stops listening: a level that was
// destroyed is skipped, so the ship's impact ends the level being played once, 2.5 s later.
TEST_F(Level8Test, OnlyTheLevelBeingPlayedHearsLevelDone) {
    manager->ResetLevel(false);
    fx.Frames(2);
    ASSERT_TRUE(Level());
    Reach(3);
    Choose(1);
    Until("trigger", {{"object", "Ship"}, {"name", "Action"}});
    const double impact = Until("trigger", {{"name", "Shake1"}}, 5);
    const double won = Until("popup", {{"name", "win"}, {"shown", true}}, 5);
    EXPECT_NEAR(won - impact, 2.5, 0.02);
    fx.Run(4);
    EXPECT_EQ(fx.trace.Count("popup", {{"name", "win"}, {"shown", true}}), 1u);
    EXPECT_EQ(fx.trace.Count("trigger", {{"object", "BlackPanel"}, {"name", "Show"}}), 2u)
        << "the cut to the ship and the one after its impact, each once";
}

// A rescue after the boomerang puts the gang far back from the start and the grenade's wait
// still holds: "SmokeOut" has not been heard, so the next grenade is waited for again.
TEST_F(Level8Test, ARescueOfTheBoomerangPutsTheGangBackAndTheGrenadeIsWaitedForAgain) {
    Reach(3);
    game::Situation_8_3& s = Sit<game::Situation_8_3>(3);
    Choose(2);
    Until("popup", {{"name", "rescue"}, {"shown", true}});
    panel->m_PopupRescue->Object().SetActive(false);
    manager->ResetSituation();
    const Vec3 start = s.StartPosition();
    EXPECT_EQ(Hero().Object().Position().x, start.x);
    EXPECT_EQ(Hero().Object().LocalScale().x, -1) << "facing the way the gang comes";
    EXPECT_EQ(Level()->m_Rose->Object().Position().x, start.x - 2);
    EXPECT_EQ(s.m_Mafia1->Object().Position().x, start.x - 22);
    EXPECT_EQ(s.m_Mafia3->Object().Position().x, start.x - 18);
    EXPECT_TRUE(manager->m_CameraFollower->IsActive);
    EXPECT_FALSE(s.IsContinueAction);
    Until("options.shown", {{"situation", 3}});
    Choose(1);
    Until("result", {{"correct", true}});
    EXPECT_TRUE(s.IsContinueAction);
}
