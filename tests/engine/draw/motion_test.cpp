// How actors without limbs act: the motions and props an animator state names, read from the
// animator's data, evaluated over the state's time, and applied to what the painter draws.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/draw/ActorMotion.h"
#include "engine/draw/Painter.h"
#include "engine/draw/PersonPainter.h"
#include "engine/draw/Raster.h"
#include "engine/render/Motion.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/StoredSettings.h"
#include "game/common/EventManager.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"
#include "tests/support/TestSupport.h"

using namespace zq;
using namespace zq::draw;

namespace {

std::unique_ptr<AnimatorController> Parse(const std::string& text, std::vector<AssetError>& errors) {
    return AnimatorController::Parse(Json::parse(text), "assets/Animators/Test.json", errors);
}

bool AtRest(const MotionPose& p) {
    return std::fabs(p.shift.x) < 1e-3f && std::fabs(p.shift.y) < 1e-3f && std::fabs(p.turn) < 0.05f &&
           std::fabs(p.scale.x - 1) < 1e-3f && std::fabs(p.scale.y - 1) < 1e-3f && p.spread < 1e-3f && p.alpha > 0.999f;
}

// How far a pose moves a point one unit up and one forwards, in world units.
float Moves(const MotionPose& p) {
    const float a = p.turn * 3.14159265f / 180;
    const Vec2 q{1 * p.scale.x, 1 * p.scale.y};
    const Vec2 turned{q.x * std::cos(a) - q.y * std::sin(a), q.x * std::sin(a) + q.y * std::cos(a)};
    const Vec2 moved = turned * (1 + p.spread) + p.shift;
    return std::hypot(moved.x - 1, moved.y - 1) + (1 - p.alpha);
}

}  // namespace

TEST(MotionData, StatesNameMotionsAndPropsAndEveryFaultIsPointedAt) {
    std::vector<AssetError> errors;
    auto c = Parse(R"({"states": [
        {"name": "Push", "length": 1.5, "motion": [ {"name": "lunge", "reach": -0.6, "pivot": [0.75, 0]},
                                                   {"name": "drop", "on": "../GlassCage", "from": 0.95} ]},
        {"name": "Patin", "length": 0.8, "loop": true, "props": ["skates"], "motion": "shake"},
        {"name": "Aim", "length": 1, "props": ["gun", "gasMask"]},
        {"name": "StallFail", "length": 1, "pose": "sit"} ]})",
                   errors);
    ASSERT_TRUE(c) << (errors.empty() ? "" : errors[0].ToString());
    ASSERT_TRUE(errors.empty()) << errors[0].ToString();
    const auto& push = c->States()[c->FindState("Push")];
    ASSERT_EQ(push.motions.size(), 2u);
    EXPECT_EQ(push.motions[0].kind, Motion::Lunge);
    EXPECT_FLOAT_EQ(push.motions[0].reach, -0.6f);
    EXPECT_FLOAT_EQ(push.motions[0].pivot.x, 0.75f);
    EXPECT_EQ(push.motions[1].kind, Motion::Drop);
    EXPECT_EQ(push.motions[1].on, "../GlassCage");
    EXPECT_FLOAT_EQ(push.motions[1].from, 0.95f);
    const auto& patin = c->States()[c->FindState("Patin")];
    EXPECT_EQ(patin.props, static_cast<PropSet>(Prop::Skates));
    ASSERT_EQ(patin.motions.size(), 1u);
    EXPECT_EQ(patin.motions[0].kind, Motion::Shake);
    const PropSet aim = c->States()[c->FindState("Aim")].props;
    EXPECT_TRUE(Has(aim, Prop::Gun) && Has(aim, Prop::GasMask) && !Has(aim, Prop::Skates));
    // A rider whose state's name reads as standing ("fail": sad) stays in her seat.
    EXPECT_EQ(c->States()[c->FindState("StallFail")].pose, Pose::Sit);
    EXPECT_FALSE(c->States()[c->FindState("Aim")].pose.has_value());

    struct Case {
        const char* state;
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {R"({"name": "A", "length": 1, "motion": "wobble"})", "/states/0/motion", "unknown motion \"wobble\""},
        {R"({"name": "A", "length": 1, "motion": {"reach": 1}})", "/states/0/motion", "needs a \"name\""},
        {R"({"name": "A", "length": 1, "motion": [ "hop", {"name": "spin", "speed": 2} ]})", "/states/0/motion/1/speed",
         "unknown key \"speed\""},
        {R"({"name": "A", "length": 1, "motion": {"name": "hop", "from": 0.5, "to": 0.2}})", "/states/0/motion/to",
         "must end after it starts"},
        {R"({"name": "A", "length": 1, "motion": {"name": "hop", "pivot": [1]}})", "/states/0/motion/pivot", "[x, y]"},
        {R"({"name": "A", "length": 1, "motion": {"name": "hop", "on": ""}})", "/states/0/motion/on",
         "expected a path"},
        {R"({"name": "A", "length": 1, "props": ["skates", "umbrella"]})", "/states/0/props/1", "unknown prop"},
        {R"({"name": "A", "length": 1, "props": "gun"})", "/states/0/props", "expected a list of props"},
        {R"({"name": "A", "length": 1, "pose": "dance"})", "/states/0/pose", "unknown pose \"dance\""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.state);
        errors.clear();
        Parse(std::string(R"({"states": [ )") + k.state + " ]}", errors);
        bool found = false;
        for (const auto& e : errors)
            found = found || (e.path == k.path && e.message.find(k.message) != std::string::npos);
        EXPECT_TRUE(found) << (errors.empty() ? std::string("no error") : errors[0].ToString());
    }
}

