#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneObject.h"
#include "tests/support/TestSupport.h"

using namespace zq;

namespace {

std::vector<std::string> g_Log;
// Read by the tag initialiser while a Recorder is constructed, since Add takes no arguments here.
// It must be set before the behaviour is added, and it keeps its value from test to test.
std::string g_NextTag = "r";

// Logs every hook as "tag.hook". The onFrame callback lets a test create or destroy objects in the
// middle of a frame, and whatever that logs comes after the recorder's own ".frame" entry.
class Recorder : public Behaviour {
public:
    std::string tag = g_NextTag;
    void OnCreate() override { g_Log.push_back(tag + ".create"); }
    void OnEnable() override { g_Log.push_back(tag + ".enable"); }
    void OnStart() override { g_Log.push_back(tag + ".start"); }
    void OnFixedStep() override { g_Log.push_back(tag + ".fixed"); }
    void OnFrame() override {
        g_Log.push_back(tag + ".frame");
        if (onFrame) onFrame();
    }
    void OnLateFrame() override { g_Log.push_back(tag + ".late"); }
    void OnDisable() override { g_Log.push_back(tag + ".disable"); }
    void OnDestroy() override { g_Log.push_back(tag + ".destroy"); }
    std::function<void()> onFrame;
};

Recorder* MakeRecorder(const std::string& tag, SceneObject* parent = nullptr) {
    auto* o = SceneObject::Create(tag, parent);
    g_NextTag = tag;
    return o->Add<Recorder>();
}

struct LifecycleTest : ::testing::Test {
    // The log is global and would carry over from the test before. The body runs after fx is
    // built, so entries made during engine start-up would be dropped too.
    LifecycleTest() { g_Log.clear(); }
    zqtest::EngineFixture fx;
};

}  // namespace

TEST_F(LifecycleTest, CallsArriveInFrameOrder) {
    // Adding the behaviour to a live object runs creation and enable at once, start waits.
    auto* o = SceneObject::Create("a");
    g_Log.clear();
    g_NextTag = "a";
    o->Add<Recorder>();
    EXPECT_EQ(g_Log, (std::vector<std::string>{"a.create", "a.enable"}));
    g_Log.clear();
    fx.E().Step(0.02f);  // exactly one fixed step
    EXPECT_EQ(g_Log, (std::vector<std::string>{"a.start", "a.fixed", "a.frame", "a.late"}));
    g_Log.clear();
    // Both calls are made inside Destroy, with no step in between.
    o->Destroy();
    EXPECT_EQ(g_Log, (std::vector<std::string>{"a.disable", "a.destroy"}));
    g_Log.clear();
    fx.E().Step(0.02f);
    EXPECT_TRUE(g_Log.empty());
}

TEST_F(LifecycleTest, PerFrameCallsFollowCreationOrder) {
    MakeRecorder("a");
    MakeRecorder("b");
    MakeRecorder("c");
    g_Log.clear();
    fx.E().Step(0.01f);  // no fixed step yet
    // Each phase goes through all objects before the next phase begins, so the three starts come
    // first, not a full cycle per object.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"a.start", "b.start", "c.start", "a.frame", "b.frame", "c.frame",
                                               "a.late", "b.late", "c.late"}));
}

TEST_F(LifecycleTest, ObjectsCreatedAndDestroyedDuringAFrame) {
    auto* a = MakeRecorder("a");
    Recorder* born = nullptr;
    Recorder* victim = MakeRecorder("v");
    a->onFrame = [&] {
        if (born) return;
        born = MakeRecorder("n");  // starts next frame, never runs this frame's per-frame step
        victim->Object().Destroy();
    };
    g_Log.clear();
    fx.E().Step(0.01f);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"a.start", "v.start", "a.frame", "n.create", "n.enable", "v.disable",
                                               "v.destroy", "a.late"}));
    g_Log.clear();
    fx.E().Step(0.01f);  // with the first frame's 0.01 s, one fixed step is due
    EXPECT_EQ(g_Log,
              (std::vector<std::string>{"n.start", "a.fixed", "n.fixed", "a.frame", "n.frame", "a.late", "n.late"}));
}

TEST_F(LifecycleTest, InactiveObjectsWaitForTheirCreation) {
    auto* parent = SceneObject::Create("p");
    parent->SetActive(false);
    g_Log.clear();
    auto* r = MakeRecorder("child", parent);
    EXPECT_TRUE(g_Log.empty());
    fx.E().Step(0.01f);
    EXPECT_TRUE(g_Log.empty());
    parent->SetActive(true);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"child.create", "child.enable"}));
    g_Log.clear();
    // Once the behaviour itself is disabled, switching the parent off and on adds nothing, so this
    // call's entry is the only one.
    r->SetEnabled(false);
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"child.disable"}));
}

