#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/UIPanelSelect.h"
#include "tests/game/ui/UiWorld.h"

using uigame::UiWorld;

namespace {

struct OptionsTest : ::testing::Test {
    UiWorld w;
    void SetUp() override { w.Boot(); }

    game::UIPanelSelect* Select() { return w.Panel()->m_UIPanelSelect.Get(); }
    zq::SceneObject& Card(int opt) { return Select()->m_ButtonOpts[opt - 1]->Object(); }
    // Per option: '-' hidden, 'c' covered, 'o' open; a right or wrong mark adds '+' or 'x'.
    std::string Looks() {
        std::string s;
        for (int opt = 1; opt <= 3; ++opt) {
            zq::SceneObject& card = Card(opt);
            if (!card.ActiveInHierarchy()) {
                s += Select()->m_BlockOpts[opt - 1]->ActiveSelf() ? "(c)" : "-";
                continue;
            }
            s += Select()->m_BlockOpts[opt - 1]->ActiveSelf() ? "c" : "o";
            if (Select()->m_ResultOpts[opt - 1]->ActiveSelf())
                s += Select()->m_ImageResultOpts[opt - 1]->Sprite().name == "ui_mark_right" ? "+" : "x";
        }
        return s;
    }
    std::vector<std::string> Taps() {
        std::vector<std::string> t;
        for (auto& e : w.trace.Find("option.tapped")) t.push_back(std::to_string(e["option"].get<int>()));
        return t;
    }
};

}  // namespace

TEST_F(OptionsTest, OnlyTheFirstTapCounts) {
    w.StartAndReach(1);
    auto shown = w.trace.Find("options.shown");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["level"], 1);
    EXPECT_EQ(shown[0]["situation"], 1);
    EXPECT_EQ(shown[0]["sprites"], (zq::Json{"opt_ui_1a", "opt_ui_1b"}));
    EXPECT_EQ(Looks(), "oo-");

    const auto before = *w.engine->System<zq::UiSystem>().FindControl("Option1");
    EXPECT_EQ(w.Tap("Option1"), "Option1");
    EXPECT_EQ(Looks(), "oc(c)") << "the others covered, the hidden third too";
    const auto enlarged = *w.engine->System<zq::UiSystem>().FindControl("Option1");
    EXPECT_NEAR(enlarged.w, before.w * 1.2f, 0.01f);
    EXPECT_EQ(enlarged.Centre(), before.Centre());

    // Locked: a tap on either card now falls through to the plate under them.
    EXPECT_EQ(w.Tap("Option2"), "OptionsPlate");
    EXPECT_EQ(w.Tap("Option1"), "OptionsPlate");
    w.engine->GetInput().QueueKey(zq::Key::Num2);
    w.DeviceFrame();
    Select()->OnSelectOpt2();  // a stray call cannot take a second option either
    EXPECT_EQ(Taps(), (std::vector<std::string>{"1"}));
    w.Until("result", {{"correct", true}});
    EXPECT_EQ(w.Count("result"), 1u);
    EXPECT_EQ(Looks(), "o+c(c)");
}

