/*
 * Checks how the ingame manager stores progress, picks levels, offers rescues and ratings, and
 * handles time scale and camera. The fixture swaps in a small three-situation level through a
 * static override, and Make adds a manager on top of whatever progress is stored. Tests of stored
 * values use the manager straight away; those that need a built level or key input first run a
 * frame, which lets the manager start.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "engine/storage/StoredSettings.h"
#include "game/core/CameraFollower.h"
#include "game/core/IngameManager.h"
#include "game/core/Keys.h"
#include "game/core/Level.h"
#include "tests/support/TestSupport.h"

using game::IngameManager;
using game::Keys;

namespace {

// A level of three empty situations, built in place of the stored selection.
const char* kThreeSituations = R"({
  "name": "Level", "behaviours": [ { "type": "Level", "m_LevelID": 2,
      "m_Situations": ["S1", "S2", "S3"] } ],
  "children": [
    { "name": "S1", "behaviours": [ { "type": "Situation" } ] },
    { "name": "S2", "behaviours": [ { "type": "Situation" } ] },
    { "name": "S3", "behaviours": [ { "type": "Situation" } ] } ]
})";

struct ProgressTest : ::testing::Test {
    zqtest::EngineFixture fx;
    std::unique_ptr<zq::Template> level;

    // Runs before a test makes its manager, so the override is in place by the time a level is
    // built.
    void SetUp() override {
        std::vector<zq::AssetError> errors;
        level = zq::Template::Parse(zq::Json::parse(kThreeSituations), "three situations", errors);
        // The message is evaluated only on failure, so front() is not called on the empty list of
        // a clean parse.
        ASSERT_TRUE(level) << errors.front().ToString();
        IngameManager::OverrideLevelTemplate(level.get());
    }
    // The override is static and holds a raw pointer, so it is cleared here, before the fixture's
    // destructor frees the template.
    void TearDown() override { IngameManager::OverrideLevelTemplate(static_cast<const zq::Template*>(nullptr)); }

    zq::StoredSettings& Settings() { return fx.E().Settings(); }
    // A negative value leaves the store untouched, which gives a fresh install; 0 or more is
    // written before the manager is added, so the manager finds it there.
    IngameManager* Make(int passed = -1) {
        if (passed >= 0) Settings().SetInt(Keys::key_level, passed);
        return zq::SceneObject::Create("IngameManager")->Add<IngameManager>();
    }
};

}  // namespace

TEST_F(ProgressTest, AFreshInstallSelectsLevelOneWithTheBasicSkins) {
    IngameManager* m = Make();
    EXPECT_EQ(m->GetPassedLevel(), 0);
    EXPECT_EQ(m->GetSelectedLevel(), 1);
    EXPECT_EQ(m->m_Skins, (std::vector<std::string>{"default", "body/basic", "quan/basic", "shoes/basic"}));
    EXPECT_EQ(IngameManager::Instance(), m);
}

TEST_F(ProgressTest, EveryStartResumesAtTheFirstLevelNotPassed) {
    // The selection is the passed level plus one, capped at 15, whatever was selected before: 4
    // passed with 2 stored gives 5, and 20 passed gives 15.
    struct Row {
        int passed, selectedBefore, selected;
    } rows[] = {{0, 9, 1}, {4, 2, 5}, {14, 3, 15}, {15, 1, 15}, {20, 1, 15}};
    for (const Row& r : rows) {
        Settings().SetInt(Keys::key_select_level, r.selectedBefore);
        IngameManager* m = Make(r.passed);
        EXPECT_EQ(m->GetSelectedLevel(), r.selected) << "passed " << r.passed;
        m->Object().Destroy();
    }
}

TEST_F(ProgressTest, WinningAdvancesTheStoredProgress) {
    // A win raises progress to the level played but never lowers it, and selects that level plus
    // one, capped at 15. Playing 3 with 7 passed keeps 7 and selects 4.
    struct Row {
        int level, passed, wantPassed, wantSelected;
        const char* what;
    } rows[] = {
        {1, 0, 1, 2, "first level"},
        {14, 13, 14, 15, "next to last"},
        {15, 14, 15, 15, "the last level selects itself again, not 16"},
        {3, 7, 7, 4, "a replay moves on to the level after it"},
        {7, 7, 7, 8, "a replay of the last passed level"},
        {15, 15, 15, 15, "a replay of the last level"},
    };
    for (const Row& r : rows) {
        IngameManager* m = Make(r.passed);
        // No frame has run, so no level has been built; the number is set by hand to stand for the
        // level just won.
        m->m_LevelID = r.level;
        m->Win();
        EXPECT_EQ(m->GetPassedLevel(), r.wantPassed) << r.what;
        EXPECT_EQ(m->GetSelectedLevel(), r.wantSelected) << r.what;
        m->Object().Destroy();
    }
}

TEST_F(ProgressTest, SkinSettersStoreAndReplaceTheirEntry) {
    IngameManager* m = Make();
    m->SetBodySkin("body/suit");
    m->SetPantSkin("quan/jeans");
    m->SetShoesSkin("shoes/boots");
    m->SetHeadSkin("mask");
    // The list has a fixed order of head, body, pants and shoes. The head is set last here and
    // still comes first, and replacing entries keeps the length at four.
    const std::vector<std::string> want{"mask", "body/suit", "quan/jeans", "shoes/boots"};
    EXPECT_EQ(m->m_Skins, want);
    EXPECT_EQ(m->GetSkinList(), want);
    EXPECT_EQ(Settings().GetString(Keys::key_skin_body, ""), "body/suit");
}

TEST_F(ProgressTest, ARescueIsOfferedOncePerAttemptAndNeverInTheFirstSituation) {
    IngameManager* m = Make();
    fx.Frames(1);  // the controller starts and builds the level
    game::Level* level = m->m_CurrentLevel.Get();
    ASSERT_TRUE(level);
    EXPECT_EQ(fx.trace.Count("level.built", {{"level", 1}}), 1u);

    // The situation index counts from zero, so 0 is S1 and 1 is S2.
    level->m_CurrentSitID = 0;
    m->Lose();
    EXPECT_EQ(m->m_ContinueTime, 1) << "the first situation goes straight to the lose popup";

    level->m_CurrentSitID = 1;
    m->Lose();
    EXPECT_EQ(m->m_ContinueTime, 0) << "the rescue popup took the allowance";
    // Restarting the situation stays within the same attempt, so the spent allowance is not given
    // back.
    m->ResetSituation();
    m->Lose();
    EXPECT_EQ(m->m_ContinueTime, 0) << "a second loss in the attempt leads to the lose popup";

    m->ResetLevel(false);
    ASSERT_TRUE(m->m_CurrentLevel);
    EXPECT_NE(m->m_CurrentLevel.Get(), level);
    EXPECT_FALSE(level->IsAlive()) << "the old level is destroyed whole";
    EXPECT_EQ(m->m_ContinueTime, 1) << "a rebuilt level has a fresh allowance";
    // The level has to be fetched from the manager again after a reset, because the earlier
    // pointer refers to the destroyed one.
    m->m_CurrentLevel->m_CurrentSitID = 1;
    m->Lose();
    EXPECT_EQ(m->m_ContinueTime, 0);
}

TEST_F(ProgressTest, ResetLevelStartsTheNewAttemptOnlyWhenAsked) {
    IngameManager* m = Make();
    fx.Frames(1);
    m->ResetLevel(true);
    game::Level* level = m->m_CurrentLevel.Get();
    ASSERT_TRUE(level);
    // A situation-less start shows nothing; the follower's start values show that it ran.
    auto* follower = zq::SceneObject::Create("Camera")->Add<game::CameraFollower>();
    m->m_CameraFollower = follower;
    // 5 is a marker that differs from the start value 0, so a change shows that the attempt has
    // begun.
    follower->maxY = 5;
    // The start is delayed: nothing has happened after 0.4 s, and it has taken place by 0.6 s.
    // That leaves time to attach the follower after ResetLevel.
    fx.Run(0.4);
    EXPECT_EQ(follower->maxY, 5);
    fx.Run(0.2);
    EXPECT_EQ(follower->maxY, 0);
    EXPECT_FLOAT_EQ(follower->targetCameraSize, 9.6f);
}

TEST_F(ProgressTest, TheRateOfferWaitsForFiveLevelsTheCoolDownAndAnAnswer) {
    IngameManager* m = Make(4);
    fx.Frames(1);
    EXPECT_FALSE(m->IsGoodToRateGame()) << "four levels passed";
    m->SetPassedLevel(5);
    EXPECT_TRUE(m->IsGoodToRateGame());

    m->ShowRateGame();
    zq::Time::SetTimeScale(2);  // the cool-down runs in scaled time: 600 s pass in 300 s
    // 298 s at double speed make 596 scaled seconds, just short of 600; the next 3 s bring the
    // total to 602.
    fx.Run(298, 0.1f);
    EXPECT_FALSE(m->IsGoodToRateGame());
    fx.Run(3, 0.1f);
    EXPECT_TRUE(m->IsGoodToRateGame());
    zq::Time::SetTimeScale(1);

    // Either answer blocks the offer even though the level count and the cool-down are both
    // satisfied.
    for (int answer : {1, 2}) {
        m->SetRateGameState(answer);
        EXPECT_FALSE(m->IsGoodToRateGame()) << "answered " << answer;
    }
    // State 0 means unanswered; the other two conditions still hold, so the offer returns at once.
    m->SetRateGameState(0);
    EXPECT_TRUE(m->IsGoodToRateGame());
}

TEST_F(ProgressTest, TheTimeScaleKeysStepByATenthAndStopAtZero) {
    Make();
    fx.Frames(1);
    // Gives every press a frame of its own, so that repeated presses count as separate steps.
    auto press = [&](zq::Key k, int times) {
        for (int i = 0; i < times; ++i) {
            fx.E().GetInput().QueueKey(k);
            fx.Frames(1);
        }
    };
    press(zq::Key::KeypadMinus, 3);
    EXPECT_FLOAT_EQ(zq::Time::TimeScale(), 0.7f);
    // Nine more steps from 0.7 would reach -0.2, so the scale has to stop at zero.
    press(zq::Key::KeypadMinus, 9);
    EXPECT_FLOAT_EQ(zq::Time::TimeScale(), 0.0f);
    // Surplus presses at zero are not remembered: ten steps up lead to 1.0, where a hidden -0.2
    // would have ended at 0.8.
    press(zq::Key::KeypadPlus, 10);
    EXPECT_FLOAT_EQ(zq::Time::TimeScale(), 1.0f) << "back to exactly one after the same number of steps";
    fx.E().GetInput().QueueKey(zq::Key::KeypadPlus);
    fx.E().GetInput().QueueKey(zq::Key::KeypadMinus);
    fx.Frames(1);
    EXPECT_FLOAT_EQ(zq::Time::TimeScale(), 1.0f) << "both in one frame cancel out";
}

TEST_F(ProgressTest, SetCameraPositionAlwaysPutsTheCameraAtMinusTen) {
    IngameManager* m = Make();
    auto* follower = zq::SceneObject::Create("Camera")->Add<game::CameraFollower>();
    m->m_CameraFollower = follower;
    for (float z : {0.0f, 5.0f, -3.0f, -10.0f}) {
        m->SetCameraPosition({2, 3, z});
        EXPECT_EQ(follower->Object().Position(), (zq::Vec3{2, 3, -10})) << "z " << z;
    }
    // Every call is traced, including those that leave the camera where it already was.
    EXPECT_EQ(fx.trace.Count("camera", {{"op", "position"}}), 4u);
}

TEST_F(ProgressTest, OnlyLevelOneBetweenItsFirstAndSecondPassSkipsTheAdvert) {
    IngameManager* m = Make();
    fx.Frames(1);
    game::Level* level = m->m_CurrentLevel.Get();
    ASSERT_TRUE(level);
    struct Row {
        int level, sit;
        // Only level 1 at index 1 passes; the rows around it change one value at a time, to index
        // 0 or 2 and to level 2.
        bool pass;
    } rows[] = {{1, 0, false}, {1, 1, true}, {1, 2, false}, {1, 3, false}, {2, 1, false}, {5, 1, false}};
    for (const Row& r : rows) {
        level->m_LevelID = r.level;
        level->m_CurrentSitID = r.sit;
        EXPECT_EQ(m->IsPassAdsLevel(), r.pass) << "level " << r.level << " situation index " << r.sit;
    }
    // Without a level the question must still be answered, and the answer is no.
    m->m_CurrentLevel = nullptr;
    EXPECT_FALSE(m->IsPassAdsLevel());
}