TEST_F(LifecycleTest, WeakHandlesReadEmptyOnceTheTargetIsDestroyed) {
    auto* r = MakeRecorder("a");
    Ref<Recorder> ref = r;
    Ref<SceneObject> obj = &r->Object();
    ASSERT_TRUE(ref);
    r->Object().Destroy();
    // Handles empty as soon as Destroy returns, before the memory is reclaimed.
    EXPECT_FALSE(ref);
    EXPECT_FALSE(obj);
    fx.E().Step(0.01f);  // memory reclaimed, the slot may be reused
    auto* other = MakeRecorder("b");
    // Even if "b" now occupies the old slot, the handle must not come back to life or lead to "b".
    EXPECT_FALSE(ref);
    EXPECT_NE(ref.Get(), other);
}

TEST_F(LifecycleTest, DestroyingAParentTakesItsChildren) {
    auto* p = MakeRecorder("p");
    auto* c = MakeRecorder("c", &p->Object());
    Ref<Recorder> child = c;
    g_Log.clear();
    p->Object().Destroy();
    EXPECT_FALSE(child);
    // Children are torn down completely before their parent's own disable and destroy.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"c.disable", "c.destroy", "p.disable", "p.destroy"}));
}

TEST(Placement, WorldPositionFollowsParents) {
    zqtest::EngineFixture fx;
    auto* p = SceneObject::Create("p");
    p->SetLocalPosition({10, 0, 0});
    p->SetLocalScale({2, 2, 1});
    auto* c = SceneObject::Create("c", p);
    c->SetLocalPosition({1, 1, 0});
    // Local positions are scaled by the parent and then offset: 10 + 2 * 1 = 12 and 0 + 2 * 1 = 2.
    EXPECT_EQ(c->Position(), (Vec3{12, 2, 0}));
    c->SetPosition({0, 0, 5});
    // Setting a world position runs the same sum backwards: (0 - 10) / 2 = -5.
    EXPECT_EQ(c->LocalPosition(), (Vec3{-5, 0, 5}));
    p->SetLocalEuler({0, 0, 90});
    // The local (-5, 0) is scaled to (-10, 0), turned by 90 degrees to (0, -10), then offset by 10
    // in x.
    Vec3 w = c->Position();
    EXPECT_NEAR(w.x, 10, 1e-4);
    EXPECT_NEAR(w.y, -10, 1e-4);
}

// Behaviours without per-step calls are skipped; one that inherits its calls, or whose type the
// engine cannot know, still gets them.
TEST_F(LifecycleTest, PerStepCallsReachInheritedOverridesAndUnknownTypes) {
    // Quiet overrides no hook, so its mask is 0 and it adds nothing to the log. Inherited declares
    // nothing itself, yet must report all the hooks it gets from Recorder.
    struct Quiet : Behaviour {};
    struct Inherited : Recorder {};
    EXPECT_EQ(Behaviour::HooksOf<Quiet>(), 0);
    EXPECT_EQ(Behaviour::HooksOf<Inherited>(), Behaviour::kAllHooks);
    EXPECT_EQ(Behaviour::HooksOf<Recorder>(), Behaviour::kAllHooks);
    SceneObject::Create("q")->Add<Quiet>();
    g_NextTag = "i";
    SceneObject::Create("i")->Add<Inherited>();
    g_NextTag = "u";
    SceneObject::Create("u")->AddBehaviour(std::make_unique<Recorder>());
    fx.Frames(1, Engine::kFixedStep);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"i.create", "i.enable", "u.create", "u.enable", "i.start", "u.start",
                                               "i.fixed", "u.fixed", "i.frame", "u.frame", "i.late", "u.late"}));
}

namespace {
struct Shape : Behaviour {};
struct Box : Shape {};
struct Circle : Shape {};
// Asks its object for a Shape as it is destroyed, after the behaviours before it were.
struct ShapeProbe : Behaviour {
    Shape** out = nullptr;
    void OnDestroy() override { *out = Object().Get<Shape>(); }
};
}  // namespace

