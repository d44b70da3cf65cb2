/*
 * Checks that the interface's assets are complete, that named controls can be reached where they
 * lie, and that the progress dots, the loading cover and the black fade follow the calls and
 * events sent to them. Most tests use a UiWorld and drive its panel directly, while the progress
 * test builds its few objects by hand. Controls are looked up by name through the UI system, and
 * the fade is read from the image's alpha after running device time.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/common/EventManager.h"
#include "game/ui/PanelIngame.h"
#include "game/ui/PopupLevel.h"
#include "game/ui/PopupRate.h"
#include "game/ui/PopupRescue.h"
#include "game/ui/PopupWin.h"
#include "game/ui/UIBlackPanel.h"
#include "game/ui/UILevel.h"
#include "tests/game/ui/UiWorld.h"

using uigame::UiWorld;

namespace {

zq::UiSystem& Ui(UiWorld& w) { return w.engine->System<zq::UiSystem>(); }

}  // namespace

TEST(UiLayout, LoadsWholeAndNamesOnlyDescribedPictures) {
    UiWorld w;
    const auto& loaded = w.engine->GetTemplates().Load("UI/Interface");
    ASSERT_TRUE(loaded) << loaded.ErrorText();
    std::vector<std::pair<std::string, std::string>> sprites;
    std::vector<zq::AssetError> errors;
    loaded.value->Build(&errors, &sprites);
    // gtest builds the message only on failure, when the list does have a first error to print.
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    // Guards the check below: with no sprites collected, Validate would have nothing to reject.
    EXPECT_GT(sprites.size(), 30u);

    zq::SpriteLibrary library;
    for (const auto& e : library.LoadDirectory(std::string(ZQ_ASSETS_DIR) + "/Sprites")) ADD_FAILURE() << e.ToString();
    for (const auto& e : library.Validate(sprites, loaded.value->File())) ADD_FAILURE() << e.ToString();
    for (const char* animator : {"Animators/UI/BlackPanel", "Animators/UI/PopupWin"})
        for (const auto& e : zq::ValidateController(animator)) ADD_FAILURE() << e.ToString();
}

// Every control a player (or the headless player) taps lies on the screen, and a tap at its centre
// reaches it, whatever else is up at that moment.
TEST(UiLayout, EveryNamedControlIsWhereAFingerReachesIt) {
    UiWorld w;
    w.Boot(4);  // levels 1 to 5 open; the rate offer does not come by itself
    game::PanelIngame* panel = w.Panel();
    struct Screen {
        const char* what;
        std::function<void()> show;
        std::vector<std::string> controls;
    };
    std::vector<std::string> levelButtons;
    for (int n = 1; n <= 5; ++n) levelButtons.push_back("LevelButton" + std::to_string(n));
    // The entries run in this order on one world, each undoing the one before where it has to. The
    // last leaves the win popup up and is tested on top of it, so moving an entry changes what
    // lies under the next.
    const Screen screens[] = {
        {"start prompt", [] {}, {"TapToStart", "OpenLevels"}},
        {"level selection", [&] { panel->ShowPopupLevel(); }, levelButtons},
        {"three options",
         [&] {
             panel->m_PopupLevel->Hide();
             panel->ActiveTapToStart(false);
             // Empty callbacks are enough, because the options are only looked up here, not
             // tapped.
             panel->ActiveOptions({{"opt_a"}, {"opt_b"}}, {}, {});
             panel->ActiveOption3({"opt_c"}, {});
         },
         {"Option1", "Option2", "Option3"}},
        {"rescue",
         [&] {
             panel->ShowOptions(false);
             panel->ShowRescue();
         },
         {"RescueWatch", "RescueNoThanks"}},
        {"win",
         [&] {
             panel->m_PopupRescue->Hide();
             panel->ShowWin();
         },
         {"WinNext"}},
        {"rate over the win", [&] { panel->ShowRate(); }, {"RateNow", "RateLater", "RateNever", "RateClose"}},
    };
    for (const Screen& s : screens) {
        s.show();
        w.DeviceFrame();
        for (const std::string& name : s.controls) {
            SCOPED_TRACE(std::string(s.what) + ": " + name);
            auto rect = Ui(w).FindControl(name);
            ASSERT_TRUE(rect);
            // The bounds are inclusive: x 980 with width 100 ends at 1080 and passes, x 981 fails.
            EXPECT_TRUE(rect->x >= 0 && rect->y >= 0 && rect->x + rect->w <= 1080 && rect->y + rect->h <= 1920);
            EXPECT_GE(rect->w, 100);
            EXPECT_GE(rect->h, 100);
            // Looks up the button without sending a touch, so the screen does not change between
            // controls. Another button lying over the centre would come back under its own name
            // and fail the comparison.
            zq::Button* button = Ui(w).ButtonAt(rect->Centre());
            ASSERT_TRUE(button);
            EXPECT_EQ(button->Object().Name(), name);
        }
    }
}

TEST(UiLayout, TheProgressIndicatorLabelsTheLevelAndCountsItsSituations) {
    zqtest::EngineFixture fx;
    zq::SceneObject* root = zq::SceneObject::Create("Progress");
    auto label = [&](const char* name) {
        zq::SceneObject* o = zq::SceneObject::Create(name, root);
        o->Add<zq::UiRect>()->SetRect({0, 0, 100, 100});
        return o->Add<zq::Text>();
    };
    auto* ui = root->Add<game::UILevel>();
    ui->m_TextCurrentLevel = label("Current");
    ui->m_TextNextLevel = label("Next");
    for (int i = 0; i < 5; ++i) {
        zq::SceneObject* dot = zq::SceneObject::Create("Dot" + std::to_string(i + 1), root);
        auto* d = dot->Add<game::UILevelDot>();
        // The fill is a child object, so it can be off while its dot stays visible, which is the
        // 'o' look.
        d->m_ImageDot = zq::SceneObject::Create("Fill", dot)->Add<zq::Image>();
        ui->m_UILevelDots.push_back(d);
    }
    auto dots = [&] {
        std::string s;  // per dot: '-' hidden, 'o' empty, '*' filled
        // Hidden is tested first, as the fill of a hidden dot may itself still be switched on.
        for (auto& d : ui->m_UILevelDots)
            s += !d->Object().ActiveSelf() ? '-' : d->m_ImageDot->Object().ActiveSelf() ? '*' : 'o';
        return s;
    };

    // Asks for five filled dots first, so the "ooo--" below shows that InitLevel empties the dots
    // as well as hiding the last two.
    ui->UpdateSituation(5);
    ui->InitLevel(15, 3);
    EXPECT_EQ(ui->m_TextCurrentLevel->GetText(), "15");
    EXPECT_EQ(ui->m_TextNextLevel->GetText(), "16");
    EXPECT_EQ(dots(), "ooo--");
    ui->UpdateSituation(2);
    EXPECT_EQ(dots(), "**o--");
    ui->UpdateSituation(0);
    EXPECT_EQ(dots(), "ooo--");
    // Going from 3 situations to 5 must bring the two hidden dots back.
    ui->InitLevel(4, 5);
    EXPECT_EQ(dots(), "ooooo");
    EXPECT_EQ(ui->m_TextNextLevel->GetText(), "5");
}

TEST(UiLayout, TheLoadingCoverFollowsTheTwoNamedEventsAndHoldsTapsBack) {
    UiWorld w;
    w.Boot();
    EXPECT_FALSE(w.OnScreen("LoadingAds"));
    game::EventManager::TriggerEvent("TurnOnLoading");
    // No frame runs between the event and this check: the cover must be up at once.
    EXPECT_TRUE(w.OnScreen("LoadingAds"));
    EXPECT_EQ(w.Tap("TapToStart"), "LoadingAds") << "nothing under the cover reacts";
    EXPECT_EQ(w.Count("level.built"), 1u);
    game::EventManager::TriggerEvent("TurnOffLoading");
    EXPECT_FALSE(w.OnScreen("LoadingAds"));
    game::EventManager::TriggerEvent("TurnOffLoading");
    EXPECT_FALSE(w.OnScreen("LoadingAds"));
    EXPECT_EQ(w.Tap("TapToStart"), "TapToStart");
}

TEST(UiLayout, TheBlackFadeCoversAndUncoversWithoutTakingTouches) {
    UiWorld w;
    w.Boot();
    game::PanelIngame* panel = w.Panel();
    auto* black = panel->m_BlackPanelAnimator->Object().Get<game::UIBlackPanel>();
    ASSERT_TRUE(black);
    auto alpha = [&] { return panel->m_BlackPanelAnimator->Object().Get<zq::Image>()->GetColor().a; };
    EXPECT_EQ(alpha(), 0);

    panel->ShowBlackPanel(true);
    // Six frames end inside the fade; the 0.3 s after them carry it to full black.
    w.Run(0.1);
    EXPECT_GT(alpha(), 0);
    EXPECT_LT(alpha(), 1);
    w.Run(0.3);
    EXPECT_EQ(alpha(), 1);
    EXPECT_EQ(w.Tap("OpenLevels"), "OpenLevels") << "a tap under the black still lands";
    // The tap above opened the level selection, so it is closed before the fade is tested further.
    panel->m_PopupLevel->Hide();

    // Asked twice, then lifted once: clear, and it stays clear.
    panel->ShowBlackPanel(true);
    w.Run(0.1);
    panel->ShowBlackPanel(false);
    // Long enough for a Show left over from the second request to darken the screen again, which
    // the checks below would catch.
    w.Run(1);
    EXPECT_EQ(alpha(), 0);
    EXPECT_EQ(panel->m_BlackPanelAnimator->CurrentStateName(), "Hidden");
    EXPECT_EQ(w.Count("trigger", {{"object", "BlackPanel"}, {"name", "Show"}}), 2u);
    EXPECT_EQ(w.Count("trigger", {{"object", "BlackPanel"}, {"name", "Hide"}}), 1u);
}
