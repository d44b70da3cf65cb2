/*
 * Puts touches into a small interface built for each test and checks two results: the control
 * named by the "tap" trace and the click handlers that ran. They are checked apart because an
 * image can take a touch, and be named, without any click. Buttons from MakeButton add their name
 * to a shared list, so its order is the order of the clicks. Tests with a single touch go through
 * Tap; those with several in one frame queue them on the input and step the engine themselves.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/ui/UiBuilders.h"

using namespace zq;
using uitest::Element;
using uitest::MakeButton;
using uitest::Tap;
using uitest::Ui;

namespace {

// Covers 100 to 300 on both axes, so kInside lies 50 units in from its corner.
constexpr Rect kCard{100, 100, 200, 200};
constexpr Vec2 kInside{150, 150};

// GoogleTest builds a new one for each TEST_F, so engine, elements and click list start empty
// every time.
struct TouchTest : ::testing::Test {
    zqtest::EngineFixture fx;
    std::vector<std::string> clicks;
};

// One layer of a stack of elements on the same spot, bottom first.
enum class Layer { Button, LockedButton, DisabledButton, HiddenButton, Image, ClickThroughImage, Label };

struct StackCase {
    const char* what;
    std::vector<Layer> layers;  // bottom first; layer i is named "L<i>"
    // Empty when no control takes the touch.
    std::string control;        // what the tap trace names
    std::vector<std::string> clicked;
};

}  // namespace

TEST(TouchRouting, ATouchReachesTheTopMostControlThatTakesIt) {
    const std::vector<StackCase> cases = {
        {"the later sibling lies on top", {Layer::Button, Layer::Button}, "L1", {"L1"}},
        {"a locked button lets the touch through to the one below", {Layer::Button, Layer::LockedButton}, "L0", {"L0"}},
        {"a locked button over nothing takes nothing", {Layer::LockedButton}, "", {}},
        {"an image over a button stops the touch", {Layer::Button, Layer::Image}, "L1", {}},
        {"an image that is no raycast target does not", {Layer::Button, Layer::ClickThroughImage}, "L0", {"L0"}},
        {"a label never stops a touch", {Layer::Button, Layer::Label}, "L0", {"L0"}},
        {"a hidden button gets nothing", {Layer::Button, Layer::HiddenButton}, "L0", {"L0"}},
        {"a disabled button is no button: its picture stops the touch",
         {Layer::Button, Layer::DisabledButton},
         "L1",
         {}},
        {"a locked button passes the touch to an image that stops it",
         {Layer::Button, Layer::Image, Layer::LockedButton},
         "L1",
         {}},
        {"several locked buttons all pass through",
         {Layer::Button, Layer::LockedButton, Layer::LockedButton},
         "L0",
         {"L0"}},
        {"nothing at all", {}, "", {}},
    };
    for (const StackCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs its own engine, or the elements of the row before would still lie on the
        // same spot.
        zqtest::EngineFixture fx;
        Ui();  // the interface exists before any element does
        std::vector<std::string> clicks;
        // Later siblings lie on top, so creating the layers in index order puts the last one
        // uppermost.
        for (size_t i = 0; i < c.layers.size(); ++i) {
            const std::string name = "L" + std::to_string(i);
            switch (c.layers[i]) {
                case Layer::Button: MakeButton(name, kCard, clicks); break;
                case Layer::LockedButton: MakeButton(name, kCard, clicks)->SetInteractable(false); break;
                // Only the button component goes off; its picture stays and still stops touches.
                // The hidden case below switches off the whole object, picture included.
                case Layer::DisabledButton: MakeButton(name, kCard, clicks)->SetEnabled(false); break;
                case Layer::HiddenButton: MakeButton(name, kCard, clicks)->Object().SetActive(false); break;
                case Layer::Image: Element(name, kCard)->Add<Image>(); break;
                case Layer::ClickThroughImage: Element(name, kCard)->Add<Image>()->SetRaycastTarget(false); break;
                case Layer::Label: Element(name, kCard)->Add<Text>()->SetText("caption"); break;
            }
        }
        EXPECT_EQ(Tap(fx, kInside), c.control);
        EXPECT_EQ(clicks, c.clicked);
        // The trace must agree with the handlers: one "click" event for each name in the list.
        EXPECT_EQ(fx.trace.Count("click"), c.clicked.size());
        // A miss reaches nothing whatever the stack.
        clicks.clear();
        // This is (300, 100), on the card's right edge, which no longer belongs to it.
        EXPECT_EQ(Tap(fx, {kCard.x + kCard.w, kCard.y}), "");
        EXPECT_TRUE(clicks.empty());
    }
}

TEST_F(TouchTest, OrderAndNestingDecideWhatIsOnTop) {
    Button* low = MakeButton("Low", kCard, clicks);
    MakeButton("High", kCard, clicks);
    // Low was created first and would lie below; its order of 5 lifts it over High, whose order is
    // left alone.
    low->Object().Get<UiRect>()->SetOrder(5);
    EXPECT_EQ(Tap(fx, kInside), "Low");

    // A child lies over its parent whatever its own order says.
    SceneObject* panel = Element("Panel", {0, 0, 1080, 1920});
    // 10 beats Low's 5, so the panel and all it holds now cover both buttons.
    panel->Get<UiRect>()->SetOrder(10);
    panel->Add<Image>();
    // Order is weighed among siblings only. Compared across levels, -100 would put Inner below the
    // panel and Low. It covers 100 to 200, so (400, 400) further down meets only the panel's
    // image.
    MakeButton("Inner", {100, 100, 100, 100}, clicks, panel)->Object().Get<UiRect>()->SetOrder(-100);
    EXPECT_EQ(Tap(fx, kInside), "Inner");
    EXPECT_EQ(Tap(fx, {400, 400}), "Panel");  // the backdrop keeps the touch off the game below
    EXPECT_EQ(clicks, (std::vector<std::string>{"Low", "Inner"}));
}

TEST_F(TouchTest, PartsOfAButtonClickTheButton) {
    // The option card: a picture and a caption inside the button, a mark shown later.
    Button* card = MakeButton("Option1", kCard, clicks);
    // Child rectangles are relative to the card: this one covers x 110 to 290 and y 110 to 260 on
    // screen.
    Element("Picture", {10, 10, 180, 150}, &card->Object())->Add<Image>()->SetSprite({"Free the dog"});
    Element("Caption", {10, 160, 180, 40}, &card->Object())->Add<Text>();
    SceneObject* mark = Element("Mark", {150, 0, 50, 50}, &card->Object());
    mark->Add<Image>();
    // Each of the three touches falls on another part: the picture, the caption (y 260 to 300) and
    // the mark (x 250 to 300, y 100 to 150). The trace names the button, not the part.
    EXPECT_EQ(Tap(fx, {150, 150}), "Option1");
    EXPECT_EQ(Tap(fx, {150, 280}), "Option1");
    EXPECT_EQ(Tap(fx, {270, 120}), "Option1");
    // Locked, the whole card lets touches through, its parts included.
    card->SetInteractable(false);
    // An image beside a locked button would stop this touch, but the mark and the picture belong
    // to the card and pass it on with it.
    EXPECT_EQ(Tap(fx, {270, 120}), "");
    EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(TouchTest, HiddenControlsComeBackWhenShown) {
    Button* b = MakeButton("Next", kCard, clicks);
    SceneObject* popup = Element("Popup", {0, 0, 1080, 1920});
    popup->Add<Image>();
    // The popup starts at the origin, so the button keeps its place on the screen under the new
    // parent.
    b->Object().SetParent(popup, false);
    popup->SetActive(false);
    EXPECT_EQ(Tap(fx, kInside), "");
    // The lookup by name skips a button whose parent is inactive, just as the touch does.
    EXPECT_FALSE(Ui().FindControl("Next"));
    popup->SetActive(true);
    EXPECT_EQ(Tap(fx, kInside), "Next");
    // The element's own UiRect disabled: not shown, but its children still are.
    popup->Get<UiRect>()->SetEnabled(false);
    // Outside the card, so only the popup's backdrop could have taken it.
    EXPECT_EQ(Tap(fx, {600, 600}), "");
    EXPECT_EQ(Tap(fx, kInside), "Next");
    EXPECT_EQ(clicks, (std::vector<std::string>{"Next", "Next"}));
}

TEST_F(TouchTest, TapsWorkWhileGameTimeStandsStill) {
    MakeButton("Rescue", kCard, clicks);
    fx.E().SetTimeScale(0);
    EXPECT_EQ(Tap(fx, kInside), "Rescue");
    EXPECT_EQ(clicks.size(), 1u);
    // Shows that the frames in which the tap was handled added no game time.
    EXPECT_EQ(fx.E().GameTime(), 0.0);
}

TEST_F(TouchTest, AHandlerMayDestroyItsOwnButton) {
    Button* lower = MakeButton("Lower", kCard, clicks);
    // Built by hand instead of with MakeButton, so its clicks never enter the list; created after
    // Lower, it lies on top.
    SceneObject* obj = Element("Doomed", kCard);
    obj->Add<Image>();
    Button* doomed = obj->Add<Button>();
    int laterBound = 0, laterFree = 0;
    // Handlers run in the order they were added, so the object is destroyed before the next two
    // get their turn.
    doomed->AddClickHandler([&] { obj->Destroy(); });
    doomed->AddClickHandler(Callback::Bound(doomed, [&] { ++laterBound; }));
    doomed->AddClickHandler([&] { ++laterFree; });
    // Two touches in one frame: the second finds the button gone and reaches the one below.
    fx.trace.Clear();
    fx.E().GetInput().QueueTouch(kInside);
    fx.E().GetInput().QueueTouch(kInside);
    fx.E().Step(1.0f / 60.0f);
    EXPECT_EQ(laterBound, 0);  // bound to the destroyed button: skipped
    EXPECT_EQ(laterFree, 1);   // the click had begun: the rest of it runs
    auto taps = fx.trace.Find("tap");
    ASSERT_EQ(taps.size(), 2u);
    EXPECT_EQ(taps[0]["control"], "Doomed");
    EXPECT_EQ(taps[1]["control"], "Lower");
    fx.Frames(2);  // past the reclaim of the destroyed object
    EXPECT_EQ(Tap(fx, kInside), "Lower");
    // One entry from the second queued touch and one from the later Tap.
    EXPECT_EQ(clicks, (std::vector<std::string>{"Lower", "Lower"}));
    (void)lower;
}

TEST_F(TouchTest, ClicksFollowChangesMadeByEarlierTouches) {
    // The first touch opens a popup whose backdrop stops the second, in the same frame.
    SceneObject* popup = Element("Popup", {0, 0, 1080, 1920});
    popup->Add<Image>();
    // The popup is created before the button and would lie below it without the higher order.
    popup->Get<UiRect>()->SetOrder(1);
    popup->SetActive(false);
    MakeButton("Open", kCard, clicks)->AddClickHandler([&] { popup->SetActive(true); });
    fx.E().GetInput().QueueTouch(kInside);
    fx.E().GetInput().QueueTouch(kInside);
    // Both touches are handled in this one step, each routed only after the handlers of the one
    // before have run. Routing both up front would name "Open" twice.
    fx.E().Step(1.0f / 60.0f);
    auto taps = fx.trace.Find("tap");
    ASSERT_EQ(taps.size(), 2u);
    EXPECT_EQ(taps[0]["control"], "Open");
    EXPECT_EQ(taps[1]["control"], "Popup");
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(TouchTest, MovingAnElementInTheHierarchyIsNoticed) {
    SceneObject* back = Element("Back", {0, 0, 1080, 1920});
    SceneObject* front = Element("Front", {0, 0, 1080, 1920});
    front->Add<Image>();
    // As a child of Back, the button lies below Front's image, since Front is the later sibling.
    Button* b = MakeButton("Moved", kCard, clicks, back);
    EXPECT_EQ(Tap(fx, kInside), "Front");
    b->Object().SetParent(front, false);  // no behaviour hears of this
    // Now a child of Front, the button lies over its image. An order remembered from the first tap
    // would still give "Front".
    EXPECT_EQ(Tap(fx, kInside), "Moved");
}

TEST_F(TouchTest, ClickTracesNameTheControlAfterTheTap) {
    MakeButton("Play", kCard, clicks);
    // 120.5 is exact in a float, so the traced number can be compared for equality.
    Tap(fx, {120.5f, 130});
    const auto& events = fx.trace.Events();
    // One touch on a button leaves exactly two events, the tap first, then the click it caused.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "tap");
    EXPECT_EQ(events[0]["x"], 120.5);
    EXPECT_EQ(events[0]["y"], 130);
    EXPECT_EQ(events[0]["control"], "Play");
    EXPECT_EQ(events[1]["event"], "click");
    EXPECT_EQ(events[1]["control"], "Play");
}

TEST_F(TouchTest, PointerOverInterface) {
    Button* locked = MakeButton("Locked", kCard, clicks);
    locked->SetInteractable(false);
    Element("Label", {500, 500, 100, 100})->Add<Text>();
    Element("Glass", {700, 700, 100, 100})->Add<Image>()->SetRaycastTarget(false);
    struct Probe {
        Vec2 point;
        bool over;
    };
    // A locked button counts as interface here although a tap passes through it. The label and the
    // glass do not count, and (5, 5) meets no element.
    for (const Probe& p :
         std::vector<Probe>{{kInside, true}, {{550, 550}, false}, {{750, 750}, false}, {{5, 5}, false}}) {
        SCOPED_TRACE(testing::Message() << p.point.x << "," << p.point.y);
        EXPECT_EQ(Ui().IsPointerOverInterface(p.point), p.over);
    }
    // The query without a point asks about this frame's last touch.
    bool during = false, duringNone = true;
    struct Asker : Behaviour {
        std::function<void()> fn;
        void OnFrame() override { fn(); }
    };
    auto* asker = SceneObject::Create("Asker")->Add<Asker>();
    // Must be set before the next step, because calling an empty std::function throws.
    asker->fn = [&] { during = Ui().IsPointerOverInterface(); };
    // The first touch misses and the last hits, so the answer is true only if the last one counts.
    fx.E().GetInput().QueueTouch({5, 5});
    fx.E().GetInput().QueueTouch(kInside);
    fx.E().Step(1.0f / 60.0f);
    EXPECT_TRUE(during);
    asker->fn = [&] { duringNone = Ui().IsPointerOverInterface(); };
    // No touch is queued for this frame, and the one of the frame before must not linger.
    fx.E().Step(1.0f / 60.0f);
    EXPECT_FALSE(duringNone);
}