// Get answers as a walk down the list would, however often it was asked before: the first living
// behaviour of the type (or derived from it), one added since, none once the object is gone, and
// the next one while the object's behaviours are being destroyed in turn.
TEST_F(LifecycleTest, GetFindsTheFirstLivingBehaviourOfAType) {
    auto* o = SceneObject::Create("o");
    EXPECT_EQ(o->Get<Shape>(), nullptr);
    EXPECT_EQ(o->Get<Circle>(), nullptr);
    Box* box = o->Add<Box>();
    EXPECT_EQ(o->Get<Shape>(), box);  // asked before it was there
    EXPECT_EQ(o->Get<Box>(), box);
    EXPECT_EQ(o->Get<Circle>(), nullptr);
    Circle* circle = o->Add<Circle>();
    EXPECT_EQ(o->Get<Circle>(), circle);
    EXPECT_EQ(o->Get<Shape>(), box);  // still the first
    // More types asked for than are kept: each still gets its own answer.
    EXPECT_EQ(o->Get<Recorder>(), nullptr);
    EXPECT_EQ(o->Get<ShapeProbe>(), nullptr);
    EXPECT_EQ(o->Get<Behaviour>(), box);
    EXPECT_EQ(o->Get<Box>(), box);
    EXPECT_EQ(o->Get<Circle>(), circle);

    auto* p = SceneObject::Create("p");
    p->Add<Box>();
    Shape* seen = nullptr;
    auto* probe = p->Add<ShapeProbe>();
    probe->out = &seen;
    Circle* second = p->Add<Circle>();
    EXPECT_NE(p->Get<Shape>(), nullptr);  // the box, kept
    p->Destroy();
    EXPECT_EQ(seen, second);  // the box already gone, the circle not yet
    EXPECT_EQ(p->Get<Shape>(), nullptr);
    EXPECT_EQ(o->Get<Shape>(), box);
}

namespace {
// Systems that say which phase called them; the engine calls each only in the phases it overrides.
struct InputAndDraw : EngineSystem {
    void OnInput() override;
    void OnDraw() override { g_Log.push_back("a.draw"); }
};
struct LateOnly : EngineSystem {
    void OnLateFrame() override { g_Log.push_back("b.late"); }
};
struct LateAndFixed : LateOnly {  // the late call inherited
    void OnFixedStep(float) override { g_Log.push_back("c.fixed"); }
};
struct MadeInInput : EngineSystem {
    void OnInput() override { g_Log.push_back("d.input"); }
    void OnStepEnd() override { g_Log.push_back("d.end"); }
};
void InputAndDraw::OnInput() {
    g_Log.push_back("a.input");
    Engine::Current().System<MadeInInput>();  // joins this very phase, after the systems before it
}
}  // namespace

TEST_F(LifecycleTest, SystemsAreCalledInThePhasesTheyOverride) {
    EXPECT_EQ(EngineSystem::PhasesOf<EngineSystem>(), 0);
    EXPECT_EQ(EngineSystem::PhasesOf<LateAndFixed>(),
              (1 << EngineSystem::kLateFrame) | (1 << EngineSystem::kFixedStep));
    fx.E().System<InputAndDraw>();
    fx.E().System<LateAndFixed>();
    fx.E().Step(Engine::kFixedStep);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"a.input", "d.input", "c.fixed", "b.late", "a.draw", "d.end"}));
    g_Log.clear();
    fx.E().Step(Engine::kFixedStep / 2);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"a.input", "d.input", "b.late", "a.draw", "d.end"}));
}

// A world position is what a parent's transform of the local one gives, level by level up to the
// root, to the last bit: a chain of turned, scaled and mirrored parents, shallow and very deep.
TEST(Placement, WorldPositionIsEachParentsTransformToTheBit) {
    zqtest::EngineFixture fx;
    struct Reference {
        static float Turn(const SceneObject& o) { return o.LocalEuler().z + (o.Parent() ? Turn(*o.Parent()) : 0.f); }
        static Vec3 Scale(const SceneObject& o) {
            if (!o.Parent()) return o.LocalScale();
            const Vec3 p = Scale(*o.Parent());
            return {p.x * o.LocalScale().x, p.y * o.LocalScale().y, p.z * o.LocalScale().z};
        }
        static Vec3 Position(const SceneObject& o) {
            const SceneObject* p = o.Parent();
            if (!p) return o.LocalPosition();
            const Vec3 s = Scale(*p);
            const Vec3 v{o.LocalPosition().x * s.x, o.LocalPosition().y * s.y, o.LocalPosition().z * s.z};
            const float degrees = Turn(*p);
            Vec3 turned = v;
            if (degrees != 0) {
                const float r = degrees * 3.14159265358979323846f / 180.f;
                const float c = std::cos(r), sn = std::sin(r);
                turned = {v.x * c - v.y * sn, v.x * sn + v.y * c, v.z};
            }
            return Position(*p) + turned;
        }
    };
    SceneObject* parent = nullptr;
    for (int depth = 0; depth < 24; ++depth) {
        SceneObject* o = SceneObject::Create("level" + std::to_string(depth), parent);
        o->SetLocalPosition({0.37f * static_cast<float>(depth) - 1.1f, 2.3f - 0.19f * static_cast<float>(depth), 0.5f});
        o->SetLocalScale({depth % 5 == 3 ? -1.f : 1.07f, depth % 4 == 1 ? 0.93f : 1.f, 1});
        o->SetLocalEuler({0, 0, depth % 3 == 0 ? 0.f : 13.7f * static_cast<float>(depth % 7) - 30.f});
        const Vec3 got = o->Position(), want = Reference::Position(*o);
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << "depth " << depth;
        parent = o;
    }
}
