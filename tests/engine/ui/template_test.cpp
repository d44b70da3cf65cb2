/*
 * Checks that interface layouts written as JSON become working elements, and that faulty ones are
 * refused with a useful message. The first test loads a popup from the fixture directory, copies
 * it into the scene and taps it, and the bound methods record themselves in g_Calls. The second
 * writes one bad layout per case into a temporary directory and looks for the place and the reason
 * in the error text. UiProbe supplies the methods that the bindings name in both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Registry.h"
#include "engine/scene/Template.h"
#include "tests/engine/ui/UiBuilders.h"

using namespace zq;
using uitest::Tap;
using uitest::Ui;

namespace {

// Global because the templates create the UiProbe objects, so a test has no chance to hand them a
// list. It outlives each test, which is why the fixture empties it first.
std::vector<std::string> g_Calls;

// Stands in for a popup script whose handlers the layout binds to buttons.
struct UiProbe : Behaviour {
    // The owner's name goes in front, so the log shows which object's probe was reached as well as
    // which method ran.
    void OnNext() { g_Calls.push_back(Object().Name() + ".OnNext"); }
    void Pressed() { g_Calls.push_back(Object().Name() + ".Pressed"); }
    template <class B>
    static void Describe(B& b) {
        // Bindings in a layout find a method by this string. "OnBack" is not described here, which
        // is what the missing method case below relies on.
        b.Method("OnNext", &UiProbe::OnNext);
        b.Method("Pressed", &UiProbe::Pressed);
    }
};
// Registration is what lets a layout create the probe from "type": "UiProbe".
ZQ_REGISTER_BEHAVIOUR(UiProbe);

struct UiTemplateTest : ::testing::Test {
    UiTemplateTest() { g_Calls.clear(); }
    zqtest::EngineFixture fx{ZQ_TEST_FIXTURES "/ui"};
};

}  // namespace

TEST_F(UiTemplateTest, APopupFromItsLayout) {
    const auto& loaded = fx.E().GetTemplates().Load("PopupWin");
    ASSERT_TRUE(loaded) << loaded.ErrorText();
    // Loading only yields a template; the copy is the live popup that the lookups and taps below
    // work on.
    SceneObject* popup = loaded.value->Copy({});
    auto next = Ui().FindControl("ButtonNext");
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, (Rect{340, 1500, 400, 140}));
    // The label covers its button exactly, yet a tap at their shared centre (540, 1570) must name
    // the button, as checked below.
    EXPECT_EQ(*Ui().FindControl("ButtonNext/Label"), *next);

    Image* dial = popup->FindChild("TimeProgress")->Get<Image>();
    EXPECT_EQ(dial->FillMethod(), ImageFill::Radial);
    EXPECT_EQ(dial->FillAmount(), 0.5f);
    EXPECT_FALSE(dial->IsRaycastTarget());
    Text* label = popup->FindDescendant("Label")->Get<Text>();
    EXPECT_EQ(label->GetText(), "Next");
    EXPECT_EQ(label->FontSize(), 56);
    EXPECT_TRUE(fx.trace.Find("text").empty());

    // The layout's bindings run first, in order, and outlive ClearClickHandlers.
    Button* button = popup->FindChild("ButtonNext")->Get<Button>();
    button->AddClickHandler([] { g_Calls.push_back("code"); });
    EXPECT_EQ(Tap(fx, next->Centre()), "ButtonNext");
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"PopupWin.OnNext", "ButtonNext.Pressed", "code"}));
    g_Calls.clear();
    button->ClearClickHandlers();
    EXPECT_EQ(Tap(fx, next->Centre()), "ButtonNext");
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"PopupWin.OnNext", "ButtonNext.Pressed"}));
    // The dial lets touches through to the backdrop, which keeps them.
    EXPECT_EQ(Tap(fx, {540, 700}), "PopupWin");
}

// A plain TEST without the fixture, because every case needs an engine of its own that reads from
// its own directory.
TEST(UiTemplateErrors, BadLayoutsAreRefusedWithThePlaceNamed) {
    struct Case {
        const char* what;
        const char* behaviours;  // of an object "B" beside an object "Target" with a UiProbe
        // Relative to the object: "/objects/1" is put in front when checking, since B is the
        // second entry, which gives "/objects/1/behaviours/0/m_Rect" for the first case. For a key
        // that is absent, the path still ends in the name of that key.
        const char* path;        // expected in the error text
        const char* words;
    };
    const std::vector<Case> cases = {
        {"negative size", R"({"type": "UiRect", "m_Rect": [0, 0, -5, 10]})", "/behaviours/0/m_Rect",
         "must not be negative"},
        {"short rect", R"({"type": "UiRect", "m_Rect": [0, 0, 5]})", "/behaviours/0/m_Rect", "list of 4 numbers"},
        {"unknown fill", R"({"type": "Image", "m_FillMethod": "diagonal"})", "/behaviours/0/m_FillMethod",
         "\"diagonal\""},
        {"unknown alignment", R"({"type": "Text", "m_Alignment": 2})", "/behaviours/0/m_Alignment", "alignment"},
        {"binding to a missing object",
         R"({"type": "Button", "m_OnClick": [{"target": "Nobody", "method": "OnNext"}]})",
         "/behaviours/0/m_OnClick/0/target", "Nobody"},
        {"binding to a missing method",
         R"({"type": "Button", "m_OnClick": [{"target": "Target", "method": "OnBack"}]})",
         "/behaviours/0/m_OnClick/0/method", "OnBack"},
        {"binding without a method", R"({"type": "Button", "m_OnClick": [{"target": "Target"}]})",
         "/behaviours/0/m_OnClick/0/method", "method"},
        {"binding with a stray key", R"({"type": "Button", "m_OnClick": [{"method": "OnNext", "args": 1}]})",
         "/behaviours/0/m_OnClick/0/args", "unknown key"},
        {"binding given as text", R"({"type": "Button", "m_OnClick": ["OnNext"]})", "/behaviours/0/m_OnClick/0",
         "click binding"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zqtest::TempDir assets;
        // Target carries a UiProbe, so in the missing method case the target does resolve and the
        // error has to come from the method alone.
        zqtest::WriteFile(assets.Path() / "Bad.json",
                          std::string(R"({"objects": [ {"name": "Target", "behaviours": [{"type": "UiProbe"}]},
                                                      {"name": "B", "behaviours": [)") +
                              c.behaviours + "]} ]}");
        // Declared after assets, so the engine is destroyed before the directory it reads from is
        // removed.
        zqtest::EngineFixture fx(assets.Path());
        const auto& result = fx.E().GetTemplates().Load("Bad");
        ASSERT_FALSE(result);
        const std::string text = result.ErrorText();
        EXPECT_NE(text.find(std::string("/objects/1") + c.path), std::string::npos) << text;
        EXPECT_NE(text.find(c.words), std::string::npos) << text;
    }
}
