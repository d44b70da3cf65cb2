/*
 * Plays a three-situation fixture level inside the game's main scene and checks the way from the
 * first tap to a win, a loss or a rescue. Tests start the game through the panel, choose options,
 * and step frames until a named trace event appears; the returned game times are then compared.
 * The fixture's level and situation also write their calls to g_Steps, which shows the order in
 * which the flow calls them. The level template has to be set before the scene loads, and it is
 * withdrawn after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "game/common/EventManager.h"
#include "game/common/Yielders.h"
#include "game/core/BlackCover.h"
#include "game/core/CameraFollower.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"
#include "game/core/Situation.h"
#include "game/ui/PanelIngame.h"
#include "game/ui/PopupRescue.h"
#include "game/ui/UILevel.h"
#include "game/ui/UIPanelSelect.h"
#include "tests/support/TestSupport.h"

using game::IngameManager;

namespace {

// Global because the level and its situations are built from the template and hold no link to the
// test. SetUp empties it, or steps of an earlier test would show up.
std::vector<std::string> g_Steps;  // what the fixture level did, in order

// Option 1 is right, option 2 wrong; a wrong outcome shows a hidden object and moves another.
class FixtureSituation : public game::Situation {
public:
    // Both references are optional in the level data, so coWrong checks them before use.
    zq::Ref<zq::SceneObject> m_Revealed;
    zq::Ref<zq::SceneObject> m_Moved;

    // The routine waits first, so the result comes a second after the choice, not inside this
    // call.
    void DoOption1() override { StartRoutine(coRight()); }
    void DoOption2() override { StartRoutine(coWrong()); }
    // Marked right on the panel only: the story goes on by itself.
    void DoOption3() override {
        g_Steps.push_back("option 3");
        MarkResult(3, true);
    }

    // The pass is recorded and shown first, and the level moves on only a second later. That gap
    // lets a test see the dot fill before the hero walks.
    zq::Routine coRight() {
        co_await game::Yielders::Get(1);
        PassSituation();
        ShowResult(1, true);
        co_await game::Yielders::Get(1);
        m_Level->MoveToNextSituation();
    }
    // Leaves changes behind on purpose for the rescue to undo: one object is shown, another is
    // moved by (5, 1) and rescaled. Nothing here moves the level on, so the story stops at the
    // wrong result.
    zq::Routine coWrong() {
        co_await game::Yielders::Get(1);
        if (m_Revealed) m_Revealed->SetActive(true);
        if (m_Moved) m_Moved->SetPosition(m_Moved->Position() + zq::Vec3{5, 1, 0});
        if (m_Moved) m_Moved->SetLocalScale({1, 1, 1});
        ShowResult(2, false);
    }

    template <class B>
    static void Describe(B& b) {
        // Without the base call the inherited fields would not be described for this type.
        Situation::Describe(b);
        b.Optional("m_Revealed", &FixtureSituation::m_Revealed);
        b.Optional("m_Moved", &FixtureSituation::m_Moved);
    }
};
ZQ_REGISTER_BEHAVIOUR(FixtureSituation);

class FixtureLevel : public game::Level {
public:
    // The step is logged before the base runs, so it stands ahead of anything the base call goes
    // on to log.
    void TryShowInterstitial() override {
        g_Steps.push_back("interstitial after " + std::to_string(m_CurrentSitID));
        Level::TryShowInterstitial();
    }
    void ExecuteMoveSituation() override {
        g_Steps.push_back("move after " + std::to_string(m_CurrentSitID));
        // m_CurrentSitID is the number of the situation just passed. After 1 of 3 the current
        // situation is already the second; after 3 there is none and GetCurrentSituation returns
        // null, so the win has to return before the lines below.
        if (m_CurrentSitID >= SituationCount()) {
            Win();
            return;
        }
        GetCurrentSituation()->InitSituation();
        MoveHeroToCurrentSituation(6);
    }
};
ZQ_REGISTER_BEHAVIOUR(FixtureLevel);

// The fixture owns the parsed template and lends IngameManager a bare pointer. TearDown clears
// that pointer before the members are destroyed, so it never outlives the template.
struct FlowTest : ::testing::Test {
    zqtest::EngineFixture fx;
    std::unique_ptr<zq::Template> level;
    IngameManager* manager = nullptr;
    game::PanelIngame* panel = nullptr;

    void SetUp() override {
        g_Steps.clear();
        std::vector<zq::AssetError> errors;
        const std::string file = std::string(ZQ_TEST_FIXTURES) + "/game/Levels/Level_Fixture.json";
        level = zq::Template::Parse(zq::Json::parse(zqtest::ReadFile(file)), file, errors);
        ASSERT_TRUE(level) << errors.front().ToString();
        // Set before the scene loads, so that the manager builds the fixture level instead of a
        // level of the game.
        IngameManager::OverrideLevelTemplate(level.get());
        // The bus has to exist before the scene's objects register with it, since a registration
        // without a bus is lost. The additive load then keeps it alive.
        zq::SceneObject::Create("EventManager")->Add<game::EventManager>();
        ASSERT_TRUE(fx.E().LoadScene("MainScene", zq::SceneLoadMode::Additive));
        fx.Frames(1);
        manager = IngameManager::Instance();
        ASSERT_TRUE(manager);
        panel = manager->m_PanelIngame.Get();
        ASSERT_TRUE(panel);
    }
    void TearDown() override { IngameManager::OverrideLevelTemplate(static_cast<const zq::Template*>(nullptr)); }

    game::Level* CurrentLevel() const { return manager->m_CurrentLevel.Get(); }
    zq::SceneObject* InLevel(const std::string& name) const { return CurrentLevel()->Object().FindDescendant(name); }

    // Steps until `event` (with `match`) has been traced `count` times in all; its game time.
    double Until(const std::string& event, const zq::Json& match = zq::Json::object(), size_t count = 0,
                 double within = 30) {
        return fx.Until(event, match, count, within);
    }
    // Calls the panel's handlers directly and skips touch input; Tap is the way through the input
    // path.
    void Choose(int option) {
        game::UIPanelSelect* select = panel->m_UIPanelSelect.Get();
        ASSERT_TRUE(select);
        if (option == 1) select->OnSelectOpt1();
        else if (option == 2) select->OnSelectOpt2();
        else select->OnSelectOpt3();
    }
    // Returns when the options of the given situation are on screen and nothing is chosen there
    // yet. Earlier situations are passed with option 1: for 2, the first is passed and the second
    // is waiting.
    void StartAndReach(int situation) {
        panel->StartGame();
        for (int s = 1; s <= situation; ++s) {
            Until("options.shown", {{"situation", s}});
            if (s < situation) {
                Choose(1);
                Until("result", {{"correct", true}});
            }
        }
    }
    // A finger on the named control, through the input path; false when it is not on screen.
    bool Tap(const std::string& control) {
        auto rect = fx.E().System<zq::UiSystem>().FindControl(control);
        if (!rect) return false;
        fx.E().GetInput().QueueTouch(rect->Centre());
        // A queued touch is only handed out in the next frame.
        fx.Frames(1);
        return true;
    }
    // A dot counts as filled when its image object is active; missing dots or images are skipped.
    int FilledDots() const {
        int n = 0;
        for (auto& dot : panel->m_UILevel->m_UILevelDots)
            if (dot && dot->m_ImageDot && dot->m_ImageDot->Object().ActiveSelf()) ++n;
        return n;
    }
};

}  // namespace

TEST_F(FlowTest, BuildingNumbersTheSituationsAndWaitsForTheTap) {
    game::Level* l = CurrentLevel();
    ASSERT_TRUE(l);
    ASSERT_EQ(l->SituationCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // Numbers start at 1 while the list starts at 0.
        EXPECT_EQ(l->m_Situations[i]->m_SituationID, i + 1);
        EXPECT_EQ(l->m_Situations[i]->m_Level.Get(), l);
        EXPECT_EQ(l->m_Situations[i]->m_MainCharacter.Get(), l->m_MainCharacter.Get());
    }
    EXPECT_EQ(fx.trace.Count("level.built"), 1u);
    fx.Run(3);
    EXPECT_EQ(fx.trace.Count("walk"), 0u) << "nothing moves before the tap";
    EXPECT_EQ(FilledDots(), 0);
}

TEST_F(FlowTest, ARebuiltLevelStartsWithItsOwnCameraOnTheHero) {
    // The last level left the camera zoomed out, high and far away (as level 13's ramp does).
    StartAndReach(1);
    game::CameraFollower* follower = manager->m_CameraFollower.Get();
    ASSERT_TRUE(follower && follower->m_Camera);
    manager->SetCameraSize(15);
    follower->maxY = 100;
    fx.Frames(120);
    // Following is switched off first, as it would pull the camera away from the position set
    // next.
    manager->ActiveCameraFollow(false);
    manager->SetCameraPosition({140, 60, 0});
    // The offset belongs to the scene's camera and survives the rebuild, which is why the checks
    // expect hero.x + 1.5.
    manager->SetCameraOffsetX(1.5f);

    manager->ResetLevel(false);
    // Before any frame is drawn: the size every level starts with, the height band, on the hero.
    const zq::Vec3 hero = CurrentLevel()->m_MainCharacter->Object().Position();
    const zq::Vec3 camera = follower->Object().Position();
    EXPECT_FLOAT_EQ(follower->m_Camera->Size(), IngameManager::kStartCameraSize);
    EXPECT_FLOAT_EQ(follower->targetCameraSize, IngameManager::kStartCameraSize);
    EXPECT_FLOAT_EQ(follower->maxY, 0);
    EXPECT_FLOAT_EQ(camera.x, hero.x + 1.5f);
    EXPECT_FLOAT_EQ(camera.y, hero.y) << "the hero stands within the height band";
    EXPECT_FLOAT_EQ(camera.z, -10);
    // And it stays there while the level waits for the tap.
    fx.Frames(30);
    EXPECT_NEAR(follower->Object().Position().x, hero.x + 1.5f, 1e-4);
}

TEST_F(FlowTest, AWrongChoiceInTheFirstSituationLosesTwoSecondsLater) {
    StartAndReach(1);
    Choose(2);
    const double result = Until("result", {{"correct", false}});
    const double lose = Until("popup", {{"name", "lose"}, {"shown", true}});
    // Both times are game times, so the delay does not depend on how fast the test runs. The
    // allowance covers a few frames.
    EXPECT_NEAR(lose - result, 2.0, 0.05);
    // In the first situation the loss comes directly, without the offer that the second one gets.
    EXPECT_EQ(fx.trace.Count("popup", {{"name", "rescue"}, {"shown", true}}), 0u);
}

TEST_F(FlowTest, ARescueInTheSecondSituationPutsItBackAndAsksAgain) {
    StartAndReach(2);
    zq::SceneObject* hidden = InLevel("Hidden");
    zq::SceneObject* box = InLevel("Box");
    // Noted before the wrong choice, which moves the box by (5, 1).
    const zq::Vec3 boxAt = box->Position();
    ASSERT_FALSE(hidden->ActiveSelf());

    Choose(2);
    const double result = Until("result", {{"correct", false}});
    EXPECT_TRUE(hidden->ActiveSelf()) << "the failure showed the hidden object";
    const double rescue = Until("popup", {{"name", "rescue"}, {"shown", true}});
    EXPECT_NEAR(rescue - result, 2.0, 0.05);

    // What the rescue popup does once the video has been watched.
    const size_t shownBefore = fx.trace.Count("options.shown", {{"situation", 2}});
    manager->ResetSituation();
    const double reset = zq::Time::GameTime();
    EXPECT_FALSE(hidden->ActiveSelf()) << "hidden again, as when the hero set off";
    EXPECT_EQ(box->Position(), boxAt);
    // The wrong choice had set the scale to (1, 1, 1), so (2, 2, 1) proves that the scale is
    // restored as well as the place.
    EXPECT_EQ(box->LocalScale(), (zq::Vec3{2, 2, 1}));
    const double again = Until("options.shown", {{"situation", 2}}, shownBefore + 1);
    EXPECT_NEAR(again - reset, 1.0, 0.05);
    EXPECT_EQ(FilledDots(), 1) << "a rescue does not change the dots";

    // ResetSituation was called directly, past the popup, so the popup is closed by hand.
    panel->m_PopupRescue->Object().SetActive(false);
    Choose(2);
    Until("result", {{"correct", false}});
    Until("popup", {{"name", "lose"}, {"shown", true}});
    EXPECT_EQ(fx.trace.Count("popup", {{"name", "rescue"}, {"shown", true}}), 1u) << "one rescue per attempt";
}

TEST_F(FlowTest, ThreePassesFillThreeDotsAndWin) {
    panel->StartGame();
    for (int s = 1; s <= 3; ++s) {
        Until("options.shown", {{"situation", s}});
        EXPECT_EQ(FilledDots(), s - 1);
        Choose(1);
        Until("result", {{"correct", true}});
        EXPECT_EQ(FilledDots(), s) << "the dot fills before the hero moves on";
    }
    Until("popup", {{"name", "win"}, {"shown", true}});
    EXPECT_EQ(CurrentLevel()->m_CurrentSitID, 3);
    EXPECT_EQ(CurrentLevel()->GetCurrentSituation(), nullptr);
    // The interstitial step comes before each move, also after the last situation, where the move
    // turns into the win.
    EXPECT_EQ(g_Steps, (std::vector<std::string>{"interstitial after 1", "move after 1", "interstitial after 2",
                                                 "move after 2", "interstitial after 3", "move after 3"}));
    EXPECT_EQ(manager->GetPassedLevel(), 1) << "the selected level was the first not yet passed";
    EXPECT_EQ(manager->GetSelectedLevel(), 2);
}

TEST_F(FlowTest, TheHeroWalksToTheFirstSituationAtThreeAndKeepsHisZ) {
    panel->StartGame();
    // Looked up without stepping a frame: the walk starts inside StartGame.
    auto walks = fx.trace.Find("walk", {{"object", "Zavo"}, {"op", "start"}});
    ASSERT_EQ(walks.size(), 1u);
    EXPECT_FLOAT_EQ(walks[0]["speed"].get<float>(), 3);
    EXPECT_EQ(walks[0]["anim"], "Walk");
    Until("options.shown", {{"situation", 1}});
    EXPECT_FLOAT_EQ(CurrentLevel()->m_MainCharacter->Object().Position().z, 0.5f);
}

TEST_F(FlowTest, AThirdPictureAddsAThirdOptionWhoseMarkNeitherPassesNorLoses) {
    // Set before the game starts, because the pictures are read when the options are shown. Index
    // 0 is situation 1.
    CurrentLevel()->m_Situations[0]->m_OptionSprite3 = {"fixture_1c"};
    StartAndReach(1);
    auto shown = fx.trace.Find("options.shown", {{"situation", 1}});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["sprites"], (zq::Json{"fixture_1a", "fixture_1b", "fixture_1c"}));
    Choose(3);
    // The list holds nothing else, so neither an interstitial nor a move followed the mark.
    EXPECT_EQ(g_Steps, std::vector<std::string>{"option 3"});
    EXPECT_EQ(fx.trace.Count("result", {{"option", 3}, {"correct", true}}), 1u);
    // Four seconds are longer than the two a loss takes to open its popup, so a late reaction
    // would show.
    fx.Run(4);
    EXPECT_EQ(fx.trace.Count("trigger", {{"object", "Zavo"}, {"name", "Pass"}}), 0u);
    EXPECT_EQ(FilledDots(), 0);

    CurrentLevel()->m_Situations[0]->MarkResult(2, false);
    fx.Run(4);
    EXPECT_EQ(fx.trace.Count("popup"), 0u) << "a wrong mark alone opens no popup";
}

TEST_F(FlowTest, ABlackCutActsBehindTheCoverAfterItsHold) {
    game::Situation* s = CurrentLevel()->m_Situations[0].Get();
    double acted = -1;
    // The routine runs up to its first wait inside StartRoutine, so the Show trigger can be found
    // before any frame is stepped.
    s->StartRoutine(game::coBlackCut(1, [&] {
        acted = zq::Time::GameTime();
        EXPECT_EQ(fx.trace.Count("trigger", {{"object", "BlackPanel"}, {"name", "Hide"}}), 0u) << "still covered";
    }));
    auto shows = fx.trace.Find("trigger", {{"object", "BlackPanel"}, {"name", "Show"}});
    ASSERT_EQ(shows.size(), 1u) << "the cover goes on at once";
    const double hidden = Until("trigger", {{"object", "BlackPanel"}, {"name", "Hide"}});
    EXPECT_NEAR(acted - shows[0]["t"].get<double>(), 1.0, 0.02);
    EXPECT_NEAR(hidden, acted, 0.001) << "off in the same frame";

    // A cut whose owner goes during the hold never acts (and leaves the cover to the next build).
    bool late = false;
    s->StartRoutine(game::coBlackCut(1, [&] { late = true; }));
    // The reset destroys the situation that owns the routine, and the pending action goes with it.
    // The pointer s must not be used after this.
    manager->ResetLevel(false);
    fx.Run(2);
    EXPECT_FALSE(late);
}

TEST_F(FlowTest, WithTheTimeStoppedAtAChoiceTheInterfaceRunsAndTheGameStands) {
    StartAndReach(2);
    game::Situation* s = CurrentLevel()->GetCurrentSituation();
    game::Character* hero = CurrentLevel()->m_MainCharacter.Get();
    zq::Time::SetTimeScale(0);
    bool gameWaitOver = false;
    // The flag is passed as a parameter because the lambda is a temporary, gone before the routine
    // resumes. Captures would live in that lambda, while parameters are kept in the routine
    // itself.
    s->StartRoutine([](bool& over) -> zq::Routine {
        co_await game::Yielders::Get(0.5f);
        over = true;
    }(gameWaitOver));
    hero->StartMoveToTarget(hero->Object().Position() + zq::Vec3{3, 0, 0}, 3, "Walk");
    const zq::Vec3 heroAt = hero->Object().Position();
    const size_t results = fx.trace.Count("result");

    // The cover fades in and out on the interface's own time.
    const zq::Json shown = {{"object", "BlackPanel"}, {"name", "Shown"}};
    const zq::Json hidden = {{"object", "BlackPanel"}, {"name", "Hidden"}};
    // The cover may have passed through these states earlier, so the checks look for one more than
    // before.
    const size_t shownBefore = fx.trace.Count("state", shown), hiddenBefore = fx.trace.Count("state", hidden);
    panel->ShowBlackPanel(true);
    fx.Run(1);
    EXPECT_EQ(fx.trace.Count("state", shown), shownBefore + 1);
    panel->ShowBlackPanel(false);
    fx.Run(1);
    EXPECT_EQ(fx.trace.Count("state", hidden), hiddenBefore + 1);

    // A finger takes the option; the option's own story waits for the time to run again.
    ASSERT_TRUE(Tap("Option1"));
    // Equal game times prove that the tap was taken while the game clock stood still.
    ASSERT_EQ(fx.trace.Find("option.tapped").back()["t"], fx.trace.Find("options.shown").back()["t"])
        << "taken with no game time gone";
    fx.Run(2);
    EXPECT_EQ(fx.trace.Count("result"), results) << "the option's routine has not gone on";
    EXPECT_FALSE(gameWaitOver);
    EXPECT_EQ(hero->Object().Position(), heroAt);

    zq::Time::SetTimeScale(1);
    // Waits for a result beyond those already traced, since passing the first situation left a
    // matching one.
    Until("result", {{"option", 1}, {"correct", true}}, results + 1);
    EXPECT_TRUE(gameWaitOver);
    EXPECT_NE(hero->Object().Position(), heroAt);
}