TEST(MotionPoses, EveryMotionMovesWhileItPlaysAndRestsOrStaysDownAfter) {
    struct Case {
        Motion kind;
        bool endsDown;  // keeps its last pose once over
    };
    const Case cases[] = {{Motion::Lunge, false},  {Motion::Snap, false},  {Motion::Hop, false},
                          {Motion::Shake, false},  {Motion::Spin, false},  {Motion::TipOver, true},
                          {Motion::Squash, false}, {Motion::FlyOff, true}, {Motion::BreakApart, true},
                          {Motion::Sail, true},    {Motion::Stall, true},  {Motion::Drop, false},
                          {Motion::Swing, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(MotionName(c.kind)));
        StateMotion m;
        m.kind = c.kind;
        m.from = 0.2f;
        // Not drawn moved before it starts.
        EXPECT_FALSE(EvaluateMotion(m, 0.1f, 1.2f).active);
        // Clearly moving at some moment of its second of play.
        float most = 0;
        for (float t = 0.2f; t < 1.2f; t += 0.02f) most = std::max(most, Moves(EvaluateMotion(m, t, 1.2f)));
        EXPECT_GT(most, 0.07f);
        // It does not keep moving after its state's end: the same pose a second later.
        const MotionPose end = EvaluateMotion(m, 1.2f, 1.2f), later = EvaluateMotion(m, 2.2f, 1.2f);
        EXPECT_NEAR(end.shift.x, later.shift.x, 1e-4f);
        EXPECT_NEAR(end.turn, later.turn, 1e-3f);
        if (c.endsDown) {
            EXPECT_FALSE(AtRest(later));
        }
    }
    // A lunge comes home; a tip over stays down, forwards by default; a stall drops back.
    StateMotion lunge{Motion::Lunge};
    EXPECT_TRUE(AtRest(EvaluateMotion(lunge, 1.0f, 1.0f)));
    EXPECT_GT(EvaluateMotion(lunge, 0.5f, 1.0f).shift.x, 0.5f);
    lunge.reach = -0.6f;  // an actor drawn looking to -x reaches that way
    EXPECT_LT(EvaluateMotion(lunge, 0.5f, 1.0f).shift.x, -0.5f);
    StateMotion tip{Motion::TipOver};
    EXPECT_NEAR(EvaluateMotion(tip, 3.0f, 1.0f).turn, -90, 0.01f);
    StateMotion stall{Motion::Stall};
    stall.reach = 6;
    EXPECT_NEAR(EvaluateMotion(stall, 1.0f, 1.0f).shift.x, -6, 0.01f);
    // A state that carries on from the last one stands off its place all through.
    StateMotion wrecked{Motion::TipOver};
    wrecked.shift = {0.8f, -0.15f};
    EXPECT_NEAR(EvaluateMotion(wrecked, 0.0f, 1.0f).shift.x, 0.8f, 1e-4f);
}

