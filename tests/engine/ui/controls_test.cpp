/*
 * Tests the controls through direct calls, without touches: image fill, text events, click
 * handlers, button state and text width. Results are read from getters, from `clicks` or from the
 * fixture's trace, which keeps growing until it is cleared, so tests with several stages clear it
 * in between. Text events follow what can be seen: a change made while hidden is held back until
 * the label shows again and is then compared with what was last shown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/engine/ui/UiBuilders.h"

using namespace zq;
using uitest::Element;
using uitest::MakeButton;

namespace {

struct ControlsTest : ::testing::Test {
    zqtest::EngineFixture fx;
    std::vector<std::string> clicks;

    // Flattens the events to "control=text" strings, so one comparison covers their content,
    // number and order.
    std::vector<std::string> TextTrace() const {
        std::vector<std::string> out;
        for (auto& e : fx.trace.Find("text"))
            out.push_back(e["control"].get<std::string>() + "=" + e["text"].get<std::string>());
        return out;
    }
};

}  // namespace

TEST_F(ControlsTest, FillAmountStaysWithinZeroAndOne) {
    Image* bar = Element("Bar", {0, 0, 100, 10})->Add<Image>();
    EXPECT_EQ(bar->FillAmount(), 1.0f);
    struct Case {
        float given, read;
    };
    // NaN compares false with both limits, so a clamp made of two plain comparisons would let it
    // through; it has to read back as 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The rescue countdown hands over whole seconds left: 6 shows a full dial.
    for (const Case& c : std::vector<Case>{{0.25f, 0.25f}, {0, 0}, {1, 1}, {6, 1}, {-0.5f, 0}, {nan, 0}}) {
        SCOPED_TRACE(c.given);
        bar->SetFillAmount(c.given);
        EXPECT_EQ(bar->FillAmount(), c.read);
    }
}

TEST_F(ControlsTest, TextIsTracedWhenWhatIsShownChanges) {
    SceneObject* popup = Element("PopupRescue", {0, 0, 1080, 1920});
    Text* label = Element("TextRescueTime", {0, 0, 100, 100}, popup)->Add<Text>();
    label->SetText("6");
    label->SetText("6");  // no change
    label->SetText("5");
    EXPECT_EQ(TextTrace(), (std::vector<std::string>{"TextRescueTime=6", "TextRescueTime=5"}));

    fx.trace.Clear();
    popup->SetActive(false);
    label->SetText("4");
    label->SetText("3");
    EXPECT_TRUE(TextTrace().empty());  // nobody can read it
    popup->SetActive(true);
    // Of the two texts set while hidden, 4 leaves no event because it was replaced before the
    // popup came back.
    EXPECT_EQ(TextTrace(), (std::vector<std::string>{"TextRescueTime=3"}));

    fx.trace.Clear();
    popup->SetActive(false);
    label->SetText("9");
    label->SetText("3");  // back to what was last shown before it reappears
    popup->SetActive(true);
    // Disabling the label counts as hiding it, just like the inactive popup: the 2 is held back
    // until it is enabled again.
    label->SetEnabled(false);
    label->SetText("2");
    EXPECT_TRUE(TextTrace().empty());
    label->SetEnabled(true);
    EXPECT_EQ(TextTrace(), (std::vector<std::string>{"TextRescueTime=2"}));
    EXPECT_EQ(label->GetText(), "2");
}

TEST_F(ControlsTest, ALabelsFirstTextIsNoChange) {
    // Built hidden with a text, changed while hidden, then shown: one event, for the change.
    SceneObject* o = SceneObject::Create("TextLevel");
    o->SetActive(false);
    o->Add<UiRect>();
    Text* label = o->Add<Text>();
    label->SetText("7");
    o->SetActive(true);
    SceneObject* other = SceneObject::Create("Caption");
    other->Add<UiRect>();
    // Visible, but its text is not changed after creation, so it adds nothing to the trace.
    other->Add<Text>();
    EXPECT_EQ(TextTrace(), (std::vector<std::string>{"TextLevel=7"}));
}

TEST_F(ControlsTest, HandlersRunInOrderOnTheListAsTheClickBegan) {
    Button* b = MakeButton("Next", {0, 0, 100, 100}, clicks);
    // MakeButton has already added the handler that pushes "Next". The two handlers below change
    // the list while it is being run: "added" must wait and "fourth" must still run, although
    // "third" has just cleared the list.
    b->AddClickHandler([&] {
        clicks.push_back("second");
        b->AddClickHandler([&] { clicks.push_back("added"); });
    });
    b->AddClickHandler([&] {
        clicks.push_back("third");
        b->ClearClickHandlers();
    });
    b->AddClickHandler([&] { clicks.push_back("fourth"); });
    EXPECT_TRUE(b->Click());
    EXPECT_EQ(clicks, (std::vector<std::string>{"Next", "second", "third", "fourth"}));
    clicks.clear();
    EXPECT_TRUE(b->Click());  // cleared by the last click, including what was added during it
    EXPECT_TRUE(clicks.empty());
    // The second click ran no handler but is still traced and returned true: both tell that the
    // button accepted the click.
    EXPECT_EQ(fx.trace.Count("click", {{"control", "Next"}}), 2u);
}

TEST_F(ControlsTest, ProgrammaticClicksRespectTheButtonsState) {
    Button* b = MakeButton("Level3", {0, 0, 100, 100}, clicks);
    struct Case {
        const char* what;
        bool interactable, enabled, active, clicks;
    };
    for (const Case& c : std::vector<Case>{{"ready", true, true, true, true},
                                           {"locked", false, true, true, false},
                                           {"disabled", true, false, true, false},
                                           {"hidden", true, true, false, false}}) {
        SCOPED_TRACE(c.what);
        clicks.clear();
        fx.trace.Clear();
        // One button serves all rows, so the three states are set anew each time; the rows after
        // the first switch off one of them.
        b->SetInteractable(c.interactable);
        b->SetEnabled(c.enabled);
        b->Object().SetActive(c.active);
        EXPECT_EQ(b->Click(), c.clicks);
        EXPECT_EQ(clicks.size(), c.clicks ? 1u : 0u);
        EXPECT_EQ(fx.trace.Count("click"), c.clicks ? 1u : 0u);
    }
}

TEST_F(ControlsTest, AButtonWithoutARectSaysSo) {
    SceneObject::Create("Loose")->Add<Button>();
    SceneObject* later = SceneObject::Create("Later");
    later->Add<Button>();
    later->Add<UiRect>();  // in time: the check waits for the start
    fx.Frames(1);
    auto logs = fx.trace.Find("log");
    ASSERT_EQ(logs.size(), 1u);
    // Searches the whole dumped event, so the check does not depend on which field holds the
    // message.
    EXPECT_NE(logs[0].dump().find("Loose has no UiRect"), std::string::npos);
}

TEST_F(ControlsTest, PreferredWidthGrowsWithTextAndSize) {
    Text* t = Element("Chat", {0, 0, 500, 60})->Add<Text>();
    t->SetFontSize(40);
    EXPECT_FLOAT_EQ(t->PreferredWidth(""), 0);
    // Five characters at size 40 give 100, or half the font size per character; at size 20 that is
    // 5 × 10 = 50. In UTF-8 "héllo" has six bytes, so counting bytes would give 120.
    EXPECT_FLOAT_EQ(t->PreferredWidth("Hello"), 100);
    EXPECT_FLOAT_EQ(t->PreferredWidth("héllo"), 100);  // counted by character, not by byte
    t->SetFontSize(20);
    EXPECT_FLOAT_EQ(t->PreferredWidth("Hello"), 50);
}
