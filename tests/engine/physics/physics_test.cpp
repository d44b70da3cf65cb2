/*
 * Plays small scenes through the whole engine and checks what its 2D physics does with them: where
 * bodies come to rest, what a force, a scale or a script's move does to them, and which contacts
 * are told to whom. Scenes are put together with Make, Ground, Ball and AddWith, run for some
 * frames or seconds, then read back through positions, velocities and the lines a Listener
 * gathered. Expected heights are sums of the shapes: a floor's top face at 0.5 plus a ball's
 * radius of 0.25 puts the ball's centre at 0.75.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/scene/SceneObject.h"
#include "tests/support/TestSupport.h"

using namespace zq;

namespace {

// What one behaviour heard: "collision Ground/Ground", "trigger Ball/Bullet".
struct Listener : Behaviour {
    // One entry per call, in the order heard. Tests compare the whole list, so a contact told
    // twice fails as surely as one never told.
    std::vector<std::string> heard;
    // Extra work a test wants done in the middle of a contact, such as destroying an object. Left
    // unset, it is skipped.
    std::function<void(const Contact2D&)> onContact;
    void OnCollision2D(const Contact2D& c) override { Hear("collision", c); }
    void OnTrigger2D(const Contact2D& c) override { Hear("trigger", c); }
    // Both callbacks end here, so the two checks below run for each contact any Listener hears. A
    // test may add a Listener for these checks alone and never read its list.
    void Hear(const char* kind, const Contact2D& c) {
        EXPECT_FALSE(c.other->IsDestroyed()) << "a destroyed object was named in a contact";
        EXPECT_FALSE(Object().IsDestroyed()) << "a destroyed object heard a contact";
        heard.push_back(std::string(kind) + " " + c.other->Name() + "/" + std::string(c.otherTag));
        // This stays last: the callback may destroy either object, so the names are already
        // written down and nothing of the contact is read after it returns.
        if (onContact) onContact(c);
    }
};

// Runs setup while the behaviour is still loose, then hands it to the object, which therefore
// receives it with its fields already set. The object owns it from then on; the pointer returned
// is only for looking at it, and T must derive from Behaviour for the cast to hold.
template <class T, class F>
T* AddWith(SceneObject* o, F&& setup) {
    auto b = std::make_unique<T>();
    setup(*b);
    return static_cast<T*>(o->AddBehaviour(std::move(b)));
}

// The tag and the place are set before the caller adds a body or a collider, so those start on an
// object that is already where it belongs.
SceneObject* Make(const char* name, const char* tag, Vec3 at) {
    SceneObject* o = SceneObject::Create(name);
    o->SetTag(tag);
    o->SetPosition(at);
    return o;
}

// A static floor whose top is at y = 0.5.
SceneObject* Ground(Vec3 at = {0, 0, 0}) {
    SceneObject* g = Make("Ground", "Ground", at);
    // Centred on the object, the box reaches 10 to each side and 0.5 up and down. The object gets
    // no RigidBody2D, which is what makes the floor static.
    AddWith<BoxCollider2D>(g, [](BoxCollider2D& c) { c.m_Size = {20, 1}; });
    return g;
}

// A body that falls: mass and gravity keep their defaults. A ball resting on a face at height h
// has its centre at h + radius.
SceneObject* Ball(const char* name, const char* tag, Vec3 at, float radius = 0.25f) {
    SceneObject* b = Make(name, tag, at);
    b->Add<RigidBody2D>();
    AddWith<CircleCollider2D>(b, [&](CircleCollider2D& c) { c.m_Radius = radius; });
    return b;
}

// gtest builds a new fixture for each TEST_F, so no object outlives its test. Tests that loop over
// cases share one engine and have to clear up after each case themselves.
struct PhysicsTest : ::testing::Test {
    zqtest::EngineFixture fx;
};

}  // namespace

TEST_F(PhysicsTest, ThrownBodyLandsOnTheGroundAndBothSidesHearTheirTags) {
    SceneObject* ground = Ground();
    SceneObject* ball = Ball("Ball", "Bullet", {0, 3, 2});
    auto* groundEar = ground->Add<Listener>();
    auto* ballEar = ball->Add<Listener>();
    auto* ballEar2 = ball->Add<Listener>();
    ball->Get<RigidBody2D>()->AddForce({50, 0});  // 1 unit/s sideways through one 0.02 s step

    fx.Run(2.0);

    EXPECT_NEAR(ball->Position().y, 0.75f, 0.03f);  // resting on the top face
    EXPECT_GT(ball->Position().x, 0.5f);
    EXPECT_EQ(ball->Position().z, 2.0f) << "the body writes x and y back; z is the object's";
    // One entry for two seconds of play: a touch is told when it begins and not again for each
    // step the ball goes on resting.
    EXPECT_EQ(groundEar->heard, (std::vector<std::string>{"collision Ball/Bullet"}));
    EXPECT_EQ(ballEar->heard, (std::vector<std::string>{"collision Ground/Ground"}));
    EXPECT_EQ(ballEar2->heard, ballEar->heard) << "every behaviour of the object hears";
}

TEST_F(PhysicsTest, AddForceActsForOneFixedStepScaledByMass) {
    struct Case {
        float mass;
        Vec2 force;
        Vec2 velocity;
    };
    // The speed gained is force * 0.02 / mass: 300 * 0.02 / 1 = 6, and with mass 2 it is 3.
    // Gravity is off in the setup below, or it would add to the y speed.
    const Case cases[] = {
        {1, {300, 0}, {6, 0}},
        {2, {300, 0}, {3, 0}},
        {1, {-150, 300}, {-3, 6}},
    };
    for (const Case& c : cases) {
        SceneObject* o = Make("Thrown", "Bullet", {0, 0, 0});
        auto* body = AddWith<RigidBody2D>(o, [&](RigidBody2D& b) {
            b.m_Mass = c.mass;
            b.m_GravityScale = 0;
        });
        AddWith<CircleCollider2D>(o, [](CircleCollider2D& col) { col.m_Radius = 0.3f; });
        body->AddForce(c.force);
        fx.E().Step(Engine::kFixedStep);  // exactly one fixed step
        EXPECT_NEAR(body->Velocity().x, c.velocity.x, 1e-3f) << "mass " << c.mass;
        EXPECT_NEAR(body->Velocity().y, c.velocity.y, 1e-3f) << "mass " << c.mass;
        // A force that was kept after its step would show here: the first row would go from 6 to
        // 12 with the next step.
        fx.Frames(3);
        EXPECT_NEAR(body->Velocity().x, c.velocity.x, 1e-3f) << "the force does not go on acting";
        // Cases all start at the origin, so a body left over would collide with the next one.
        o->Destroy();
    }
}

TEST_F(PhysicsTest, TriggerReportsTheOtherTagAndDoesNotStopTheBody) {
    SceneObject* zone = Make("Zone", "Mafia", {0, 0, 0});
    AddWith<BoxCollider2D>(zone, [](BoxCollider2D& c) {
        c.m_Size = {2, 1};
        c.m_IsTrigger = true;
    });
    SceneObject* bullet = Ball("Carrot", "Bullet", {0, 2, 0});
    auto* zoneEar = zone->Add<Listener>();
    auto* bulletEar = bullet->Add<Listener>();

    fx.Run(1.5);

    // The ball passes right through the zone, yet each side has a single entry: neither staying
    // inside nor leaving is reported.
    EXPECT_EQ(zoneEar->heard, (std::vector<std::string>{"trigger Carrot/Bullet"}));
    EXPECT_EQ(bulletEar->heard, (std::vector<std::string>{"trigger Zone/Mafia"}));
    EXPECT_LT(bullet->Position().y, -3.0f) << "a trigger pushes nothing";
}

TEST_F(PhysicsTest, TriggerSwitchedSolidStopsBodies) {
    SceneObject* floor = Ground();
    auto* box = floor->Get<BoxCollider2D>();
    // The switch is made on a collider already in play, once as the scene starts and again after
    // 0.1 s of running. The ball starts with its lowest point 1.25 above the top face, so the
    // floor is solid again before it arrives.
    box->SetTrigger(true);
    SceneObject* ball = Ball("Mafia", "Mafia", {0, 2, 0});
    fx.Run(0.1);
    box->SetTrigger(false);
    fx.Run(1.5);
    EXPECT_NEAR(ball->Position().y, 0.75f, 0.03f);
}

TEST_F(PhysicsTest, ColliderOutOfPlayReportsNothing) {
    struct Case {
        const char* name;
        std::function<void(SceneObject& ground)> takeOut;
        // Set when takeOut destroys the ground. Its listener and the object itself must not be
        // touched after that, so the checks on them are skipped.
        bool destroys;
    };
    const Case cases[] = {
        {"collider disabled", [](SceneObject& g) { g.Get<BoxCollider2D>()->SetEnabled(false); }, false},
        {"object hidden", [](SceneObject& g) { g.SetActive(false); }, false},
        {"parent hidden",
         [](SceneObject& g) {
             // The ground itself stays active here; only its parent is hidden, and that has to
             // take the collider out of play as well.
             SceneObject* parent = SceneObject::Create("Holder");
             g.SetParent(parent);
             parent->SetActive(false);
         },
         false},
        {"object destroyed", [](SceneObject& g) { g.Destroy(); }, true},
    };
    for (const Case& c : cases) {
        SceneObject* ground = Ground();
        auto* groundEar = ground->Add<Listener>();
        SceneObject* ball = Ball("Ball", "Bullet", {0, 2, 0});
        auto* ballEar = ball->Add<Listener>();
        c.takeOut(*ground);
        fx.Run(1.0);
        EXPECT_TRUE(ballEar->heard.empty()) << c.name;
        EXPECT_LT(ball->Position().y, -1.0f) << c.name << ": the ball falls through";
        if (!c.destroys) {
            EXPECT_TRUE(groundEar->heard.empty()) << c.name;
            // In the parent case the root is the Holder, so destroying the root removes the parent
            // along with the ground.
            ground->Root()->Destroy();
        }
        ball->Destroy();
        // Gives the engine a frame after the destruction before the next case puts a new ground
        // and ball in the same places.
        fx.Frames(1);
    }
}

TEST_F(PhysicsTest, ColliderBackInPlayCollidesAgain) {
    SceneObject* ground = Ground();
    // No frame runs between the two calls, so hiding and showing must cancel out even when no step
    // comes in between.
    ground->SetActive(false);
    ground->SetActive(true);
    SceneObject* ball = Ball("Ball", "Bullet", {0, 2, 0});
    fx.Run(1.5);
    EXPECT_NEAR(ball->Position().y, 0.75f, 0.03f);
}

TEST_F(PhysicsTest, DestroyedInAHandlerIsNeverReportedAgain) {
    // Two balls land on the ground in the same step. The ground's first listener destroys the
    // first ball it hears of: from that moment that ball is named to no one and hears nothing
    // (Listener checks both), while the other ball's contact is still told in full.
    SceneObject* ground = Ground();
    // Both balls have the same size and height, so they land together. Which of them is reported
    // first is not assumed; the checks below work it out from the name recorded in destroyed.
    SceneObject* a = Ball("A", "Bullet", {-2, 2, 0});
    SceneObject* b = Ball("B", "Bullet", {2, 2, 0});
    a->Add<Listener>();
    b->Add<Listener>();
    auto* destroyer = ground->Add<Listener>();
    auto* second = ground->Add<Listener>();
    std::string destroyed;
    destroyer->onContact = [&](const Contact2D& c) {
        // Only the first ball heard of is destroyed. The second call returns here, which leaves
        // one survivor to check.
        if (!destroyed.empty()) return;
        destroyed = c.other->Name();
        c.other->Destroy();
    };
    // These refs turn empty when their object is destroyed, so the survivor can be reached, and
    // the loss of the other proved, without using a stale pointer.
    Ref<SceneObject> refA = a, refB = b;

    fx.Run(1.5);

    ASSERT_FALSE(destroyed.empty());
    const std::string survivor = destroyed == "A" ? "B" : "A";
    EXPECT_EQ(destroyer->heard,
              (std::vector<std::string>{"collision " + destroyed + "/Bullet", "collision " + survivor + "/Bullet"}));
    // The ground's second listener comes after the destroyer, so by its turn the first ball is
    // gone and that contact is not passed on to it.
    EXPECT_EQ(second->heard, (std::vector<std::string>{"collision " + survivor + "/Bullet"}));
    SceneObject* alive = destroyed == "A" ? refB.Get() : refA.Get();
    ASSERT_NE(alive, nullptr);
    EXPECT_EQ(alive->Get<Listener>()->heard, (std::vector<std::string>{"collision Ground/Ground"}));
    EXPECT_FALSE(destroyed == "A" ? refA : refB);
}

TEST_F(PhysicsTest, HandlerDestroyingItsOwnObjectStopsTheRestOfItsBehaviours) {
    SceneObject* ground = Ground();
    SceneObject* ball = Ball("Ball", "Bullet", {0, 2, 0});
    auto* first = ball->Add<Listener>();
    auto* second = ball->Add<Listener>();
    ground->Add<Listener>();  // checks it is never told of the ball once it is gone
    // Behaviours hear in the order they were added, so first destroys the ball while second is
    // still waiting for the same contact.
    first->onContact = [ball](const Contact2D&) { ball->Destroy(); };
    bool secondHeard = false;
    second->onContact = [&](const Contact2D&) { secondHeard = true; };
    fx.Run(1.5);
    EXPECT_FALSE(secondHeard);
    // The count shows that the ball's body left the physics world too, and not just its object.
    EXPECT_EQ(fx.E().FindSystem<PhysicsWorld>()->BodyCount(), 1u) << "only the ground is left";
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsObjectAndCarriesItsCollider) {
    SceneObject* platform = Make("Platform", "Ground", {0, -5, 0});
    auto* pbody = AddWith<RigidBody2D>(platform, [](RigidBody2D& b) { b.m_IsKinematic = true; });
    AddWith<BoxCollider2D>(platform, [](BoxCollider2D& c) { c.m_Size = {2, 1}; });
    SceneObject* ball = Ball("Ball", "Bullet", {6, 3, 0});

    // Walk the platform under the ball, frame by frame, as a script would.
    for (int i = 1; i <= 30; ++i) {
        // Computed from i instead of added up, so rounding does not pile up and the last place is
        // exactly 6, as the comparison below needs. With a width of 2 the platform then covers x
        // from 5 to 7, under the ball at 6.
        platform->SetPosition({0.2f * static_cast<float>(i), 0, 0});
        fx.Frames(1);
    }
    EXPECT_EQ(platform->Position(), (Vec3{6, 0, 0})) << "exactly where the script put it: no gravity, no drift";
    fx.Run(1.5);
    EXPECT_EQ(platform->Position(), (Vec3{6, 0, 0}));
    EXPECT_NEAR(ball->Position().y, 0.75f, 0.03f) << "the ball lands on the moved platform";
    EXPECT_NEAR(ball->Position().x, 6.0f, 0.05f);
    EXPECT_EQ(pbody->Velocity(), (Vec2{0, 0}));
}

// A switch to kinematic has to drop the speed the body had, or it would drift on from where it was
// switched. Switched back, the body starts from rest and gravity alone moves it.
TEST_F(PhysicsTest, SwitchingToKinematicStopsTheBodyWhereItIs) {
    SceneObject* rat = Ball("Rat", "Untagged", {0, 0, 0});
    auto* body = rat->Get<RigidBody2D>();
    body->SetVelocity({4, 4});
    fx.Run(0.25);
    body->SetKinematic(true);
    body->SetGravityScale(0);
    const Vec3 there = rat->Position();
    fx.Run(0.5);
    EXPECT_EQ(rat->Position(), there);
    EXPECT_EQ(body->Velocity(), (Vec2{0, 0}));
    body->SetKinematic(false);
    body->SetGravityScale(1);
    fx.Run(0.5);
    EXPECT_LT(rat->Position().y, there.y - 0.5f) << "dynamic again, it falls";
}

TEST_F(PhysicsTest, MovedObjectTakesItsBodyAlongKeepingVelocity) {
    SceneObject* parent = Make("Bike", "Untagged", {0, 0, 0});
    SceneObject* rider = Make("Rider", "Mafia", {0, 1, 0});
    rider->SetParent(parent);
    auto* body = AddWith<RigidBody2D>(rider, [](RigidBody2D& b) { b.m_GravityScale = 0; });
    AddWith<CircleCollider2D>(rider, [](CircleCollider2D&) {});

    // The parent moves; the rider's body goes with it.
    parent->SetPosition({10, 0, 0});
    fx.Frames(2);
    EXPECT_NEAR(rider->Position().x, 10.0f, 1e-4f);
    EXPECT_NEAR(rider->Position().y, 1.0f, 1e-4f);

    // A script places the body and pushes it: the push starts from the new place.
    body->SetVelocity({1, 0});
    rider->SetPosition({20, 1, 0});
    fx.Run(1.0);
    EXPECT_NEAR(rider->Position().x, 21.0f, 0.05f);
}

TEST_F(PhysicsTest, RotationIsWrittenBackUnlessFixed) {
    for (bool fixed : {false, true}) {
        SceneObject* o = Make("Boomerang", "Bullet", {0, 0, 0});
        auto* body = AddWith<RigidBody2D>(o, [&](RigidBody2D& b) {
            b.m_GravityScale = 0;
            // With damping the spin would die down and fall short of the 90 degrees that one
            // second at 90 degrees a second should give.
            b.m_AngularDamping = 0;
            b.m_FixedRotation = fixed;
        });
        AddWith<BoxCollider2D>(o, [](BoxCollider2D&) {});
        body->SetAngularVelocity(90);
        fx.Run(1.0);
        EXPECT_NEAR(o->LocalEuler().z, fixed ? 0.0f : 90.0f, 1.0f) << "fixed " << fixed;
        o->Destroy();
    }
}

TEST_F(PhysicsTest, ObjectTurnedByAScriptTurnsItsBody) {
    // A long thin bar under a falling ball: turned upright, it no longer catches the ball at x=2.
    SceneObject* bar = Make("Bar", "Ground", {0, 0, 0});
    // Lying flat, the bar reaches from -3 to 3 and would stop the ball at 0.1 + 0.25 = 0.35.
    // Upright it covers only x from -0.1 to 0.1, while the ball's left edge is at 1.75.
    AddWith<BoxCollider2D>(bar, [](BoxCollider2D& c) { c.m_Size = {6, 0.2f}; });
    bar->SetLocalEuler({0, 0, 90});
    SceneObject* ball = Ball("Ball", "Bullet", {2, 2, 0});
    fx.Run(1.0);
    EXPECT_LT(ball->Position().y, -1.0f);
}

TEST_F(PhysicsTest, TimeScaleZeroStandsStill) {
    SceneObject* ball = Ball("Ball", "Bullet", {0, 3, 0});
    fx.E().SetTimeScale(0);
    fx.Run(1.0);
    // Compared exactly, since even one step would have moved the ball a little.
    EXPECT_EQ(ball->Position(), (Vec3{0, 3, 0}));
    fx.E().SetTimeScale(1);
    fx.Run(0.2);
    EXPECT_LT(ball->Position().y, 3.0f);
}

TEST_F(PhysicsTest, ScaleStretchesCollidersAndTurningRoundIsNoNewTouch) {
    SceneObject* ground = Ground();
    ground->SetLocalScale({1, 2, 1});  // top face now at y = 1
    SceneObject* actor = Ball("Mafia", "Mafia", {0, 3, 0});
    auto* ear = actor->Add<Listener>();
    fx.Run(1.5);
    // The scaled top face at 1 plus the radius of 0.25.
    EXPECT_NEAR(actor->Position().y, 1.25f, 0.03f);
    ASSERT_EQ(ear->heard.size(), 1u);
    actor->SetLocalScale({-1, 1, 1});  // facing the other way
    fx.Run(0.5);
    actor->SetLocalScale({1, 1, 1});
    fx.Run(0.5);
    EXPECT_EQ(ear->heard.size(), 1u) << "turning round is not a new contact";
}

// A thing that grows while it touches (the duck of the chase swelling over a man it knocked down)
// touches once; the growth still reaches what it did not touch before, once.
TEST_F(PhysicsTest, GrowingWhileTouchingIsOneTouchAndReachesWhatItGrowsOver) {
    Ground();
    SceneObject* near = Make("Near", "Mafia", {1.0f, 1.5f, 0});
    // The near zone covers x from 0.6 to 1.4, which the duck's right edge at 0.5 + 0.35 = 0.85 is
    // already inside. The far zone starts at 1.7, out of reach until the duck has grown.
    AddWith<BoxCollider2D>(near, [](BoxCollider2D& c) {
        c.m_IsTrigger = true;
        c.m_Size = {0.8f, 2};
    });
    SceneObject* far = Make("Far", "Mafia", {2.1f, 1.5f, 0});
    AddWith<BoxCollider2D>(far, [](BoxCollider2D& c) {
        c.m_IsTrigger = true;
        c.m_Size = {0.8f, 2};
    });
    auto* nearEar = near->Add<Listener>();
    auto* farEar = far->Add<Listener>();
    SceneObject* duck = Ball("Duck", "Bullet", {0.5f, 0.75f, 0}, 0.35f);
    fx.Run(0.5);
    ASSERT_EQ(nearEar->heard, (std::vector<std::string>{"trigger Duck/Bullet"}));
    for (int i = 0; i < 90; ++i) {  // grows to four times its size over a second and a half
        // Runs from just over 1 up to exactly 4. The radius must pass 1.2 to reach the far zone at
        // 1.7, which happens at a scale of about 3.43, near the 73rd of the 90 frames.
        const float s = 1 + 3 * (i + 1) / 90.0f;
        duck->SetLocalScale({s, s, 1});
        fx.Frames(1);
    }
    EXPECT_NEAR(duck->Position().y, 0.5f + 4 * 0.35f, 0.05f) << "pushed up out of the floor as it grew";
    EXPECT_EQ(nearEar->heard.size(), 1u) << "no new touch at each step of the growth";
    EXPECT_EQ(farEar->heard, (std::vector<std::string>{"trigger Duck/Bullet"}));
}

// A world left at rest is not stepped, and that changes nothing: the same scene played with every
// step taken lands, is pushed, is moved and is dropped onto in exactly the same places, frame by
// frame, hearing the same contacts.
TEST(PhysicsRest, AWorldAtRestIsNotSteppedAndNothingDiffers) {
    struct Played {
        std::vector<std::string> frames;
        uint64_t atRest = 0;
    };
    // Plays the same 720 frames in an engine of its own, which is gone when the call returns, so
    // the second run starts from the same state as the first. The pushes and moves come at fixed
    // frames after quiet spells, because each one has to bring a resting world back to life.
    auto play = [](bool allowRest) {
        zqtest::EngineFixture fx;
        fx.E().System<PhysicsWorld>().AllowRest(allowRest);
        SceneObject* ground = Ground();
        SceneObject* box = Make("Box", "Crate", {0, 0.9f, 0});
        box->Add<RigidBody2D>();
        AddWith<BoxCollider2D>(box, [](BoxCollider2D& c) { c.m_Size = {0.5f, 0.5f}; });
        auto* ear = box->Add<Listener>();
        SceneObject* ball = nullptr;
        Played out;
        for (int frame = 0; frame < 60 * 12; ++frame) {
            if (frame == 60 * 4) box->Get<RigidBody2D>()->AddForce({40, 0});    // pushed once at rest
            if (frame == 60 * 6) ground->SetPosition({0, 0.01f, 0});            // its floor moved under it
            if (frame == 60 * 8) box->Get<RigidBody2D>()->SetVelocity({0, 3});  // tossed up
            if (frame == 60 * 10) ball = Ball("Ball", "Bullet", {0.1f, 2, 0});  // something lands on it
            fx.Frames(1);
            auto bits = [](float v) {  // every bit of it
                char text[32];
                // The %a format writes a float in hexadecimal without rounding, so equal text
                // means equal values and the smallest drift between the runs shows.
                std::snprintf(text, sizeof text, "%a ", v);
                return std::string(text);
            };
            const Vec3 p = box->Position();
            std::string line = bits(p.x) + bits(p.y) + bits(box->LocalEuler().z) +
                               bits(box->Get<RigidBody2D>()->Velocity().x) +
                               bits(box->Get<RigidBody2D>()->Velocity().y);
            if (ball) line += bits(ball->Position().y);
            out.frames.push_back(line + " heard " + std::to_string(ear->heard.size()));
        }
        out.atRest = fx.E().System<PhysicsWorld>().StepsAtRest();
        return out;
    };
    const Played stepped = play(false);
    const Played rested = play(true);
    // These two checks give the comparison its meaning: one run took every step and the other
    // really did skip some. Without the second, two identical runs would pass and prove nothing.
    EXPECT_EQ(stepped.atRest, 0u);
    EXPECT_GT(rested.atRest, 0u) << "the box never came to rest";
    ASSERT_EQ(rested.frames.size(), stepped.frames.size());
    // Stops at the first frame that differs, since the later ones would differ as a result of it.
    for (size_t i = 0; i < stepped.frames.size(); ++i) ASSERT_EQ(rested.frames[i], stepped.frames[i]) << "frame " << i;
}
