/*
 * Checks where interface elements land on the screen, in which order they are visited and which of
 * them a name or a touch finds. Each test builds scene objects in code, then compares ScreenRect()
 * or the answers of the UiSystem with rectangles worked out by hand. Only the tap test steps
 * frames itself; the others read straight after a change, so the results must be current without a
 * step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "tests/engine/ui/UiBuilders.h"

using namespace zq;
using uitest::Element;
using uitest::MakeButton;
using uitest::Tap;
using uitest::Ui;

namespace {

// gtest makes a new fixture for each test, so every test starts with its own engine and an empty
// click list. Handlers from MakeButton keep a reference to clicks.
struct LayoutTest : ::testing::Test {
    zqtest::EngineFixture fx;
    std::vector<std::string> clicks;
};

// Compares with a small float tolerance, since factors such as 1.2f have no exact binary value.
// Call it under SCOPED_TRACE in loops, because a failure is reported at these lines and not at the
// caller's.
void ExpectRect(const Rect& got, const Rect& want) {
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.w, want.w);
    EXPECT_FLOAT_EQ(got.h, want.h);
}

}  // namespace

TEST_F(LayoutTest, NestedRectsAndScales) {
    struct Case {
        const char* what;
        Rect parent;
        // parentScale is set on the UiRect and parentObjectScale on the scene object. The two are
        // multiplied and applied about the rectangle's centre.
        Vec2 parentScale;
        Vec3 parentObjectScale;
        Rect child;
        Vec2 childScale;
        Rect wantParent, wantChild;
    };
    // Worked example: a parent [100, 100, 200, 100] scaled by 1.2 becomes 240 by 120 about its
    // centre (200, 150), so it starts at (80, 90), and a child of 100 by 50 at its corner becomes
    // 120 by 60. In the fifth case the parent shrinks to [100, 100, 200, 200], the child to [150,
    // 150, 100, 100], and the child's own factor 2 about (200, 200) gives [100, 100, 200, 200]. In
    // the mirrored case the child stays at the left edge and does not swap sides.
    const std::vector<Case> cases = {
        {"offsets add up",
         {100, 200, 400, 400},
         {1, 1},
         {1, 1, 1},
         {50, 60, 100, 80},
         {1, 1},
         {100, 200, 400, 400},
         {150, 260, 100, 80}},
        {"a scaled parent grows about its centre and takes its children along",
         {100, 100, 200, 100},
         {1.2f, 1.2f},
         {1, 1, 1},
         {0, 0, 100, 50},
         {1, 1},
         {80, 90, 240, 120},
         {80, 90, 120, 60}},
        {"the object's own scale counts as well",
         {100, 100, 200, 100},
         {1, 1},
         {1.2f, 1.2f, 1.2f},
         {0, 0, 100, 50},
         {1, 1},
         {80, 90, 240, 120},
         {80, 90, 120, 60}},
        {"both multiply",
         {0, 0, 100, 100},
         {2, 2},
         {0.5f, 0.5f, 1},
         {10, 10, 20, 20},
         {1, 1},
         {0, 0, 100, 100},
         {10, 10, 20, 20}},
        {"a child scaled inside a scaled parent",
         {0, 0, 400, 400},
         {0.5f, 0.5f},
         {1, 1, 1},
         {100, 100, 200, 200},
         {2, 2},
         {100, 100, 200, 200},
         {100, 100, 200, 200}},
        {"a mirrored scale does not turn the rectangle inside out",
         {100, 100, 200, 100},
         {-1, 1},
         {1, 1, 1},
         {0, 0, 100, 50},
         {1, 1},
         {100, 100, 200, 100},
         {100, 100, 100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* parent = Element("Parent", c.parent);
        parent->Get<UiRect>()->SetScale(c.parentScale);
        parent->SetLocalScale(c.parentObjectScale);
        // A plain container in between adds nothing.
        SceneObject* holder = SceneObject::Create("Holder", parent);
        // The holder has no UiRect. An offset this large would show at once if its position leaked
        // into the child's rectangle.
        holder->SetLocalPosition({999, 999, 0});
        SceneObject* child = Element("Child", c.child, holder);
        child->Get<UiRect>()->SetScale(c.childScale);
        ExpectRect(parent->Get<UiRect>()->ScreenRect(), c.wantParent);
        ExpectRect(child->Get<UiRect>()->ScreenRect(), c.wantChild);
        // The interface's own view agrees with the element's.
        auto found = Ui().FindControl("Child");
        ASSERT_TRUE(found);
        ExpectRect(*found, c.wantChild);
        // The names repeat in every case, so the old tree must go before the next case looks up
        // "Child". Destroying the parent takes the holder and the child along.
        parent->Destroy();
    }
}

TEST_F(LayoutTest, AnEnlargedCardTakesTouchesOnItsWholeArea) {
    Button* card = MakeButton("Option1", {100, 100, 200, 200}, clicks);
    // Lies 5 units left of the card at rest, and 15 units inside it once the scale of 1.2 has
    // moved the left edge from 100 to 80.
    const Vec2 justOutside{95, 200};
    // The empty string stands for exactly one tap event that names no control. Without any event
    // Tap would return "<0 taps>", so this also proves that the touch arrived.
    EXPECT_EQ(Tap(fx, justOutside), "");
    card->Object().Get<UiRect>()->SetScale({1.2f, 1.2f});  // now [80, 80, 240, 240]
    EXPECT_EQ(Tap(fx, justOutside), "Option1");
    card->Object().SetLocalScale({1, 1, 1});
    card->Object().Get<UiRect>()->SetScale({1, 1});
    EXPECT_EQ(Tap(fx, justOutside), "");
}

TEST_F(LayoutTest, ElementsAreVisitedInDrawingOrder) {
    // In the persistent scene, a loading screen lies over the scene loaded after it.
    SceneObject* loading = Element("Loading", {0, 0, 1080, 1920});
    loading->SurviveSceneLoads();
    SceneObject* canvas = Element("Canvas", {0, 0, 1080, 1920});
    SceneObject* popup = Element("Popup", {0, 0, 10, 10}, canvas);
    Element("Dots", {0, 0, 10, 10}, canvas);
    SceneObject* hud = Element("Hud", {0, 0, 10, 10}, canvas);
    Element("Title", {0, 0, 10, 10}, popup);
    SceneObject* hiddenChild = Element("Hidden", {0, 0, 10, 10}, hud);
    hiddenChild->SetActive(false);
    popup->Get<UiRect>()->SetOrder(2);  // over its siblings, its child with it
    SceneObject::Create("World");       // not an interface element
    std::vector<std::string> order;
    Ui().ForEachVisible([&](const UiElement& e) { order.push_back(e.object->Name()); });
    // A parent comes before its children, and siblings follow the order of creation unless
    // SetOrder says otherwise: Popup was made before Dots and Hud but moves behind both, with
    // Title right after it. Hidden is inactive and World has no UiRect, so neither appears.
    EXPECT_EQ(order, (std::vector<std::string>{"Canvas", "Dots", "Hud", "Popup", "Title", "Loading"}));
}

TEST_F(LayoutTest, VisibleElementsCarryTheirEnabledControls) {
    SceneObject* o = Element("Bar", {10, 20, 300, 40});
    Image* image = o->Add<Image>();
    Text* text = o->Add<Text>();
    // A disabled control must show up as a null pointer in the UiElement, while the element itself
    // is still visited with its other controls.
    o->Add<Button>()->SetEnabled(false);
    std::vector<UiElement> seen;
    Ui().ForEachVisible([&](const UiElement& e) { seen.push_back(e); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].image, image);
    EXPECT_EQ(seen[0].text, text);
    EXPECT_EQ(seen[0].button, nullptr);
    ExpectRect(seen[0].screen, {10, 20, 300, 40});
}

TEST_F(LayoutTest, FindControl) {
    SceneObject* win = Element("PopupWin", {0, 0, 1080, 1920});
    SceneObject* lose = Element("PopupLose", {0, 0, 1080, 1920});
    Element("Next", {100, 100, 200, 100}, win);
    Element("Next", {500, 500, 200, 100}, lose);  // on top: lose was made later
    SceneObject* gone = Element("Gone", {0, 0, 100, 100});
    gone->SetActive(false);
    // Its centre is at x 1150, beyond a screen 1080 wide, so the lookup must not return it
    // although it is active.
    Element("OffScreen", {1100, 100, 100, 100});
    Element("HalfOut", {1000, 100, 100, 100});  // centre at x 1050: on screen
    Element("Disabled", {0, 0, 100, 100})->Get<UiRect>()->SetEnabled(false);

    struct Case {
        const char* name;
        std::optional<Rect> want;
    };
    // A bare name gives the topmost match, while a path picks by parent, even when another popup
    // lies over it. "Other/Next" shows that a wrong parent fails the lookup and does not fall back
    // to the bare name.
    const std::vector<Case> cases = {
        {"Next", Rect{500, 500, 200, 100}},
        {"PopupWin/Next", Rect{100, 100, 200, 100}},
        {"PopupLose/Next", Rect{500, 500, 200, 100}},
        {"Other/Next", std::nullopt},
        {"Gone", std::nullopt},
        {"OffScreen", std::nullopt},
        {"HalfOut", Rect{1000, 100, 100, 100}},
        {"Disabled", std::nullopt},
        {"Nobody", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto got = Ui().FindControl(c.name);
        // The assertion ends the test on a mismatch, so c.want surely holds a value when the next
        // line reads it.
        ASSERT_EQ(got.has_value(), c.want.has_value());
        if (got) ExpectRect(*got, *c.want);
    }
    // With its parent inactive the upper "Next" drops out and the name falls to the one under
    // PopupWin. Once that popup is destroyed no visible match is left.
    lose->SetActive(false);
    ASSERT_TRUE(Ui().FindControl("Next"));
    ExpectRect(*Ui().FindControl("Next"), {100, 100, 200, 100});
    win->Destroy();
    EXPECT_FALSE(Ui().FindControl("Next"));
}