TEST_F(OptionsTest, AThreeOptionChoiceAndATwoOptionChoiceAfterIt) {
    w.StartAndReach(2);
    auto shown = w.trace.Find("options.shown", {{"situation", 2}});
    ASSERT_EQ(shown.size(), 1u) << "the third option is part of the same showing";
    EXPECT_EQ(shown[0]["sprites"], (zq::Json{"opt_ui_2a", "opt_ui_2b", "opt_ui_2c"}));
    EXPECT_EQ(Select()->m_ImageOpts[2]->Sprite().name, "opt_ui_2c");
    EXPECT_TRUE(Select()->m_BlockObjectOpts[2]->ActiveSelf()) << "the third card's frame";
    EXPECT_EQ(Looks(), "ooo");

    EXPECT_EQ(w.Tap("Option3"), "Option3");
    EXPECT_EQ(Looks(), "cco");
    w.Until("result", {{"option", 3}, {"correct", true}});
    EXPECT_EQ(Looks(), "cco+");

    w.Until("options.shown", {{"situation", 3}});
    EXPECT_EQ(Looks(), "oo-") << "nothing of the previous choice carries over";
    EXPECT_FALSE(Select()->m_BlockObjectOpts[2]->ActiveSelf());
    EXPECT_FALSE(w.OnScreen("Option3"));
    EXPECT_EQ(w.trace.Find("options.shown", {{"situation", 3}})[0]["sprites"].size(), 2u);
    EXPECT_EQ(w.Tap("Option2"), "Option2");
    w.Until("result", {{"correct", false}});
    EXPECT_EQ(Looks(), "cox(c)") << "the wrong mark on the chosen option only";
    EXPECT_EQ(Taps(), (std::vector<std::string>{"1", "3", "2"}));
}

// The closing wait runs in game time: at half speed the panel stays up for 4 seconds of the device.
TEST_F(OptionsTest, ThePanelHidesTwoSecondsOfGameTimeAfterTheResult) {
    for (float timeScale : {1.0f, 0.5f}) {
        SCOPED_TRACE("time scale " + std::to_string(timeScale));
        w.StartAndReach(1);
        w.engine->SetTimeScale(timeScale);
        EXPECT_EQ(w.Tap("Option2"), "Option2");
        const double result = w.Until("result");
        double hidden = -1;
        for (int frame = 0; frame < 600 && hidden < 0; ++frame) {
            w.DeviceFrame();
            if (!w.OnScreen("Option1")) hidden = w.Now();
        }
        EXPECT_NEAR(hidden - result, 2.0, 0.02);
        w.engine->SetTimeScale(1);
        w.UntilPopup("lose", false);  // the level is built again and waits for the tap
    }
}

// The next situation's options can come sooner than the close of the previous choice: the old
// close must not take them away.
TEST_F(OptionsTest, ANewChoiceIsNotClosedByThePreviousOne) {
    w.StartAndReach(1);
    w.PassCurrent();
    const double result = w.Now();
    const double next = w.Until("options.shown", {{"situation", 2}});
    ASSERT_LT(next - result, 2.0);
    w.Run(2);
    EXPECT_TRUE(w.OnScreen("Option1"));
    EXPECT_EQ(w.Tap("Option1"), "Option1");
}

TEST_F(OptionsTest, KeysTapTheOptionsAsAFingerWould) {
    w.engine->GetInput().QueueKey(zq::Key::Space);
    w.DeviceFrame();
    EXPECT_FALSE(w.OnScreen("TapToStart"));
    w.Until("options.shown", {{"situation", 1}});
    w.engine->GetInput().QueueKey(zq::Key::Num3);  // no third option here
    w.DeviceFrame();
    EXPECT_TRUE(Taps().empty());
    w.engine->GetInput().QueueKey(zq::Key::Num2);
    w.DeviceFrame();
    EXPECT_EQ(Taps(), (std::vector<std::string>{"2"}));
}

// Every tap and every outcome in the trace says which level and situation it belongs to, so a
// reader never has to count the choices before it.
TEST_F(OptionsTest, TapsAndResultsNameTheirLevelAndSituation) {
    w.StartAndReach(1);
    w.PassCurrent();
    w.Until("options.shown", {{"situation", 2}});
    w.FailCurrent();
    const auto taps = w.trace.Find("option.tapped");
    const auto results = w.trace.Find("result");
    ASSERT_EQ(taps.size(), 2u);
    ASSERT_EQ(results.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(taps[i]["level"], 1);
        EXPECT_EQ(taps[i]["situation"], i + 1);
        EXPECT_EQ(results[i]["level"], 1);
        EXPECT_EQ(results[i]["situation"], i + 1);
        EXPECT_EQ(results[i]["option"], taps[i]["option"]);
    }
    EXPECT_EQ(results[1]["correct"], false);
}