TEST(MotionMaps, AMotionMovesAPictureAboutItsPivotAndMirrorsWithTheActor) {
    // A picture 2 pixels a unit, its centre 10 pixels right of the pivot.
    Affine map{{110, 100}, {2, 0}, {0, 2}};
    MotionPose p;
    p.turn = 90;  // a quarter turn counter-clockwise: the centre goes above the pivot
    Affine out = MoveMap(map, p, {100, 100}, 1, 50, 1);
    EXPECT_NEAR(out.origin.x, 100, 1e-3f);
    EXPECT_NEAR(out.origin.y, 90, 1e-3f);  // y is down on the screen
    EXPECT_NEAR(out.ax.x, 0, 1e-3f);
    EXPECT_NEAR(out.ax.y, -2, 1e-3f);
    // Facing the other way, the same motion turns the other way and shifts the other way.
    p.turn = 0;
    p.shift = {1, 0.5f};
    out = MoveMap(map, p, {100, 100}, -1, 50, 1);
    EXPECT_NEAR(out.origin.x, 110 - 50, 1e-3f);
    EXPECT_NEAR(out.origin.y, 100 - 25, 1e-3f);
    // Breaking apart: pieces stand further from the pivot, the pivot itself stays.
    p = MotionPose{};
    p.spread = 1;
    EXPECT_NEAR(MoveMap(map, p, {100, 100}, 1, 50, 1).origin.x, 120, 1e-3f);
    EXPECT_NEAR(MoveMap({{100, 100}, {2, 0}, {0, 2}}, p, {100, 100}, 1, 50, 1).origin.x, 100, 1e-3f);
}

// People are drawn at the figure scale: a person's hop is as much higher as he is taller, while a
// thing in the same state hops as far as it always did.
TEST(MotionMaps, APersonsMotionGrowsWithTheFigureScale) {
    zqtest::EngineFixture f;
    RenderSystem& render = f.E().System<RenderSystem>();
    SpriteLibrary sprites;
    ASSERT_TRUE(sprites
                    .LoadJson(Json::parse(R"({"sprites": {"man": {"shape": "person", "size": [1, 2]},
                                                        "crate": {"shape": "rect"}}})"),
                              "test")
                    .empty());
    render.SetSprites(std::move(sprites));
    render.SetDrawListWanted(true);
    auto hopper = [](const char* name, const char* sprite, float x) {
        SceneObject* o = SceneObject::Create(name);
        o->SetPosition({x, 0, 0});
        o->Add<SpriteRenderer>()->SetSprite(sprite);
        Animator* a = o->Add<Animator>();
        a->SetController("Animators/Level_9/Dophin");  // "Swim" hops while it holds
        a->SetBool("Swim", true);
        return o;
    };
    SceneObject* man = hopper("Man", "man", -2);
    SceneObject* crate = hopper("Crate", "crate", 2);
    f.Frames(10);
    auto hop = [&](float figureScale, const SceneObject* o) {
        ActorMotions motions;
        motions.Gather(
            render.DrawList(),
            [](Vec3 w) {
                return Vec2{w.x * 100, -w.y * 100};
            },
            100, figureScale);
        Affine map{{o->Position().x * 100, 0}, {100, 0}, {0, -100}};
        const Vec2 before = map.origin;
        float alpha = 1;
        EXPECT_TRUE(motions.Apply(o, map, alpha)) << o->Name();
        return std::hypot(map.origin.x - before.x, map.origin.y - before.y);
    };
    const float plain = hop(1, crate);
    ASSERT_GT(plain, 1) << "the state hops";
    EXPECT_NEAR(hop(1, man), plain, 0.01f) << "drawn as described, people hop as things do";
    EXPECT_NEAR(hop(2, man), 2 * plain, 0.01f);
    EXPECT_NEAR(hop(2, crate), plain, 0.01f);
}

