/*
 * Runs tweens in game time and reads the values back from the objects they change. Most tests
 * start a tween with a static call of Tween, step the engine with fx.Run and compare the value and
 * the number of tweens still active. Others write a template holding a TweenAnimation, copy it
 * into the scene and drive it with Play and Pause. The ease curves are checked on their own,
 * without an engine, and the last test feeds in data that is refused on loading or logged once the
 * object exists.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Tween.h"
#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "tests/engine/animation/AnimationTestTypes.h"
#include "tests/support/TestSupport.h"

using namespace zq;
using animtest::Tinted;

namespace {

// The order of the members matters: fx is built from the path of assets, so the directory must
// come first.
struct TweenTest : ::testing::Test {
    zqtest::TempDir assets;
    zqtest::EngineFixture fx{assets.Path()};
    // Counts the tweens of the whole engine, not of one object, so a zero also proves that no
    // earlier case of the same test left one running.
    size_t Active() { return AnimationSystem::Get().Tweens().ActiveCount(); }
};

// The values are reached in float steps over many frames, so each axis is allowed a small error.
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
    EXPECT_NEAR(a.z, b.z, 1e-3);
}

}  // namespace

TEST(EaseTest, CurvesRunFromStartToEndWithTheirOwnShape) {
    struct Case {
        Ease ease;
        float atHalf;
    };
    // Half-way values follow from the curves: InQuad gives 0.5 * 0.5 = 0.25 and OutQuad mirrors it
    // as 1 - 0.25 = 0.75. The Back curves leave the range from 0 to 1: OutBack is already past the
    // target at half, and InBack is 1 - 1.0877 = -0.0877. Whatever uses Evaluate has to bear such
    // values.
    const Case cases[] = {
        {Ease::Linear, 0.5f},     {Ease::InQuad, 0.25f},    {Ease::OutQuad, 0.75f},   {Ease::InOutQuad, 0.5f},
        {Ease::InCubic, 0.125f},  {Ease::OutCubic, 0.875f}, {Ease::InOutCubic, 0.5f}, {Ease::InOutSine, 0.5f},
        {Ease::OutBack, 1.0877f}, {Ease::InBack, -0.0877f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EaseName(c.ease));
        EXPECT_FLOAT_EQ(Evaluate(c.ease, 0), 0);
        EXPECT_NEAR(Evaluate(c.ease, 1), 1, 1e-6);
        EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.atHalf, 1e-3);
        // Name and value must convert both ways, since templates give an ease by its name. A name
        // that is not known gives an empty optional, as checked below the loop.
        EXPECT_EQ(EaseFromName(EaseName(c.ease)), c.ease);
    }
    EXPECT_FALSE(EaseFromName("Bouncy").has_value());
}

TEST_F(TweenTest, EachKindCarriesItsOwnValueToTheTargetInGameTime) {
    struct Case {
        const char* what;
        std::function<void(SceneObject&)> start;
        std::function<Vec3(SceneObject&)> read;
        Vec3 half, end;
    };
    // Each tween lasts one second, and half is the value after 0.5 s. The parent stands at x 10,
    // so the world move runs from 10 to 12 and passes 11; had it written the local position, the
    // object would end at 22. The x scale goes from 1 to 0.25 and passes (1 + 0.25) / 2 = 0.625.
    const Case cases[] = {
        {"world position",
         [](SceneObject& o) {
             Tween::Move(o, {12, 2, 0}, 1, Ease::Linear);
         },
         [](SceneObject& o) { return o.Position(); },
         {11, 1, 0},
         {12, 2, 0}},
        {"local height, x and z kept",
         [](SceneObject& o) { Tween::MoveLocalY(o, 4, 1, Ease::Linear); },
         [](SceneObject& o) { return o.LocalPosition(); },
         {0, 2, 5},
         {0, 4, 5}},
        {"rotation",
         [](SceneObject& o) {
             Tween::Rotate(o, {0, 0, -90}, 1, Ease::Linear);
         },
         [](SceneObject& o) { return o.LocalEuler(); },
         {0, 0, -45},
         {0, 0, -90}},
        {"scale",
         [](SceneObject& o) {
             Tween::Scale(o, {3, 3, 1}, 1, Ease::Linear);
         },
         [](SceneObject& o) { return o.LocalScale(); },
         {2, 2, 1},
         {3, 3, 1}},
        {"x scale alone",
         [](SceneObject& o) { Tween::ScaleX(o, 0.25f, 1, Ease::Linear); },
         [](SceneObject& o) { return o.LocalScale(); },
         {0.625f, 1, 1},
         {0.25f, 1, 1}},
        {"colour",
         [](SceneObject& o) {
             Tween::Colour(*o.Get<Tinted>(), {1, 0, 0, 1}, 1, Ease::Linear);
         },
         [](SceneObject& o) {
             Color c = o.Get<Tinted>()->colour;
             return Vec3{c.r, c.g, c.b};
         },
         {1, 0.5f, 0.5f},
         {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* parent = SceneObject::Create("Parent");
        parent->SetPosition({10, 0, 0});
        SceneObject* o = SceneObject::Create("Thing", parent);
        // A z of 5 shows that the tween of the local height leaves the other axes alone. The world
        // move starts at the parent instead, as its expected values need z 0.
        if (c.what != std::string("world position")) o->SetLocalPosition({0, 0, 5});
        o->Add<Tinted>();
        c.start(*o);
        fx.Run(0.5);
        ExpectNear(c.read(*o), c.half);
        // Goes to 1.1 s, past the end, so the value must stop at the target and the tween must be
        // gone however the frames fall.
        fx.Run(0.6);
        ExpectNear(c.read(*o), c.end);
        EXPECT_EQ(Active(), 0u);
        // Takes the child along, so the next case starts with neither object in the scene.
        parent->Destroy();
    }
}

TEST_F(TweenTest, TimeScaleZeroFreezesTweens) {
    SceneObject* o = SceneObject::Create("Cage");
    Tween::MoveLocalY(*o, 1, 1, Ease::Linear);
    fx.Run(0.25);
    // Frames still run at scale zero, but no game time passes: the two seconds add nothing, and
    // the next 0.25 s carries y from 0.25 to 0.5.
    fx.E().SetTimeScale(0);
    fx.Run(2);
    EXPECT_NEAR(o->LocalPosition().y, 0.25f, 1e-3);
    fx.E().SetTimeScale(1);
    fx.Run(0.25);
    EXPECT_NEAR(o->LocalPosition().y, 0.5f, 1e-3);
}

TEST_F(TweenTest, ATweenEndsWithItsObject) {
    for (bool destroyParent : {false, true}) {
        SCOPED_TRACE(destroyParent ? "parent destroyed" : "object destroyed");
        SceneObject* parent = SceneObject::Create("Tree");
        SceneObject* o = SceneObject::Create("Leaf", parent);
        auto* tint = o->Add<Tinted>();
        // One tween is on the object itself and one on its component; both have to end, whether
        // the object or its parent is destroyed.
        const TweenId move = Tween::Move(*o, {5, 5, 0}, 1);
        Tween::Colour(*tint, {0, 0, 0, 1}, 1);
        fx.Run(0.2);
        (destroyParent ? parent : o)->Destroy();
        fx.Run(0.5);  // its memory is reclaimed after the first of these frames: nothing may touch it
        EXPECT_FALSE(Tween::IsActive(move));
        EXPECT_EQ(Active(), 0u);
        // With destroyParent set, the parent is already gone and its pointer must not be used
        // again.
        if (!destroyParent) parent->Destroy();
    }
}

TEST_F(TweenTest, KillStopsEveryTweenOfTheObjectAndNoOther) {
    SceneObject* a = SceneObject::Create("A");
    SceneObject* b = SceneObject::Create("B");
    auto* tint = a->Add<Tinted>();
    Tween::Move(*a, {4, 0, 0}, 1, Ease::Linear);
    Tween::Colour(*tint, {0, 0, 0, 1}, 1, Ease::Linear);
    const TweenId other = Tween::Move(*b, {4, 0, 0}, 1, Ease::Linear);
    fx.Run(0.5);
    // Killing by object also ends the tween on its component. The values stay where they were at
    // that moment, half-way at x 2 and red 0.5: they neither jump to the target nor go back to the
    // start.
    Tween::Kill(*a);
    fx.Run(1);
    ExpectNear(a->Position(), {2, 0, 0});
    EXPECT_NEAR(tint->colour.r, 0.5f, 1e-3);
    ExpectNear(b->Position(), {4, 0, 0});
    EXPECT_FALSE(Tween::IsActive(other));  // finished by itself
    EXPECT_FALSE(Tween::Kill(other));      // an ended id stays ended, even once its slot is reused
    const TweenId reuse = Tween::Move(*b, {0, 0, 0}, 1);
    EXPECT_FALSE(Tween::IsActive(other));
    EXPECT_TRUE(Tween::IsActive(reuse));
}

// Tweens must be applied in the order they were made, not in the order of their slots. By slots,
// the third tween would write before the second and the ball would end at -10 instead of 5.
TEST_F(TweenTest, OfTwoTweensOnOneValueTheLaterMadeWritesLast) {
    SceneObject* o = SceneObject::Create("Ball");
    const TweenId first = Tween::MoveLocalY(*o, 10, 1, Ease::Linear);
    Tween::MoveLocalY(*o, -10, 1, Ease::Linear);
    Tween::Kill(first);
    Tween::MoveLocalY(*o, 5, 1, Ease::Linear);  // takes the freed first slot, yet was made last
    fx.Run(1.1);
    EXPECT_NEAR(o->LocalPosition().y, 5, 1e-3);
}

TEST_F(TweenTest, LoopsRestartOrTurnBack) {
    struct Case {
        bool yoyo;
        float atOneAndAQuarter;  // a quarter into the second play
    };
    // At 1.25 s the second play is a quarter done. A restart has gone 4 * 0.25 = 1 from the start
    // again, while a yoyo has come back from 4 to 4 * 0.75 = 3.
    for (const Case& c : {Case{false, 1}, Case{true, 3}}) {
        SCOPED_TRACE(c.yoyo ? "yoyo" : "restart");
        SceneObject* o = SceneObject::Create("Bar");
        Tween::SetLoops(Tween::Move(*o, {4, 0, 0}, 1, Ease::Linear), 3, c.yoyo);
        fx.Run(1.25);
        EXPECT_NEAR(o->Position().x, c.atOneAndAQuarter, 1e-3);
        // Reaches 3.5 s, past the end of the third and last play.
        fx.Run(2.25);
        EXPECT_NEAR(o->Position().x, 4, 1e-3);  // an odd number of plays ends at the target either way
        EXPECT_EQ(Active(), 0u);
        o->Destroy();
    }
}

TEST_F(TweenTest, ATweenAnimationPlaysPausesAndResumes) {
    // The behaviour sits on the clock but turns its child, through m_Target. Nothing in the data
    // asks for auto play, so the first second must leave the hand at 0.
    zqtest::WriteFile(assets.Path() / "Props/Clock.json", R"({
      "name": "Clock", "behaviours": [
        { "type": "TweenAnimation", "m_Target": "Hand", "m_Kind": "Rotate", "m_To": [0, 0, -90], "m_Duration": 1,
          "m_Ease": "Linear", "m_Loops": -1, "m_Yoyo": true } ],
      "children": [ { "name": "Hand" } ] })");
    const auto& r = fx.E().GetTemplates().Load("Props/Clock");
    ASSERT_TRUE(r) << r.ErrorText();
    SceneObject* clock = r.value->Copy({0, 0, 0});
    SceneObject* hand = clock->FindChild("Hand");
    auto* anim = clock->Get<TweenAnimation>();
    fx.Run(1);
    EXPECT_FLOAT_EQ(hand->LocalEuler().z, 0);  // prepared, not playing
    anim->Play();
    fx.Run(0.5);
    EXPECT_NEAR(hand->LocalEuler().z, -45, 0.01);
    anim->Pause();
    EXPECT_FALSE(anim->IsPlaying());
    // Time spent paused does not count: the hand waits at -45, and the next half second takes it
    // on to -90 rather than starting the turn again.
    fx.Run(2);
    EXPECT_NEAR(hand->LocalEuler().z, -45, 0.01);
    anim->Play();
    EXPECT_TRUE(anim->IsPlaying());
    fx.Run(0.5);
    EXPECT_NEAR(hand->LocalEuler().z, -90, 0.01);
    fx.Run(0.5);
    EXPECT_NEAR(hand->LocalEuler().z, -45, 0.01);  // on its way back
    // A looping tween does not finish by itself here, so the count can only fall to zero because
    // its objects are destroyed.
    clock->Destroy();
    fx.Frames(2);
    EXPECT_EQ(Active(), 0u);
}

TEST_F(TweenTest, AFinishedTweenAnimationReplaysFromItsFirstStart) {
    // m_Relative makes m_To a step from the start: the gate goes from 2 to 2 + 1 = 3. It starts by
    // itself through m_AutoPlay.
    zqtest::WriteFile(assets.Path() / "Props/Gate.json", R"({
      "name": "Gate", "position": [0, 2, 0], "behaviours": [
        { "type": "TweenAnimation", "m_Kind": "MoveLocalY", "m_To": 1, "m_Relative": true, "m_Duration": 0.5,
          "m_AutoPlay": true } ] })");
    const auto& r = fx.E().GetTemplates().Load("Props/Gate");
    ASSERT_TRUE(r) << r.ErrorText();
    SceneObject* gate = r.value->Copy({0, 2, 0});
    fx.Run(1);
    EXPECT_NEAR(gate->LocalPosition().y, 3, 1e-3);
    gate->Get<TweenAnimation>()->Play();
    fx.Frames(1);
    // One frame into the replay the gate must be back near its start at 2. A tween that began from
    // the height it had reached would be at 3 or above.
    EXPECT_LT(gate->LocalPosition().y, 2.5f);
    fx.Run(1);
    EXPECT_NEAR(gate->LocalPosition().y, 3, 1e-3);  // not 4: a replay, not a second step
}

TEST_F(TweenTest, ColourTweensReachTheSpriteRenderer) {
    // The bar starts green and opaque. The last two digits of m_To are the alpha, 0x80 or 128, so
    // the target alpha is 128 / 255, and at half time red and green are both 0.5.
    zqtest::WriteFile(assets.Path() / "Props/FuelBar.json", R"({
      "name": "FuelBar", "behaviours": [
        { "type": "SpriteRenderer", "m_Sprite": "Bar", "m_Color": [0, 1, 0, 1] },
        { "type": "TweenAnimation", "m_Kind": "Colour", "m_To": "#ff000080", "m_Duration": 0.5, "m_Ease": "Linear",
          "m_Loops": -1, "m_Yoyo": true } ] })");
    const auto& r = fx.E().GetTemplates().Load("Props/FuelBar");
    ASSERT_TRUE(r) << r.ErrorText();
    SceneObject* bar = r.value->Copy({0, 0, 0});
    auto* sprite = bar->Get<SpriteRenderer>();
    bar->Get<TweenAnimation>()->Play();
    fx.Run(0.25);
    EXPECT_NEAR(sprite->GetColor().r, 0.5f, 1e-3);
    EXPECT_NEAR(sprite->GetColor().g, 0.5f, 1e-3);
    fx.Run(0.25);
    EXPECT_NEAR(sprite->GetColor().r, 1, 1e-3);
    EXPECT_NEAR(sprite->GetColor().a, 128 / 255.f, 1e-3);
    fx.Run(0.5);  // and back: a blink
    EXPECT_NEAR(sprite->GetColor().g, 1, 1e-3);
    // The endless blink is still writing to the same sprite, so the blue only holds if the newer
    // tween is applied after it.
    Tween::Colour(*sprite, {0, 0, 1, 1}, 0.5f, Ease::Linear);  // made later, so it writes last
    fx.Run(0.5);
    // Compared exactly: at its end a tween must write the target itself, not a value close to it.
    EXPECT_EQ(sprite->GetColor(), (Color{0, 0, 1, 1}));
}

TEST_F(TweenTest, BadTweenAnimationDataIsRefusedWithItsPlace) {
    struct Case {
        const char* behaviour;
        const char* error;  // a template error, or a log line at creation
        bool templateError;
    };
    // The first three are wrong whatever the object is, so loading refuses them and names the file
    // and the place. The other two load: how many numbers m_To needs depends on the kind, and the
    // missing sprite renderer can only be noticed on a real object.
    const Case cases[] = {
        {R"({"type": "TweenAnimation", "m_Ease": "Bouncy"})",
         "assets/Props/Bad0.json: /behaviours/0/m_Ease: expected an ease name", true},
        {R"({"type": "TweenAnimation", "m_Kind": "Spin"})",
         "assets/Props/Bad1.json: /behaviours/0/m_Kind: expected a tween kind", true},
        {R"({"type": "TweenAnimation", "m_To": [1, 2, 3, 4, 5]})",
         "assets/Props/Bad2.json: /behaviours/0/m_To: expected a number", true},
        {R"({"type": "TweenAnimation", "m_Kind": "MoveLocalY", "m_To": [1, 2], "m_AutoPlay": true})",
         "the tween animation on Prop does nothing: m_To needs one number for its kind", false},
        {R"({"type": "TweenAnimation", "m_Kind": "Colour", "m_To": [1, 0, 0], "m_AutoPlay": true})",
         "has no sprite renderer to colour on Prop", false},
    };
    // Gives the numbers in the file names, which the expected texts above repeat as Bad0 to Bad2.
    // A case put in before those shifts them.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        const std::string name = "Props/Bad" + std::to_string(n++);
        zqtest::WriteFile(assets.Path() / (name + ".json"),
                          std::string(R"({"name": "Prop", "behaviours": [)") + c.behaviour + "]}");
        const auto& r = fx.E().GetTemplates().Load(name);
        if (c.templateError) {
            ASSERT_FALSE(r);
            EXPECT_NE(r.ErrorText().find(c.error), std::string::npos) << r.ErrorText();
            continue;
        }
        ASSERT_TRUE(r) << r.ErrorText();
        fx.trace.Clear();
        SceneObject* o = r.value->Copy({0, 0, 0});
        fx.Run(0.5);
        auto logs = fx.trace.Find("log", {{"level", "error"}});
        // Exactly one error after half a second of frames: the fault is told once, not again on
        // each frame.
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0]["text"].get<std::string>().find(c.error), std::string::npos) << logs[0]["text"];
        EXPECT_EQ(Active(), 0u);
        o->Destroy();
    }
}
