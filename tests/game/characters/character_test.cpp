/*
 * Moves actors through the engine frame by frame and checks how walks, chases and animator
 * triggers end. A walk keeps a target, a speed, the name of an animator boolean and a callback;
 * arriving runs the callback, while stopping or replacing the walk drops it. Walks to the same
 * point also affect one another, because later arrivals line up behind earlier ones. Trigger
 * callbacks follow another path: they run when the animator leaves a state that carries a bridge,
 * and stay armed until they are replaced. Actors must be initialised before they can walk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneObject.h"
#include "game/characters/Actors.h"
#include "game/characters/Character.h"
#include "tests/support/TestSupport.h"

using game::Character;
using zq::Vec3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Gives each test a fresh engine, so actors and trace events from one test cannot count in
// another.
struct ActorTest : ::testing::Test {
    zqtest::EngineFixture fx;

    // An actor with the hero's animator, initialised and standing at `at`.
    Character* MakeActor(const std::string& name, Vec3 at, bool withAnimator = true) {
        zq::SceneObject* o = zq::SceneObject::Create(name);
        o->SetPosition(at);
        // Dog supplies a concrete class; the tests work through the Character pointer that is
        // returned.
        auto* c = o->Add<game::Dog>();
        if (withAnimator) {
            auto* a = o->Add<zq::Animator>();
            a->SetController("Animators/Zavo");
            // Set before Init, so that the actor already has its animator when it is initialised.
            c->m_Animator = a;
        }
        c->Init();
        return c;
    }
    // Steps frames until `done` or `limit` frames; the number of frames stepped.
    int StepUntil(const bool& done, int limit = 600) {
        // `done` is a reference to the flag that a callback sets during Step; a copy would never
        // change. Reaching the limit also returns normally, so callers check the flag themselves.
        int n = 0;
        while (!done && n < limit) {
            fx.E().Step(kFrame);
            ++n;
        }
        return n;
    }
};

}  // namespace

TEST_F(ActorTest, AWalkTakesDistanceOverSpeedNeverOvershootsAndKeepsItsZ) {
    Character* hero = MakeActor("Hero", {0, 0, 1});
    bool arrived = false, walkBoolAtArrival = true;
    // The target's z of 7 differs from the actor's 1 on purpose: the loop below checks that the
    // walk moves in x and y and leaves the depth alone.
    hero->StartMoveToTarget({2, 0, 7}, 4, "Walk", [&] {
        arrived = true;
        // Read inside the callback, since after it returns the order of the two steps could no
        // longer be told.
        walkBoolAtArrival = hero->m_Animator->GetBool("Walk");
    });
    float maxX = 0;
    int frames = 0;
    // The limit of 600 frames, ten seconds, keeps a walk that never arrives from hanging the test.
    while (!arrived && frames < 600) {
        fx.E().Step(kFrame);
        ++frames;
        maxX = std::max(maxX, hero->Object().Position().x);
        // In the frame of arrival the boolean has already been cleared, so that frame is left out.
        if (!arrived) {
            EXPECT_TRUE(hero->m_Animator->GetBool("Walk")) << "frame " << frames;
        }
        EXPECT_FLOAT_EQ(hero->Object().Position().z, 1);
    }
    ASSERT_TRUE(arrived);
    // 2 units at speed 4 take 0.5 seconds, or 30 frames; the tolerance allows about three frames
    // either way.
    EXPECT_NEAR(frames * kFrame, 0.5, 0.05);
    EXPECT_LE(maxX, 2.0f);
    EXPECT_FALSE(walkBoolAtArrival) << "the walk boolean is cleared before the callback runs";
    EXPECT_EQ(fx.trace.Count("walk", {{"object", "Hero"}, {"op", "arrive"}}), 1u);
    ASSERT_EQ(fx.trace.Count("walk", {{"object", "Hero"}, {"op", "start"}, {"anim", "Walk"}}), 1u);
    EXPECT_FLOAT_EQ(fx.trace.Find("walk", {{"op", "start"}})[0]["speed"].get<float>(), 4);
}

// A chase to one point ends in a row, not in one heap: each of those sent there stops a figure's
// width short of the one ahead of it, whether that one is still on its way or already there, and
// in the order they come; one sent elsewhere, or alone, walks all the way.
TEST_F(ActorTest, ActorsSentToOnePointStopInARowBehindTheOneAhead) {
    Character* hero = MakeActor("Hero", {6, 0, 0});
    Character* first = MakeActor("First", {2, 0, 0});
    Character* second = MakeActor("Second", {1, 0, 0});
    Character* last = MakeActor("Last", {0, 0, 0});
    Character* other = MakeActor("Other", {0, 3, 0});
    int arrived = 0;
    // All four are sent to the same x of 12, with the one nearest to it first.
    for (Character* c : {hero, first, second, last}) c->StartMoveToTarget({12, 0, 0}, 6, "Run", [&] { ++arrived; });
    other->StartMoveToTarget({12, 3, 0}, 6, "Run");
    for (int i = 0; i < 600 && arrived < 4; ++i) fx.E().Step(kFrame);
    ASSERT_EQ(arrived, 4);
    // With a spacing of 1.7 the row stands at 12, 10.3, 8.6 and 6.9.
    EXPECT_NEAR(hero->Object().Position().x, 12, 0.1f);
    EXPECT_NEAR(first->Object().Position().x, 12 - 1.7f, 0.1f);
    EXPECT_NEAR(second->Object().Position().x, 12 - 3.4f, 0.1f);
    EXPECT_NEAR(last->Object().Position().x, 12 - 5.1f, 0.1f);
    // The other actor needs 2 seconds for its 12 units at speed 6. The longest of the four
    // shortened walks, from 2 to 10.3, takes about 1.4, so one more second is enough.
    fx.Run(1);
    EXPECT_NEAR(other->Object().Position().x, 12, 0.1f) << "a walk to another point is not shortened";

    // One who comes later to the same point takes the next place of the row.
    Character* late = MakeActor("Late", {-4, 0, 0});
    bool lateArrived = false;
    late->StartMoveToTarget({12, 0, 0}, 6, "Run", [&] { lateArrived = true; });
    StepUntil(lateArrived);
    ASSERT_TRUE(lateArrived);
    // Four places are taken, so the fifth is 4 times 1.7, or 6.8, short of the point.
    EXPECT_NEAR(late->Object().Position().x, 12 - 6.8f, 0.1f);
    // The trace names the point each was sent to, and where each stopped.
    const auto starts = fx.trace.Find("walk", {{"object", "Late"}, {"op", "start"}});
    ASSERT_EQ(starts.size(), 1u);
    // The start event holds the requested 12 and not the shortened stop at 5.2.
    EXPECT_FLOAT_EQ(starts[0]["x"].get<float>(), 12);
}

// A level may close its row up (its throws timed for men close behind the hero): those sent
// together with a gap of their own stop that far apart.
TEST_F(ActorTest, ARowOfActorsWithAGapOfTheirOwnStopsThatFarApart) {
    Character* hero = MakeActor("Hero", {6, 0, 0});
    Character* first = MakeActor("First", {2, 0, 0});
    Character* second = MakeActor("Second", {1, 0, 0});
    int arrived = 0;
    for (Character* c : {hero, first, second}) {
        // Set before the walk starts and on each of the three, so the row stands at 12, 10.9 and
        // 9.8 instead of using the wider spacing.
        c->m_RowGap = 1.1f;
        c->StartMoveToTarget({12, 0, 0}, 6, "Run", [&] { ++arrived; });
    }
    for (int i = 0; i < 600 && arrived < 3; ++i) fx.E().Step(kFrame);
    ASSERT_EQ(arrived, 3);
    EXPECT_NEAR(hero->Object().Position().x, 12, 0.1f);
    EXPECT_NEAR(first->Object().Position().x, 12 - 1.1f, 0.1f);
    EXPECT_NEAR(second->Object().Position().x, 12 - 2.2f, 0.1f);
}

// At speed 3 one frame covers 3/60 = 0.05, which is the whole distance.
TEST_F(ActorTest, AShortWalkArrivesInItsFirstFrame) {
    Character* hero = MakeActor("Hero", {0, 0, 0});
    bool arrived = false;
    hero->StartMoveToTarget({0.05f, 0, 0}, 3, "Walk", [&] { arrived = true; });
    EXPECT_EQ(StepUntil(arrived), 1);
}

TEST_F(ActorTest, AReplacedWalkNeverRunsItsCallback) {
    Character* hero = MakeActor("Hero", {0, 0, 0});
    int first = 0, second = 0;
    hero->StartMoveToTarget({1, 0, 0}, 3, "Walk", [&] { ++first; });
    // Five frames at speed 3 cover about 0.25 of the 1 unit, so the first walk is still under way
    // when it is replaced.
    fx.Frames(5);
    hero->StartMoveToTarget({-1, 0, 0}, 3, "WalkSmile", [&] { ++second; });
    // Long enough for either walk to have finished, so a count of 0 for the first means that its
    // callback was dropped.
    fx.Run(2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_NEAR(hero->Object().Position().x, -1, 0.1);
    // The first walk's boolean stays as it was: the exit cleared the new name's boolean.
    EXPECT_TRUE(hero->m_Animator->GetBool("Walk"));
    // Leaving the walk clears the name it holds at that moment, so a caller that changes names
    // midway has to clear the old one itself.
    EXPECT_FALSE(hero->m_Animator->GetBool("WalkSmile"));
}

TEST_F(ActorTest, StopEndsAWalkWithoutItsCallbackAndClearsTheBoolean) {
    Character* hero = MakeActor("Hero", {0, 0, 0});
    int calls = 0;
    hero->StartMoveToTarget({5, 0, 0}, 3, "Walk", [&] { ++calls; });
    // About 0.5 of the 5 units, so the stop comes in the middle of the walk.
    fx.Frames(10);
    ASSERT_TRUE(hero->m_Animator->GetBool("Walk"));
    hero->StopMoveToTarget();
    // Read right after the stop: in the 3 seconds that follow the actor must not drift from here.
    const float x = hero->Object().Position().x;
    fx.Run(3);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(hero->m_Animator->GetBool("Walk"));
    EXPECT_FLOAT_EQ(hero->Object().Position().x, x);
    EXPECT_EQ(fx.trace.Count("walk", {{"op", "stop"}}), 1u);
    // Stopping puts the actor in its waiting state, the same one that it enters after a chase.
    EXPECT_EQ(hero->m_CurrentState, "CharacterWaitState");
}

// An empty name must neither set a boolean nor lead to a log line that mentions an animator,
// although this actor has one.
TEST_F(ActorTest, AWalkWithoutAWalkNameSetsNoBoolean) {
    Character* tongs = MakeActor("Tongs", {0, 0, 0});
    bool arrived = false;
    tongs->StartMoveToTarget({1, 0, 0}, 4, "", [&] { arrived = true; });
    StepUntil(arrived);
    ASSERT_TRUE(arrived);
    EXPECT_EQ(fx.trace.Count("bool"), 0u);
    for (const auto& e : fx.trace.Find("log"))
        EXPECT_EQ(e.value("text", "").find("animator"), std::string::npos) << e.dump();
}

// Changes the target without a new start, so the original callback stays and runs at the new
// point. The z of 9 is ignored, just as at the start of a walk.
TEST_F(ActorTest, SetMoveTargetRedirectsTheWalkInProgress) {
    Character* hero = MakeActor("Hero", {0, 0, 2});
    bool arrived = false;
    hero->StartMoveToTarget({3, 0, 0}, 6, "Walk", [&] { arrived = true; });
    // Two frames at speed 6 cover about 0.2 of the 3 units.
    fx.Frames(2);
    hero->SetMoveTarget({0, 3, 9});
    StepUntil(arrived);
    ASSERT_TRUE(arrived);
    EXPECT_NEAR(hero->Object().Position().y, 3, 0.1);
    EXPECT_FLOAT_EQ(hero->Object().Position().z, 2);
}

// The order is the reverse of an ordinary walk, where the boolean is already false when the
// callback runs. Code called at the end of a chase can therefore still see DogChase set.
TEST_F(ActorTest, ADogChaseRunsItsCallbackBeforeItsBooleanClears) {
    Character* dog = MakeActor("Dog", {0, 0, 0});
    bool arrived = false, chaseBoolInCallback = false;
    dog->StartDogChase({-1, 0, 0}, 5, [&] {
        arrived = true;
        chaseBoolInCallback = dog->m_Animator->GetBool("DogChase");
    });
    StepUntil(arrived);
    ASSERT_TRUE(arrived);
    EXPECT_TRUE(chaseBoolInCallback);
    EXPECT_FALSE(dog->m_Animator->GetBool("DogChase"));
    EXPECT_EQ(dog->m_CurrentState, "CharacterWaitState");
}

TEST_F(ActorTest, WalkingBeforeInitIsRefusedWithoutACrash) {
    zq::SceneObject* o = zq::SceneObject::Create("Stray");
    auto* c = o->Add<game::Dog>();
    // None of the three calls may move the actor or crash, and at least as many log lines as there
    // are calls are expected below.
    c->StartMoveToTarget({1, 0, 0}, 3, "Walk");
    c->StopMoveToTarget();
    c->StartDogChase({1, 0, 0}, 3);
    fx.Frames(5);
    EXPECT_FLOAT_EQ(o->Position().x, 0);
    EXPECT_GE(fx.trace.Count("log"), 3u);
}

// ---- triggers and their completion callbacks ---------------------------------------------------

TEST_F(ActorTest, ATriggerCallbackRunsWhenTheBridgedStateIsLeft) {
    Character* hero = MakeActor("Hero", {0, 0, 0});
    fx.Frames(1);
    int calls = 0;
    hero->SetTriggerAnimator("Pass", [&] { ++calls; });
    // Halfway through the state; the next run reaches 1.5 seconds, after its end.
    fx.Run(0.5);
    EXPECT_EQ(calls, 0) << "the one-second state is still playing";
    fx.Run(1.0);
    EXPECT_EQ(calls, 1);
    // The callback was not removed after its first call; it stays quiet because the state that
    // follows does not report its end.
    fx.Run(2.0);
    EXPECT_EQ(calls, 1) << "Idle carries no bridge";
}

// The callback belongs to the actor and not to one state. Leaving Pass for Fear runs it once and
// leaving Fear runs it again, so a caller that wants one call must allow for states in between.
TEST_F(ActorTest, PassingThroughTwoBridgedStatesRunsTheCallbackTwice) {
    Character* hero = MakeActor("Hero", {0, 0, 0});
    fx.Frames(1);
    int calls = 0;
    hero->SetTriggerAnimator("Pass", [&] { ++calls; });
    fx.Frames(3);
    hero->m_Animator->SetTrigger("Fear");  // straight on the animator: the callback stays armed
    fx.Run(2);
    EXPECT_EQ(calls, 2);
}

TEST_F(ActorTest, ATriggerWithoutCallbackDisarmsTheEarlierOne) {
    Character* hero = MakeActor("Hero", {0, 0, 0});
    fx.Frames(1);
    int calls = 0;
    hero->SetTriggerAnimator("Pass", [&] { ++calls; });
    // Two frames take the animator into Pass, so its end would have run the callback had it still
    // been armed.
    fx.Frames(2);
    // A call without a callback replaces the stored one with none, so neither the end of Pass nor
    // that of Fear reports anything.
    hero->SetTriggerAnimator("Fear");
    fx.Run(3);
    EXPECT_EQ(calls, 0);
}

TEST_F(ActorTest, AnActorWithoutAnimatorIgnoresTriggersAndBooleans) {
    Character* prop = MakeActor("Prop", {0, 0, 0}, false);
    // Stays 0, because without an animator there is no state whose end could run the callback.
    int calls = 0;
    prop->SetTriggerAnimator("Pass", [&] { ++calls; });
    prop->SetBoolAnimator("Walk", true);
    bool arrived = false;
    prop->StartMoveToTarget({1, 0, 0}, 5, "Walk", [&] { arrived = true; });
    StepUntil(arrived);
    fx.Run(2);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(arrived) << "walking needs no animator";
}

// ---- throwing, position, shadow ----------------------------------------------------------------

TEST_F(ActorTest, SetPositionKeepsTheActorsOwnZ) {
    Character* hero = MakeActor("Hero", {0, 0, 3});
    // x and y are taken over, while the -8 is dropped in favour of the actor's 3, so placing an
    // actor does not change its depth.
    hero->SetPosition({4, 5, -8});
    EXPECT_EQ(hero->Object().Position(), (Vec3{4, 5, 3}));
}