TEST(MotionMaps, PathsNameTheParentAnAncestorByNameOrADescendant) {
    zqtest::EngineFixture f;
    SceneObject* level = SceneObject::Create("Level_13");
    SceneObject* bike = SceneObject::Create("Bike");
    bike->SetParent(level);
    SceneObject* place = SceneObject::Create("RosePlace");
    place->SetParent(bike);
    SceneObject* rose = SceneObject::Create("Rose");
    rose->SetParent(place);
    SceneObject* lever = SceneObject::Create("Lever");
    lever->SetParent(level);
    SceneObject* stick = SceneObject::Create("Stick");
    stick->SetParent(lever);
    EXPECT_EQ(ActorMotions::Resolve(*rose, ""), rose);
    EXPECT_EQ(ActorMotions::Resolve(*rose, ".."), place);
    EXPECT_EQ(ActorMotions::Resolve(*rose, "^Bike"), bike);
    EXPECT_EQ(ActorMotions::Resolve(*rose, "^Level_13/Lever/Stick"), stick);
    EXPECT_EQ(ActorMotions::Resolve(*place, "../../Lever/Stick"), stick);
    // Nothing of that name: nothing moves (never the level, never the actor in its place).
    EXPECT_EQ(ActorMotions::Resolve(*rose, "^Car"), nullptr);
    EXPECT_EQ(ActorMotions::Resolve(*rose, "../Cage"), nullptr);
}

TEST(FigureProps, WhatAStateNamesIsDrawnOnTheFigure) {
    // A figure 200 pixels tall, painted with and without each prop: the prop changes pixels where
    // it belongs (skates below the shoes, a mask on the face, things in the near hand).
    auto paint = [](PropSet props) {
        static Painter painter;
        painter.BeginFrame(200, 260);
        painter.FillRect({0, 0, 200, 260}, {1, 1, 1, 1});
        static const PersonLook look;
        PersonDraw d;
        d.look = &look;
        d.pose = Pose::Hold;
        d.height = 2;
        d.map = {{100, 230}, {100, 0}, {0, -100}};
        d.props = props;
        DrawPerson(painter, d);
        const Raster& r = painter.Target();
        return std::vector<uint32_t>(r.Pixels(), r.Pixels() + r.Width() * r.Height());
    };
    const auto plain = paint(0);
    auto changedIn = [&](const std::vector<uint32_t>& with, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 200; ++x)
                n += with[static_cast<size_t>(y) * 200 + x] != plain[static_cast<size_t>(y) * 200 + x];
        return n;
    };
    const auto skates = paint(static_cast<PropSet>(Prop::Skates));
    EXPECT_GT(changedIn(skates, 222, 260), 60);  // wheels under the soles
    EXPECT_EQ(changedIn(skates, 0, 150), 0);     // nothing above the knees
    const auto mask = paint(static_cast<PropSet>(Prop::GasMask));
    EXPECT_GT(changedIn(mask, 30, 90), 200);
    EXPECT_EQ(changedIn(mask, 150, 260), 0);
    for (Prop held : {Prop::Gun, Prop::Stick, Prop::Lantern}) {
        const auto with = paint(static_cast<PropSet>(held));
        EXPECT_GT(changedIn(with, 0, 260), 40) << static_cast<int>(held);
        EXPECT_EQ(changedIn(with, 222, 260), 0) << static_cast<int>(held);
    }
}

// Every motion a level's animator names on another object ("../Lever/Stick") finds it in that
// level as built: a renamed or moved object would otherwise leave the state standing still
// without a word. Paths up to a named ancestor ("^Bike") are left out: riders are seated on
// their vehicles while the level plays.
TEST(MotionData, EveryLevelsMotionsFindWhatTheyMove) {
    for (int level = 1; level <= 15; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        zqtest::EngineFixture fx;
        fx.E().Settings().SetInt("key_level", level - 1);
        zq::SceneObject::Create("EventManager")->Add<game::EventManager>();
        ASSERT_TRUE(fx.E().LoadScene("MainScene", zq::SceneLoadMode::Additive));
        fx.Frames(1);
        game::IngameManager* manager = game::IngameManager::Instance();
        ASSERT_TRUE(manager && manager->m_CurrentLevel.Get());
        const zq::SceneObject& root = manager->m_CurrentLevel.Get()->Object();
        int checked = 0;
        root.ForEachInChildren<Animator>([&](const Animator& animator) {
            const AnimatorController* c = animator.Controller();
            if (!c) return;
            for (const AnimatorStateDesc& state : c->States())
                for (const StateMotion& m : state.motions) {
                    if (m.on.empty() || m.on[0] == '^') continue;
                    ++checked;
                    EXPECT_TRUE(ActorMotions::Resolve(animator.Object(), m.on))
                        << animator.Object().Path() << " (" << c->File() << ", state " << state.name
                        << "): nothing at \"" << m.on << "\"";
                }
        });
        if (level == 10) {
            EXPECT_GE(checked, 3);  // the lever's stick and knob, the glass cage
        }
    }
}
