/*
 * Exercises props and figures through the paths that the game uses: direct calls, animation event
 * receivers, collisions and published events. The fixture sets up the event manager that the
 * receivers publish through and records in order what its listeners hear. Most tests wire an
 * object by hand, run a few frames so that its components start, then act and read the scene back.
 * References to animators, skeletons and hands are set before Init or before the first call that
 * needs them. The last two tests load their animator data from the test fixtures and check
 * children that follow the animator's state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/Skeleton.h"
#include "engine/core/Engine.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "game/characters/Actors.h"
#include "game/characters/AnimatorTriggers.h"
#include "game/characters/Mafia.h"
#include "game/characters/Props.h"
#include "game/characters/Rose.h"
#include "game/characters/SideCar.h"
#include "game/characters/Zavo.h"
#include "game/common/EventManager.h"
#include "game/core/IngameManager.h"
#include "tests/support/TestSupport.h"

using zq::SceneObject;
using zq::Vec3;

namespace {

// Shares one engine and one list of heard events per test; the list keeps the order of publishing,
// so whole sequences can be compared.
struct PropTest : ::testing::Test {
    zqtest::EngineFixture fx;
    std::vector<std::string> heard;

    // The event manager has to exist before a test listens or a prop publishes.
    void SetUp() override { SceneObject::Create("EventManager")->Add<game::EventManager>(); }
    void Listen(const std::string& event) {
        // Each listener gets an object of its own, because the callback is bound to an owner in
        // the scene.
        auto* l = SceneObject::Create("Listener " + event)->Add<zq::Behaviour>();
        game::EventManager::StartListening(event, zq::Callback::Bound(l, [this, event] { heard.push_back(event); }));
    }
    zq::Animator* AddAnimator(SceneObject* o, const char* controller) {
        auto* a = o->Add<zq::Animator>();
        a->SetController(controller);
        return a;
    }
};

}  // namespace

TEST_F(PropTest, TheDuckGrowsSmoothlyWithoutPassingItsTarget) {
    auto* duck = SceneObject::Create("Duck")->Add<game::Duck>();
    fx.Frames(1);
    duck->ScaleUp({4, 4, 4});
    fx.Frames(72);
    // Close to 4 but not there yet: the growth slows as it nears the target instead of ending at a
    // set time.
    EXPECT_NEAR(duck->Object().LocalScale().x, 3.93, 0.01);
    for (int i = 0; i < 600; ++i) {
        fx.Frames(1);
        // Checked after each frame, since an overshoot that swings back would not show in the
        // final value.
        ASSERT_LE(duck->Object().LocalScale().y, 4.0f);
    }
    EXPECT_NEAR(duck->Object().LocalScale().z, 4, 1e-3);
    // Growth has to be stopped before the scale is set, or it would go on pulling the duck towards
    // 4. The ten frames that follow show that nothing does.
    duck->StopScale();
    duck->SetScale({1, 1, 1});
    fx.Frames(10);
    EXPECT_EQ(duck->Object().LocalScale(), (Vec3{1, 1, 1}));
}

TEST_F(PropTest, AnArmedGrenadeSmokesWhereItLandsOnTheGround) {
    Listen("SmokeOut");
    SceneObject* g = SceneObject::Create("Grenade");
    SceneObject* smoke = SceneObject::Create("Smoke", g);
    // Hidden at first, so that its becoming active can be put down to the landing.
    smoke->SetActive(false);
    auto* grenade = g->Add<game::Grenade>();
    grenade->m_Smoke = smoke;
    SceneObject* wall = SceneObject::Create("Wall");
    SceneObject* ground = SceneObject::Create("Ground");
    fx.Frames(1);

    grenade->m_RotateSpeed = 180;
    fx.Run(0.5);
    // 180 degrees a second for half a second gives 90; the tolerance of 3 is one frame's turn at
    // 60 frames a second.
    EXPECT_NEAR(g->LocalEuler().z, 90, 3);

    grenade->OnCollision2D({ground, "Ground"});
    EXPECT_TRUE(heard.empty()) << "not armed: it keeps spinning and says nothing";
    EXPECT_FALSE(smoke->ActiveSelf());

    grenade->ActiveSmoke(false);
    // Arming is separate from showing the smoke: the line above hides the smoke, and this flag
    // lets the next landing release it.
    grenade->IsActiveSmoke = true;
    grenade->OnCollision2D({wall, "Wall"});
    EXPECT_TRUE(heard.empty()) << "only the ground lets the smoke out";

    grenade->OnCollision2D({ground, "Ground"});
    EXPECT_EQ(heard, (std::vector<std::string>{"SmokeOut"}));
    EXPECT_TRUE(smoke->ActiveSelf());
    // The angle just after landing, to compare with the one a second later.
    const float z = g->LocalEuler().z;
    fx.Run(1);
    EXPECT_FLOAT_EQ(g->LocalEuler().z, z) << "it stops spinning";
}

TEST_F(PropTest, TheShipsImpactShakesTheCameraBeforeTheLevelHearsOfIt) {
    SceneObject* camera = SceneObject::Create("Main Camera");
    zq::Animator* shake = AddAnimator(camera, "Animators/Camera");
    auto* manager = SceneObject::Create("IngameManager")->Add<game::IngameManager>();
    // The ship has no camera of its own here; its shake reaches the animator through the manager,
    // so this link must be set before the impact.
    manager->m_CameraAnimator = shake;
    bool shakingWhenDone = false;
    auto* l = SceneObject::Create("Level 8")->Add<zq::Behaviour>();
    game::EventManager::StartListening(
        "LevelDone", zq::Callback::Bound(l, [&] { shakingWhenDone = shake->IsTriggerSet("Shake1"); }));
    auto* ship = SceneObject::Create("Ship")->Add<game::ShipAnimatorTrigger>();
    ship->Impact();
    EXPECT_TRUE(shakingWhenDone);
    // The trigger takes effect when the animator steps, so the state is read after two frames and
    // not right after the impact.
    fx.Frames(2);
    EXPECT_EQ(shake->CurrentStateName(), "Shake1");
}

TEST_F(PropTest, TheThoughtBubbleShowsForTwoSecondsOrUntilStopped) {
    SceneObject* o = SceneObject::Create("Hero");
    auto* hero = o->Add<game::Zavo>();
    SceneObject* bubble = SceneObject::Create("Thinking", o);
    // The bubble starts hidden, and ActiveThinking has to switch on the whole object as well as
    // change its picture.
    bubble->SetActive(false);
    hero->m_ThinkingAnimator = AddAnimator(bubble, "Animators/ThinkBubble");
    hero->m_ThinkImage = SceneObject::Create("Picture", bubble)->Add<zq::SpriteRenderer>();
    hero->Init();
    fx.Frames(1);

    // Without a time the bubble stays for two seconds: it is still up at 1.9 and gone at 2.1.
    hero->ActiveThinking(zq::SpriteName{"think_dog"});
    EXPECT_TRUE(bubble->ActiveSelf());
    EXPECT_EQ(hero->m_ThinkImage->Sprite().name, "think_dog");
    fx.Run(1.9);
    EXPECT_TRUE(bubble->ActiveSelf());
    fx.Run(0.2);
    EXPECT_FALSE(bubble->ActiveSelf());

    hero->ActiveThinking(zq::SpriteName{"think_bone"}, 100);
    fx.Run(1);
    // Ends a wait of 100 seconds after one, and hides the bubble at once rather than in the next
    // frame.
    hero->StopThinking();
    EXPECT_FALSE(bubble->ActiveSelf());
    // Starts a new wait of 3 seconds, which must still hold the bubble up after 2.5.
    hero->ActiveThinking(zq::SpriteName{"think_bone"}, 3);
    fx.Run(2.5);
    EXPECT_TRUE(bubble->ActiveSelf()) << "the stopped wait does not hide the next bubble";
}

TEST_F(PropTest, AThrowStartsAtTheHandAndCanBeRepeated) {
    SceneObject* o = SceneObject::Create("Hero");
    o->SetPosition({2, 0, 0});
    auto* hero = o->Add<game::Zavo>();
    auto* hand = SceneObject::Create("RightHand", o);
    // The hand hangs at (0.5, 1) from a hero who stands at (2, 0), so a throw from it starts at
    // (2.5, 1).
    hand->SetLocalPosition({0.5f, 1, 0});
    hero->m_RightHandPosition = hand;
    auto* events = o->Add<game::ZavoAnimatorTrigger>();
    events->m_Zavo = hero;
    hero->Init();

    events->Grenade();  // nothing stored yet: nothing happens
    SceneObject* ballObject = SceneObject::Create("Ball");
    ballObject->SetPosition({9, 9, 0});
    auto* ball = ballObject->Add<zq::RigidBody2D>();
    fx.Frames(1);
    EXPECT_EQ(ballObject->Position(), (Vec3{9, 9, 0}));

    int thrown = 0;
    // Only stores the body, direction, force and callback; the ball stays where it is until an
    // animation event or a direct call throws it.
    hero->SetupThrowObject(ball, {1, 1}, 300, [&] { ++thrown; });
    events->Something();
    // Compared before any frame runs, so this is the starting point and not a place along the
    // flight.
    EXPECT_EQ(ballObject->Position(), (Vec3{2.5f, 1, 0}));
    EXPECT_EQ(thrown, 1);
    // The push becomes a velocity once the physics has stepped.
    fx.Frames(2);
    EXPECT_GT(ball->Velocity().x, 0);

    SceneObject* start = SceneObject::Create("Start");
    start->SetPosition({-4, 3, 0});
    // A start object given here takes the place of the hand for this throw.
    hero->SetupThrowObject(
        ball, {-1, 0}, 100, [&] { ++thrown; }, start);
    hero->ThrowObject();
    // The stored throw is not used up: both calls put the ball back at the start and run the
    // callback, which with the earlier throw makes 3.
    hero->ThrowObject();
    EXPECT_EQ(ballObject->Position(), (Vec3{-4, 3, 0}));
    EXPECT_EQ(thrown, 3);
}

TEST_F(PropTest, EventReceiversReachTheirActors) {
    SceneObject* o = SceneObject::Create("Hero");
    auto* hero = o->Add<game::Zavo>();
    auto* skeleton = o->Add<zq::Skeleton>();
    skeleton->SetSkinData("Skins/Zavo");
    hero->m_Skeleton = skeleton;
    auto* events = o->Add<game::ZavoAnimatorTrigger>();
    // The receiver finds its hero through this field and not by searching, although both sit on
    // the same object.
    events->m_Zavo = hero;
    int caught = 0;
    hero->m_CatchRopeCallback = [&] { ++caught; };
    fx.Frames(1);
    events->Catch();
    EXPECT_EQ(caught, 1);
    events->ChangeSkin();
    // The event dresses the skeleton in the mask skin, with no call from the test to the hero
    // himself.
    EXPECT_EQ(skeleton->CurrentSkinName(), "mask");

    // With no target set the receivers do nothing.
    SceneObject::Create("Rabbit")->Add<game::RabbitAnimatorTrigger>()->Tool();
    SceneObject::Create("Rose")->Add<game::RoseAnimatorTrigger>()->Something();
    // An empty callback is allowed as well: the catch is simply not reported and the count stays
    // at 1.
    hero->m_CatchRopeCallback = {};
    events->Catch();
    EXPECT_EQ(caught, 1);
}

TEST_F(PropTest, TheStoredSkinsDressTheHeroWhenHeIsInitialised) {
    auto* manager = SceneObject::Create("IngameManager")->Add<game::IngameManager>();
    // Stored on the manager before the hero is initialised, because Init is where he picks up the
    // stored skins.
    manager->SetBodySkin("body/suit");
    SceneObject* o = SceneObject::Create("Zavo2");
    auto* skeleton = o->Add<zq::Skeleton>();
    skeleton->SetSkinData("Skins/Zavo");
    auto* hero = o->Add<game::Zavo2>();
    hero->m_Skeleton = skeleton;
    hero->Init();
    // Only the body was chosen, so the legs and the shoes come from the basic parts. The name
    // lists the parts in a fixed order: default, body, legs, shoes.
    EXPECT_EQ(skeleton->CurrentSkinName(), "default+body/suit+quan/basic+shoes/basic");
    ASSERT_TRUE(skeleton->AttachmentOf("body"));

    // The missing body part is skipped and the other parts still apply, so one bad name does not
    // undress the whole figure.
    hero->SetSkin(std::vector<std::string>{"default", "body/nonexistent", "quan/jeans", "shoes/boots"});
    EXPECT_EQ(skeleton->CurrentSkinName(), "default+quan/jeans+shoes/boots") << "a missing part is left out";
    // A list with too few parts is turned down as a whole, and the outfit from the call before
    // stays on.
    hero->SetSkin(std::vector<std::string>{"default"});
    EXPECT_EQ(skeleton->CurrentSkinName(), "default+quan/jeans+shoes/boots") << "a short list is refused";
}

TEST_F(PropTest, TestSkinsDressesTheSkeletonOnKeyC) {
    SceneObject* o = SceneObject::Create("Figure");
    auto* skeleton = o->Add<zq::Skeleton>();
    skeleton->SetSkinData("Skins/Zavo");
    auto* test = o->Add<game::TestSkins>();
    test->m_Skeleton = skeleton;
    test->m_SkinToc = "default";
    test->m_SkinAo = "body/tshirt";
    test->m_SkinQuan = "quan/shorts";
    test->m_SkinGiay = "shoes/sneakers";
    fx.Frames(1);
    // The key is queued before the frame in which it is to be seen; the component reads it in its
    // update.
    fx.E().GetInput().QueueKey(zq::Key::C);
    fx.Frames(1);
    EXPECT_EQ(skeleton->CurrentSkinName(), "default+body/tshirt+quan/shorts+shoes/sneakers");
}

TEST_F(PropTest, RoseIsMirroredForTheLengthOfHerTurnEvenWhenCutShort) {
    SceneObject* o = SceneObject::Create("Rose");
    zq::Animator* animator = AddAnimator(o, "Animators/Rose");
    auto* rose = o->Add<game::Rose>();
    rose->m_Animator = animator;
    rose->Init();
    fx.Frames(1);
    // No callback is given: Rose notices the turn through her animator's state and mirrors
    // herself.
    rose->SetTriggerAnimator("Turn");
    fx.Frames(2);
    // Mirroring is a scale of -1 in x, so code that sets her scale during the turn would undo it.
    EXPECT_FLOAT_EQ(o->LocalScale().x, -1);
    // Leaves the turn before its end, and the mirroring must be undone on this way out too, or she
    // would face the wrong way from then on.
    rose->SetTriggerAnimator("Idle");
    fx.Frames(2);
    EXPECT_FLOAT_EQ(o->LocalScale().x, 1);
}

TEST_F(PropTest, AnAttachedRoseHangsBelowHerAttachment) {
    auto* rose = SceneObject::Create("Rose")->Add<game::Rose>();
    rose->Object().SetPosition({0, 0, 1});
    SceneObject* rope = SceneObject::Create("Rope");
    rope->SetPosition({3, 4, 5});
    rose->Init();
    rose->SetAttached(rope);
    fx.Frames(1);
    // She hangs 2 below the rope, at 4 - 2 = 2, and takes over its z of 5 in place of her own 1.
    EXPECT_EQ(rose->Object().Position(), (Vec3{3, 2, 5}));
    // Destroying the rope while she hangs on it checks that she tests the reference before she
    // follows it.
    rope->Destroy();
    fx.Frames(1);
    EXPECT_EQ(rose->Object().Position(), (Vec3{3, 2, 5})) << "a lost attachment leaves her where she was";
}

TEST_F(PropTest, ABulletStopsAGangstersWalkAndFellsHim) {
    auto* mafia = SceneObject::Create("Mafia")->Add<game::Mafia>();
    mafia->Init();
    int fallen = 0;
    mafia->m_FallCallback = [&] { ++fallen; };
    // This callback fails the test if it runs: the bullet has to end the walk without reporting an
    // arrival.
    mafia->StartMoveToTarget({5, 0, 0}, 2, "Walk", [&] { ADD_FAILURE() << "the walk was stopped"; });
    fx.Frames(5);
    // The tag decides what counts as a hit; a trigger with another tag leaves him walking. Neither
    // contact has an object, so the tag has to be enough.
    mafia->OnTrigger2D({nullptr, "Wall"});
    EXPECT_EQ(fallen, 0);
    mafia->OnTrigger2D({nullptr, "Bullet"});
    EXPECT_EQ(fallen, 1);
    const float x = mafia->Object().Position().x;
    // 5 units at speed 2 take 2.5 seconds, so a walk that had not been stopped would have moved
    // him on and finished by now.
    fx.Run(4);
    EXPECT_FLOAT_EQ(mafia->Object().Position().x, x);
}

TEST_F(PropTest, ASideCarDrivesEveryPartsAnimator) {
    SceneObject* o = SceneObject::Create("SideCar");
    auto* car = o->Add<game::SideCar>();
    zq::Animator* a = AddAnimator(SceneObject::Create("Body", o), "Animators/Zavo");
    zq::Animator* b = AddAnimator(SceneObject::Create("Wheel", o), "Animators/Zavo");
    car->Init();
    car->SetTriggerAnimator("Pass");  // an empty list of parts: nothing, and no crash
    // The parts are listed by hand; having animators on child objects does not add them to the
    // car.
    car->m_Animators = {a, b};
    fx.Frames(1);
    int ends = 0;
    // The same callback is handed to each part, so a caller with two parts hears two ends and must
    // not take the first for the end of the whole car.
    car->SetTriggerAnimator("Pass", [&] { ++ends; });
    car->SetBoolAnimator("Run", true);
    EXPECT_TRUE(a->GetBool("Run"));
    EXPECT_TRUE(b->GetBool("Run"));
    car->SetBoolAnimator("Run", false);
    fx.Run(1.5);
    EXPECT_EQ(ends, 2) << "one end per part";
}

TEST_F(PropTest, TalkBubblesShowAPictureOrAnObjectInItsPlace) {
    SceneObject* o = SceneObject::Create("Girl");
    auto* girl = o->Add<game::Girl>();
    SceneObject* bubble = SceneObject::Create("TalkBubble", o);
    bubble->SetActive(false);
    auto* icon = SceneObject::Create("Icon", bubble)->Add<zq::SpriteRenderer>();
    // An offset of its own, so that it can be recognised when an object takes over the icon's
    // place.
    icon->Object().SetLocalPosition({0.2f, 0.3f, 0});
    girl->m_TalkingBubble = bubble;
    girl->m_TalkingIcon = icon;

    girl->ActiveTalkBubble(false);  // no talking object: only the bubble
    // Opens the bubble as well as setting the picture, so no separate call is needed to show it.
    girl->ActiveTalkBubble(zq::SpriteName{"talk_dog"});
    EXPECT_TRUE(bubble->ActiveSelf());
    EXPECT_EQ(icon->Sprite().name, "talk_dog");

    SceneObject* ticket = SceneObject::Create("Ticket", bubble);
    ticket->SetActive(false);
    // The object replaces the icon: the icon is hidden, and the ticket moves to its local position
    // of (0.2, 0.3).
    girl->ActiveTalkBubble(ticket);
    EXPECT_TRUE(ticket->ActiveSelf());
    EXPECT_FALSE(icon->Object().ActiveSelf());
    EXPECT_EQ(ticket->LocalPosition(), (Vec3{0.2f, 0.3f, 0}));

    // Hides the bubble and the ticket but does not destroy the ticket, which can be shown again.
    girl->ActiveTalkBubble(false);
    EXPECT_FALSE(ticket->ActiveSelf());
    EXPECT_FALSE(bubble->ActiveSelf());

    girl->ActiveTalkBubble(ticket);  // the one it already holds, as in a repeated line of talk
    ASSERT_TRUE(ticket->IsAlive()) << "handing over the held object keeps it";
    EXPECT_TRUE(ticket->ActiveSelf());
    EXPECT_TRUE(bubble->ActiveSelf());

    // Going back to a picture destroys the held object, so a caller must not keep using a ticket
    // it has handed over.
    girl->ActiveTalkBubble(zq::SpriteName{"talk_heart"});
    EXPECT_FALSE(ticket->IsAlive()) << "a new picture replaces the talking object for good";
}

// ---- a prop's look following its state ----------------------------------------------------------

TEST(ShowChildInStateTest, AChildShowsWhileItsStatePlaysAndAnUnknownChildIsReported) {
    // The animator data comes from the test fixtures folder, where the Hatch controller names the
    // children to show in its states.
    zqtest::EngineFixture fx{ZQ_TEST_FIXTURES};
    SceneObject* hatch = SceneObject::Create("Hatch");
    SceneObject* hole = SceneObject::Create("Hole", hatch);
    SceneObject* lid = SceneObject::Create("Lid", hatch);
    hole->SetActive(false);
    auto* a = hatch->Add<zq::Animator>();
    a->SetController("animation/Hatch");
    fx.Frames(1);
    // Joins the names of the visible parts, so both at once reads "holelid" and neither reads as
    // an empty text, and each of these would fail the comparisons.
    auto look = [&] { return std::string(hole->ActiveSelf() ? "hole" : "") + (lid->ActiveSelf() ? "lid" : ""); };
    EXPECT_EQ(look(), "lid");

    a->SetTrigger("Open");
    fx.Frames(1);
    EXPECT_EQ(look(), "hole");
    // Longer than the state itself: the look has to stay while the animator remains there, not
    // just while the clip plays.
    fx.Run(1);
    EXPECT_EQ(look(), "hole") << "held past the state's end";
    a->SetTrigger("Close");
    fx.Frames(1);
    EXPECT_EQ(look(), "lid");

    // This state names a child that the hatch does not have. The error is logged and the lid keeps
    // showing.
    a->SetTrigger("Peek");
    fx.Run(1);
    EXPECT_EQ(look(), "lid");
    EXPECT_GE(fx.trace.Count("log", {{"level", "error"}}), 1u) << "a child the data names and the prop lacks";
}

TEST(ShowChildInStateTest, AKeptChangeOutlastsItsStateUntilAnotherChangesItBack) {
    zqtest::EngineFixture fx{ZQ_TEST_FIXTURES};
    SceneObject* hatch = SceneObject::Create("Hatch");
    SceneObject* flag = SceneObject::Create("Flag", hatch);
    flag->SetActive(false);
    auto* a = hatch->Add<zq::Animator>();
    a->SetController("animation/Hatch");
    fx.Frames(1);
    a->SetTrigger("Flag");
    fx.Run(1);
    // The animator is back in its resting state by itself, so the flag that is still up is not
    // being held by the state that raised it.
    EXPECT_EQ(a->CurrentStateName(), "Closed");
    EXPECT_TRUE(flag->ActiveSelf()) << "still up after its state";
    a->SetTrigger("Close");
    fx.Run(1);
    EXPECT_TRUE(flag->ActiveSelf()) << "through other states";
    // The flag comes down through a state that changes it back, not because another state is
    // entered: Close has just left it up.
    a->SetTrigger("Lower");
    fx.Run(1);
    EXPECT_FALSE(flag->ActiveSelf());
}
