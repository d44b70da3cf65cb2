/*
 * Plays animator controllers in a running engine, in game time, and checks what comes out: state
 * names, visits noted by the recorders, event calls, and the trace of triggers, booleans, states
 * and errors. The first fixture runs one ready-made actor; the second starts with an empty asset
 * folder into which each test writes its own controller files. A typical test sets a parameter,
 * runs frames, since a change is acted on in a later frame and not in the call itself, and then
 * reads the state. The visits list is shared by the animators of the process, so it is cleared for
 * each new actor. Later tests compare controllers that extend a base, loaded through one cache,
 * with the same files loaded alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "tests/engine/animation/AnimationTestTypes.h"
#include "tests/support/TestSupport.h"

using namespace zq;
using animtest::EventReceiver;
using animtest::LeaveRecorder;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
using Visits = std::vector<std::string>;

// An actor built from tests/fixtures/animation/Actor.json, whose animator is Hero.json: Idle
// (loop), Walk (loop, event "step" at 0.25 of 0.5 s), Rescue (1 s one-shot, event "catch" at 0.5,
// a LeaveRecorder), ComboA -> ComboB (0.5 s each, both with a LeaveRecorder), then Idle.
struct AnimatorTest : ::testing::Test {
    // The asset root is the folder of test fixtures, so "animation/Actor" and "animation/Hero" are
    // found below it. The three pointers that follow point into the engine's scene and own
    // nothing; they hold until the actor is destroyed, and Fresh() replaces them together.
    zqtest::EngineFixture fx{ZQ_TEST_FIXTURES};
    SceneObject* actor = nullptr;
    Animator* anim = nullptr;
    EventReceiver* receiver = nullptr;

    // A failed ASSERT inside Fresh() counts as a fatal failure of SetUp, and googletest then skips
    // the test body, so a test never starts on a missing animator.
    void SetUp() override { Fresh(); }
    // A new actor in place of the old one.
    void Fresh() {
        // The old actor goes first and the list is cleared after it, so whatever it might record
        // during the call cannot show up among the new actor's visits.
        if (actor) actor->Destroy();
        LeaveRecorder::Visits().clear();
        const auto& r = fx.E().GetTemplates().Load("animation/Actor");
        ASSERT_TRUE(r) << r.ErrorText();
        actor = r.value->Copy({0, 0, 0});
        anim = actor->Get<Animator>();
        receiver = actor->Get<EventReceiver>();
        // An animator whose controller was refused is not ready and stays inert. Stopping here
        // gives one clear failure instead of many state names that do not match.
        ASSERT_TRUE(anim && anim->IsReady());
        // One frame lets the actor start, which leaves it in Idle. Idle carries no recorder, so
        // the visits list is still empty when a test begins.
        fx.Frames(1);
    }
    void Run(double seconds) { fx.Run(seconds); }
    // Counts error entries whose text contains the given part, each entry once however often the
    // part occurs in it. It looks at the trace since it was last cleared, so calls in a loop add
    // up unless the test clears it.
    size_t ErrorsMentioning(const std::string& text) const {
        size_t n = 0;
        for (auto& e : fx.trace.Find("log", {{"level", "error"}}))
            n += e["text"].get<std::string>().find(text) != std::string::npos;
        return n;
    }
};

}  // namespace

// ---- leaving states ------------------------------------------------------------------------------

TEST_F(AnimatorTest, LeavingIsReportedOncePerVisitHoweverTheStateEnds) {
    // One way to end a state: `play` drives a fresh actor, then the exact list of visits and the
    // state it stands in are compared. An exit too many, one missing or one out of order fails
    // alike.
    struct Case {
        const char* what;
        std::function<void(AnimatorTest&)> play;
        Visits visits;
        const char* finalState;
    };
    const Case cases[] = {
        {"runs to its end",
         [](AnimatorTest& t) {
             t.anim->SetTrigger("Rescue");
             // Rescue lasts 1 s, so at 1.5 s it has ended by itself and Idle has been running for
             // half a second.
             t.Run(1.5);
         },
         {"enter:rescue", "exit:rescue"},
         "Idle"},
        {"cut short by another trigger",
         [](AnimatorTest& t) {
             t.anim->SetTrigger("Rescue");
             // 0.3 s into a state of 1 s: the exit must come from the trigger. The 1.5 s that
             // follow would show a second exit if the old end at 1 s were still counted.
             t.Run(0.3);
             t.anim->SetTrigger("Idle");
             t.Run(1.5);
         },
         {"enter:rescue", "exit:rescue"},
         "Idle"},
        {"restarted by its own trigger",
         [](AnimatorTest& t) {
             t.anim->SetTrigger("Rescue");
             t.Run(0.3);
             // Entering the state it is already in is a visit of its own: the first is closed with
             // an exit before the second enter, and the second then runs its full second.
             t.anim->SetTrigger("Rescue");
             t.Run(1.5);
         },
         {"enter:rescue", "exit:rescue", "enter:rescue", "exit:rescue"},
         "Idle"},
        {"passes through two such states",
         [](AnimatorTest& t) {
             t.anim->SetTrigger("Combo");
             // ComboA runs from 0 to 0.5 s and ComboB from 0.5 to 1.0 s, so 1.5 s covers both and
             // the return to Idle.
             t.Run(1.5);
         },
         {"enter:a", "exit:a", "enter:b", "exit:b"},
         "Idle"},
        {"cut short in the second of two",
         [](AnimatorTest& t) {
             t.anim->SetTrigger("Combo");
             // 0.7 s is 0.2 s into ComboB. The 0.3 s after the Rescue trigger end well before
             // Rescue's full second, which is why the expected list closes with an enter and no
             // exit.
             t.Run(0.7);
             t.anim->SetTrigger("Rescue");
             t.Run(0.3);
         },
         {"enter:a", "exit:a", "enter:b", "exit:b", "enter:rescue"},
         "Rescue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new actor for each case: state, waiting triggers and visits of the case before would
        // otherwise leak into this one.
        Fresh();
        c.play(*this);
        EXPECT_EQ(LeaveRecorder::Visits(), c.visits);
        EXPECT_EQ(anim->CurrentStateName(), c.finalState);
    }
}

TEST_F(AnimatorTest, ArmedExitCallbacksRunAtEachLeaveInGameTime) {
    // What the game's completion bridge does: the same callback on every recorder of the animator.
    std::vector<double> exits;
    // Three recorders get the callback (Rescue, ComboA, ComboB), but the combo leaves just two of
    // those states, hence two exits below. The time is read inside the callback, so it shows when
    // the leave was reported and not when the test looked.
    anim->ForEachStateBehaviour<LeaveRecorder>(
        [&](LeaveRecorder& b) { b.m_OnExit = [&] { exits.push_back(Time::GameTime()); }; });
    const double t0 = Time::GameTime();
    anim->SetTrigger("Combo");
    // 0.49 s stops just short of ComboA's end at 0.5 s, so no exit may have been reported. The
    // next run reaches 1.49 s, past ComboB's end at 1.0 s.
    Run(0.49);
    EXPECT_TRUE(exits.empty());
    Run(1.0);
    ASSERT_EQ(exits.size(), 2u);
    // The tolerance is far below a frame: a leave reported one frame of 1/60 s late, about 0.017
    // s, would fail.
    EXPECT_NEAR(exits[0], t0 + 0.5, 1e-3);
    EXPECT_NEAR(exits[1], t0 + 1.0, 1e-3);
}

TEST_F(AnimatorTest, SpeedParameterScalesStateTime) {
    anim->SetFloat("Speed", 0.5f);  // ComboB runs at half speed: 0.5 s of state is 1 s of game time
    anim->SetTrigger("Combo");
    // ComboA takes its normal 0.5 s and ComboB 0.5 / 0.5 = 1 s, so the combo ends at 1.5 s. 1.4 s
    // is just before that, and the 0.2 s added next go just past it.
    Run(1.4);
    EXPECT_EQ(anim->CurrentStateName(), "ComboB");
    Run(0.2);
    EXPECT_EQ(anim->CurrentStateName(), "Idle");
    anim->SetFloat("Speed", 0);
    anim->SetTrigger("Combo");
    // ComboA does not follow the parameter, so it still ends after 0.5 s; ComboB is entered and
    // then never reaches its own end.
    Run(0.6);
    EXPECT_EQ(anim->CurrentStateName(), "ComboB");  // stands still; transitions would still be taken
    anim->SetTrigger("Idle");
    fx.Frames(1);
    EXPECT_EQ(anim->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, DestroyingTheActorFromAnExitCallbackIsSafe) {
    // The callback runs while the animator is between two states, having left ComboA and not yet
    // entered ComboB. The animator must notice there that its object is gone and drop the rest of
    // the step. From then on the fixture's pointers must not be used.
    anim->ForEachStateBehaviour<LeaveRecorder>([&](LeaveRecorder& b) { b.m_OnExit = [this] { actor->Destroy(); }; });
    anim->SetTrigger("Combo");
    Run(1.5);
    EXPECT_EQ(LeaveRecorder::Visits(), (Visits{"enter:a", "exit:a"}));  // gone before ComboB was entered
    // The trace is checked as well as the recorder, since a state change could be traced without
    // its behaviours being called.
    EXPECT_EQ(fx.trace.Count("state", {{"name", "ComboB"}}), 0u);
}

TEST_F(AnimatorTest, DestroyingOrDisablingLeavesNoState) {
    anim->SetTrigger("Rescue");
    Run(0.2);
    anim->SetEnabled(false);
    // 2 s is far more than the 0.8 s Rescue had left. Disabling stops the state where it stands:
    // nothing is left, so a completion callback armed on it does not run.
    Run(2);
    EXPECT_EQ(LeaveRecorder::Visits(), (Visits{"enter:rescue"}));
    EXPECT_EQ(anim->CurrentStateName(), "Rescue");
    actor->Destroy();
    // A few frames after the call, so that an exit reported late would also be seen. Destroying an
    // actor in the middle of a state is not a leave either.
    Run(0.1);
    EXPECT_EQ(LeaveRecorder::Visits(), (Visits{"enter:rescue"}));
}

// ---- animation events ----------------------------------------------------------------------------

TEST_F(AnimatorTest, EventsFireAtTheirTimeInGameTime) {
    // Run() takes unscaled seconds, so each length is divided by the scale to cover the same game
    // time: at scale 0.5, 0.45 / 0.5 = 0.9 s of running is 0.45 s of the state.
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        // The same actor serves both rounds, so the calls of the first must go before `calls[0]`
        // and the counts can speak for the second.
        receiver->calls.clear();
        fx.E().SetTimeScale(scale);
        const double t0 = Time::GameTime();
        anim->SetTrigger("Rescue");
        fx.Run(0.45 / scale);
        EXPECT_EQ(receiver->Count("catch"), 0u);
        // Now at 0.55 s of state time, just past the event at 0.5 s.
        fx.Run(0.1 / scale);
        ASSERT_EQ(receiver->Count("catch"), 1u);
        // Half a second of game time after the trigger at either scale, so whoever receives the
        // event can compare its time with other game times.
        EXPECT_NEAR(receiver->calls[0].second, t0 + 0.5, 1e-3);
        // Reaches 1.55 s. Rescue ended at 1.0 s, so a repeated event would have been counted by
        // now, and the animator is back in Idle for the next round.
        fx.Run(1.0 / scale);
        EXPECT_EQ(receiver->Count("catch"), 1u);
    }
}

TEST_F(AnimatorTest, LoopingStatesDeliverTheirEventsEveryLoop) {
    anim->SetBool("Walk", true);
    // The events fall at 0.25, 0.75, 1.25 and 1.75 s, which makes four; the fifth would come at
    // 2.25 s.
    Run(2.0);  // loops of 0.5 s, event at 0.25 of each
    EXPECT_EQ(receiver->Count("step"), 4u);
    // Walk is left within a frame, before that fifth event, and another second in Idle must add
    // none.
    anim->SetBool("Walk", false);
    Run(1.0);
    EXPECT_EQ(receiver->Count("step"), 4u);
}

TEST_F(AnimatorTest, NoEventsWhileDisabledOrHidden) {
    for (bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "hidden" : "disabled");
        receiver->calls.clear();
        anim->SetTrigger("Rescue");
        Run(0.2);
        // Two different ways to stop: hiding turns off the whole object, disabling just the
        // animator component. Both must hold the state in the same way.
        if (hide) actor->SetActive(false);
        else anim->SetEnabled(false);
        const float frozenAt = anim->CurrentStateTime();
        // Frozen at about 0.2 s, the event at 0.5 s must not come, although a full second goes by.
        Run(1.0);
        EXPECT_EQ(receiver->Count("catch"), 0u);
        EXPECT_FLOAT_EQ(anim->CurrentStateTime(), frozenAt);
        if (hide) actor->SetActive(true);
        else anim->SetEnabled(true);
        // 0.2 + 0.35 = 0.55 s of state time, just past the event. Had the animator restarted
        // Rescue instead, it would stand at 0.35 s and the count would be 0.
        Run(0.35);  // it carries on where it stood
        EXPECT_EQ(receiver->Count("catch"), 1u);
        // Takes Rescue past its end at 1 s, so that the second round also starts from Idle.
        Run(1.0);
    }
}

TEST_F(AnimatorTest, EventsReachOnlyEnabledBehavioursOnTheAnimatorsOwnObject) {
    // The hand is a child with a receiver of the same type, so a delivery that searched down the
    // hierarchy would be counted here.
    auto* handReceiver = actor->FindChild("Hand")->Get<EventReceiver>();
    anim->SetTrigger("Rescue");
    Run(1.0);
    EXPECT_EQ(receiver->Count("catch"), 1u);
    EXPECT_EQ(handReceiver->Count("catch"), 0u);
    // The animator itself stays enabled and plays Rescue again past 0.5 s; the count staying at 1
    // shows that the receiver's own switch decides.
    receiver->SetEnabled(false);
    anim->SetTrigger("Rescue");
    Run(1.0);
    EXPECT_EQ(receiver->Count("catch"), 1u);
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesTheAnimator) {
    anim->SetBool("Walk", true);
    fx.Frames(10);
    const float at = anim->CurrentStateTime();
    fx.E().SetTimeScale(0);
    // With time standing still the animator is still enabled, so it accepts the trigger and keeps
    // it waiting. That differs from a disabled animator, which drops triggers.
    anim->SetTrigger("Rescue");
    Run(3);
    EXPECT_EQ(anim->CurrentStateName(), "Walk");
    EXPECT_FLOAT_EQ(anim->CurrentStateTime(), at);
    EXPECT_TRUE(anim->IsTriggerSet("Rescue"));
    // The trigger set while frozen is taken in the first frame in which time moves again.
    fx.E().SetTimeScale(1);
    fx.Frames(1);
    EXPECT_EQ(anim->CurrentStateName(), "Rescue");
}

// ---- triggers and booleans -----------------------------------------------------------------------

TEST_F(AnimatorTest, ATriggerStaysSetUntilATransitionConsumesIt) {
    anim->SetBool("Walk", true);
    fx.Frames(1);
    ASSERT_EQ(anim->CurrentStateName(), "Walk");
    anim->SetTrigger("Combo");  // only Idle has a transition on it
    // A full second in Walk without a match must not wear the trigger out.
    Run(1);
    EXPECT_EQ(anim->CurrentStateName(), "Walk");
    EXPECT_TRUE(anim->IsTriggerSet("Combo"));
    anim->SetBool("Walk", false);
    // Two frames are needed, one change of state in each: the boolean brings Walk back to Idle,
    // and from there the next frame takes the trigger that has been waiting.
    fx.Frames(1);
    EXPECT_EQ(anim->CurrentStateName(), "Idle");
    fx.Frames(1);
    EXPECT_EQ(anim->CurrentStateName(), "ComboA");
    EXPECT_FALSE(anim->IsTriggerSet("Combo"));
}

TEST_F(AnimatorTest, ATriggerIsTakenOnceHoweverOftenItWasSet) {
    anim->SetTrigger("Rescue");
    // A trigger is a flag and not a counter, so the second call adds no second visit. The trace
    // still notes both calls, hence the 2 at the end.
    anim->SetTrigger("Rescue");
    fx.Frames(1);
    EXPECT_FALSE(anim->IsTriggerSet("Rescue"));
    Run(2);
    EXPECT_EQ(LeaveRecorder::Visits(), (Visits{"enter:rescue", "exit:rescue"}));
    EXPECT_EQ(fx.trace.Count("trigger", {{"object", "Zavo"}, {"name", "Rescue"}}), 2u);
}

TEST_F(AnimatorTest, ResetTriggerDropsAWaitingTrigger) {
    anim->SetBool("Walk", true);
    fx.Frames(1);
    anim->SetTrigger("Combo");
    // Gives the animator a frame in which it could have taken the trigger. It is in Walk, where
    // nothing uses "Combo", so there is still something to reset.
    fx.Frames(1);
    ASSERT_TRUE(anim->IsTriggerSet("Combo"));
    anim->ResetTrigger("Combo");
    anim->SetBool("Walk", false);
    // Idle does have a transition on "Combo". A trigger that survived the reset would lead to
    // ComboA within this time and leave "enter:a" in the visits.
    Run(0.5);
    EXPECT_EQ(anim->CurrentStateName(), "Idle");
    EXPECT_TRUE(LeaveRecorder::Visits().empty());
}

TEST_F(AnimatorTest, ADisabledAnimatorTakesNoTriggersButKeepsBooleans) {
    for (bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "hidden" : "disabled");
        fx.trace.Clear();
        if (hide) actor->SetActive(false);
        else anim->SetEnabled(false);
        // A trigger is a passing request and is lost while the animator is off; a boolean is a
        // standing condition and is kept, so the animator goes to Walk, not Rescue, once it is
        // back.
        anim->SetTrigger("Rescue");
        anim->SetBool("Walk", true);
        EXPECT_FALSE(anim->IsTriggerSet("Rescue"));
        EXPECT_TRUE(anim->GetBool("Walk"));
        if (hide) actor->SetActive(true);
        else anim->SetEnabled(true);
        fx.Frames(2);
        EXPECT_EQ(anim->CurrentStateName(), "Walk");
        // A dropped trigger leaves no trace entry, so the trace does not claim a trigger that had
        // no effect.
        EXPECT_EQ(fx.trace.Count("trigger"), 0u);
        // Back to Idle with the boolean false, so that the second round starts like the first.
        anim->SetBool("Walk", false);
        fx.Frames(1);
    }
}

TEST_F(AnimatorTest, TracesTriggersBooleanChangesAndStates) {
    fx.trace.Clear();
    anim->SetBool("Walk", true);
    anim->SetBool("Walk", true);  // no change, no event
    fx.Frames(1);
    anim->SetBool("Walk", false);
    fx.Frames(1);
    anim->SetTrigger("Rescue");
    fx.Frames(1);
    std::vector<std::string> seen;
    // Other kinds of event may sit between these, so just three kinds are kept, in their order.
    // The order is part of the check: each parameter change stands before the state it leads to.
    for (auto& e : fx.trace.Events()) {
        const std::string ev = e["event"];
        if (ev == "bool") seen.push_back("bool " + e["name"].get<std::string>() + "=" + e["value"].dump());
        if (ev == "trigger") seen.push_back("trigger " + e["name"].get<std::string>());
        if (ev == "state") seen.push_back("state " + e["name"].get<std::string>());
        if (ev == "bool" || ev == "trigger" || ev == "state") {
            EXPECT_EQ(e["object"], "Zavo");
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"bool Walk=true", "state Walk", "bool Walk=false", "state Idle",
                                              "trigger Rescue", "state Rescue"}));
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersAreLoggedOnceAndIgnored) {
    struct Case {
        const char* what;
        std::function<void(Animator&)> call;
        const char* logged;
    };
    // The cases share one animator, and a name is reported once per animator. Each case therefore
    // uses a name of its own; a name used twice would find its error already spent.
    const Case cases[] = {
        {"unknown trigger", [](Animator& a) { a.SetTrigger("Jump"); }, "no trigger \"Jump\""},
        {"unknown boolean", [](Animator& a) { a.SetBool("Run", true); }, "no boolean \"Run\""},
        {"unknown boolean read", [](Animator& a) { EXPECT_FALSE(a.GetBool("Swim")); }, "no boolean \"Swim\""},
        {"unknown float", [](Animator& a) { a.SetFloat("Depth", 2); }, "no float \"Depth\""},
        {"boolean fired as a trigger", [](Animator& a) { a.SetTrigger("Walk"); },
         "\"Walk\" is a boolean, not a trigger"},
        {"trigger set as a boolean", [](Animator& a) { a.SetBool("Rescue", true); },
         "\"Rescue\" is a trigger, not a boolean"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.call(*anim);
        // Scripts may repeat a wrong name each frame; the second call must not write a second
        // line.
        c.call(*anim);
        EXPECT_EQ(ErrorsMentioning(c.logged), 1u);
        // The same entry must also say which object and which controller it concerns, or the
        // message would be of little use in a scene with several actors.
        EXPECT_EQ(ErrorsMentioning(std::string("animator on Zavo (animation/Hero): ") + c.logged), 1u);
    }
    fx.Frames(2);
    EXPECT_EQ(anim->CurrentStateName(), "Idle");
    EXPECT_FALSE(anim->HasParameter("Jump"));
    EXPECT_TRUE(anim->HasParameter("Walk"));
}

// ---- loading -------------------------------------------------------------------------------------

TEST_F(AnimatorTest, ControllersAreParsedOnceAndShared) {
    // An object made in code, without a template: the controller is set by hand before the first
    // frame.
    auto* other = SceneObject::Create("Dog")->Add<Animator>();
    other->SetController("animation/Hero");
    // The two pointers are equal, so the parsed file is shared and must not be changed through
    // either animator. What differs per animator is its state and its behaviours.
    EXPECT_EQ(other->Controller(), anim->Controller());
    EXPECT_EQ(other->CurrentStateName(), "Idle");
    int count = 0;
    other->ForEachStateBehaviour<LeaveRecorder>([&](LeaveRecorder&) { ++count; });
    EXPECT_EQ(count, 3);
    // Each animator has its own state behaviours: arming one actor's leaves the other's alone.
    int runs = 0;
    // Arms the dog's recorders alone. The rescue that follows is played by the other actor, so a
    // count above 0 would mean that the behaviours are shared along with the controller.
    other->ForEachStateBehaviour<LeaveRecorder>([&](LeaveRecorder& b) { b.m_OnExit = [&] { ++runs; }; });
    anim->SetTrigger("Rescue");
    Run(1.5);
    EXPECT_EQ(runs, 0);
    // The dog's controller was set after the component was added, so starting it must not complain
    // about a missing one.
    fx.Frames(1);
    EXPECT_EQ(ErrorsMentioning("no controller"), 0u);
}

TEST_F(AnimatorTest, CheckersSeeParametersAndErrorsOfAFile) {
    EXPECT_TRUE(ValidateController("animation/Hero").empty());
    std::vector<std::string> names;
    for (auto& p : ControllerParameters("animation/Hero")) names.push_back(p.name + ":" + ParameterKindName(p.kind));
    // Sorted so that the test does not depend on the order in which the file declares them.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Combo:trigger", "Idle:trigger", "Rescue:trigger", "Speed:float",
                                               "Walk:boolean"}));
    // Asking for the parameters of a missing file gives an empty list; the reason has to be asked
    // for separately, through ValidateController.
    EXPECT_TRUE(ControllerParameters("animation/Missing").empty());
    auto errors = ValidateController("animation/Missing");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToString(), "assets/animation/Missing.json: /: missing file");
}

namespace {

// Starts with an empty asset folder for each test. The folder is declared before the engine, so it
// is destroyed after it and still exists while the engine shuts down.
struct BadControllerTest : ::testing::Test {
    zqtest::TempDir assets;
    std::unique_ptr<zqtest::EngineFixture> fx;
    void SetUp() override { fx = std::make_unique<zqtest::EngineFixture>(assets.Path()); }
};

}  // namespace

TEST_F(BadControllerTest, ErrorsNameTheFileAndTheJsonPathAndTheAnimatorStaysInert) {
    // A controller file with one fault, the JSON path at which it must be reported, and a part of
    // the message. The path counts list entries from 0, so /states/1/name is the name of the
    // second state.
    struct Case {
        const char* json;
        const char* path;
        const char* message;
    };
    // A good state to build bad files around.
    const Case cases[] = {
        {R"({"states": [ {"name": "Idle", "length": 1} )", "", "malformed JSON"},
        {R"({"stats": []})", "/stats", "unknown key \"stats\""},
        {R"({"states": []})", "/states", "non-empty list of states"},
        {R"({"states": [ {"name": "Idle"} ]})", "/states/0", "needs a \"length\""},
        {R"({"states": [ {"name": "Idle", "length": 1, "next": "Nowhere"} ]})", "/states/0/next",
         "unknown state \"Nowhere\""},
        {R"({"states": [ {"name": "Idle", "length": 1, "loop": true, "next": "Idle"} ]})", "/states/0/next",
         "cannot have a \"next\""},
        {R"({"states": [ {"name": "Idle", "length": 1}, {"name": "Idle", "length": 2} ]})", "/states/1/name",
         "declared twice"},
        {R"({"states": [ {"name": "Idle", "length": 1, "events": [ {"time": 2, "call": "catch"} ]} ]})",
         "/states/0/events", "outside the state's length"},
        {R"({"states": [ {"name": "Idle", "length": 1, "speedParameter": "Speed"} ]})", "/states/0/speedParameter",
         "unknown float \"Speed\""},
        {R"({"states": [ {"name": "Idle", "length": 1, "behaviours": [ {"type": "NoSuchBridge"} ]} ]})",
         "/states/0/behaviours/0/type", "unknown state behaviour type \"NoSuchBridge\""},
        {R"({"states": [ {"name": "Idle", "length": 1, "behaviours": [ {"type": "LeaveRecorder", "m_Nope": 1} ]} ]})",
         "/states/0/behaviours/0/m_Nope", "unknown field \"m_Nope\" of LeaveRecorder"},
        {R"({"states": [ {"name": "Idle", "length": 1, "behaviours": [ {"type": "LeaveRecorder", "m_Weight": "heavy"} ]} ]})",
         "/states/0/behaviours/0/m_Weight", "expected an integer"},
        {R"({"states": [ {"name": "Idle", "length": 1} ], "transitions": [ {"from": "*", "to": "Jump", "trigger": "Go"} ],
             "parameters": {"triggers": ["Go"]}})",
         "/transitions/0/to", "unknown state \"Jump\""},
        {R"({"states": [ {"name": "Idle", "length": 1} ], "transitions": [ {"from": ["Idle", "Run"], "to": "Idle", "trigger": "Go"} ],
             "parameters": {"triggers": ["Go"]}})",
         "/transitions/0/from/1", "unknown state \"Run\""},
        {R"({"states": [ {"name": "Idle", "length": 1} ], "transitions": [ {"from": "*", "to": "Idle", "trigger": "Jump"} ]})",
         "/transitions/0/trigger", "unknown trigger \"Jump\""},
        {R"({"parameters": {"booleans": {"Walk": false}}, "states": [ {"name": "Idle", "length": 1} ],
             "transitions": [ {"from": "*", "to": "Idle", "trigger": "Walk"} ]})",
         "/transitions/0/trigger", "\"Walk\" is a boolean, not a trigger"},
        {R"({"states": [ {"name": "Idle", "length": 1} ], "transitions": [ {"from": "Idle", "to": "Idle", "when": {"Run": true}} ]})",
         "/transitions/0/when/Run", "unknown boolean \"Run\""},
        {R"({"states": [ {"name": "Idle", "length": 1} ], "transitions": [ {"from": "Idle", "to": "Idle"} ]})",
         "/transitions/0", "needs a \"trigger\" or a \"when\""},
        {R"({"parameters": {"triggers": ["Go", "Go"]}, "states": [ {"name": "Idle", "length": 1} ]})",
         "/parameters/triggers/1", "declared twice"},
        {R"({"parameters": {"booleans": {"Walk": false}}, "states": [ {"name": "Walk", "length": 1, "loop": true} ],
             "transitions": [ {"from": "Walk", "to": "Walk", "when": {"Walk": true}} ]})",
         "/transitions/0/to", "would restart it every frame"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A new name per case, as controllers are cached by name: under one shared name the second
        // case could be given the answer of the first.
        const std::string name = "Animators/Bad" + std::to_string(n++);
        zqtest::WriteFile(assets.Path() / (name + ".json"), c.json);
        const auto errors = ValidateController(name);
        bool found = false;
        // A file may have more than one error. Each must name this file, but one that matches both
        // path and message is enough.
        for (auto& e : errors) {
            EXPECT_EQ(e.file, "assets/" + name + ".json");
            found = found || (e.path == c.path && e.message.find(c.message) != std::string::npos);
        }
        EXPECT_TRUE(found) << (errors.empty() ? std::string("no error") : errors[0].ToString());

        // The error count below has to start at zero for this case.
        fx->trace.Clear();
        SceneObject* obj = SceneObject::Create("Broken");
        Animator* a = obj->Add<Animator>();
        a->SetController(name);
        // An animator whose controller was refused ignores these calls without a word. Otherwise a
        // single broken file would add an error for each parameter that scripts set, and the count
        // of 1 below would fail.
        a->SetTrigger("Go");
        a->SetBool("Walk", true);
        fx->Frames(2);
        EXPECT_FALSE(a->IsReady());
        EXPECT_EQ(a->CurrentStateName(), "");
        auto logs = fx->trace.Find("log", {{"level", "error"}});
        ASSERT_EQ(logs.size(), 1u);
        // The one entry gives the file and the path in the same form as the checker; an error
        // about the file as a whole is shown at "/".
        EXPECT_NE(logs[0]["text"].get<std::string>().find("assets/" + name + ".json: " + (*c.path ? c.path : "/")),
                  std::string::npos)
            << logs[0]["text"];
        obj->Destroy();
    }
}

TEST_F(BadControllerTest, AnAnimatorWithoutControllerSaysSoWhenItStarts) {
    SceneObject* obj = SceneObject::Create("Mute");
    obj->Add<Animator>();
    // The complaint comes when the animator starts and not when it is added, since code may set
    // the controller between the two.
    fx->Frames(1);
    auto logs = fx->trace.Find("log", {{"level", "error"}});
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]["text"], "the animator on Mute has no controller (field m_Controller)");
}

TEST_F(BadControllerTest, AnEventNobodyReceivesIsReportedWhenTheAnimatorStarts) {
    zqtest::WriteFile(assets.Path() / "Animators/Door.json",
                      R"({"states": [ {"name": "Open", "length": 1, "events": [ {"time": 0.5, "call": "creak"} ]} ]})");
    SceneObject* obj = SceneObject::Create("Door");
    obj->Add<Animator>()->SetController("Animators/Door");
    // 1.2 s takes in the event at 0.5 s and the state's end at 1 s. The single entry expected
    // below is the one from the start; the delivery itself adds none.
    fx->Run(1.2);  // delivering it to nobody is harmless
    auto logs = fx->trace.Find("log", {{"level", "error"}});
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0]["text"].get<std::string>().find("no behaviour on the object receives the event \"creak\""),
              std::string::npos);
}

// ---- extended set-ups ----------------------------------------------------------------------------

namespace {

// The shared set-up of an actor kind, and a level's extension of it.
const char* kBase = R"({
  "parameters": { "triggers": ["Rescue", "Wave"], "booleans": { "Walk": false, "Sad": false } },
  "states": [
    { "name": "Idle", "length": 1, "loop": true },
    { "name": "Walk", "length": 0.5, "loop": true },
    { "name": "Rescue", "length": 1, "next": "Idle", "events": [ { "time": 0.5, "call": "catch" } ] },
    { "name": "Wave", "length": 0.5, "next": "Idle" }
  ],
  "transitions": [
    { "from": "*", "to": "Rescue", "trigger": "Rescue" },
    { "from": ["Walk", "Idle"], "to": "Wave", "trigger": "Wave" },
    { "from": "Idle", "to": "Walk", "when": { "Walk": true } },
    { "from": "Walk", "to": "Idle", "when": { "Walk": false } }
  ]
})";

// Meant to be laid over the set-up above: Rescue is named again and so replaced as a whole, Lasso
// is new, and "Sad" gets another starting value. Its first transition matches the base's on
// "Wave", as both have the same trigger and leave the same two states, so it replaces that one.
const char* kExtension = R"({
  "base": "Animators/Hero",
  "parameters": { "triggers": ["Lasso"], "booleans": { "Sad": true } },
  "states": [
    { "name": "Rescue", "length": 2, "next": "Walk" },
    { "name": "Lasso", "length": 0.5, "next": "Idle" }
  ],
  "transitions": [
    { "from": ["Idle", "Walk"], "to": "Lasso", "trigger": "Wave" },
    { "from": "Idle", "to": "Lasso", "trigger": "Lasso" }
  ]
})";

// Names in the controller's own order, which matters because the first state is the entry unless
// the file names another.
std::vector<std::string> StateNames(const AnimatorController& c) {
    std::vector<std::string> out;
    for (auto& s : c.States()) out.push_back(s.name);
    return out;
}

}  // namespace

TEST_F(BadControllerTest, AnExtensionReplacesAndAddsByNameOverItsBase) {
    zqtest::WriteFile(assets.Path() / "Animators/Hero.json", kBase);
    zqtest::WriteFile(assets.Path() / "Animators/Level_2/Hero.json", kExtension);
    const auto& r = AnimationSystem::Get().Controllers().Load("Animators/Level_2/Hero");
    ASSERT_TRUE(r) << r.ErrorText();
    const AnimatorController& c = *r.value;
    EXPECT_EQ(c.File(), "assets/Animators/Level_2/Hero.json");
    // A replaced state keeps its place (the first state is still where the animator starts); its
    // events went with the base's state.
    EXPECT_EQ(StateNames(c), (std::vector<std::string>{"Idle", "Walk", "Rescue", "Wave", "Lasso"}));
    const auto& rescue = c.States()[c.FindState("Rescue")];
    EXPECT_FLOAT_EQ(rescue.length, 2);
    // A state refers to the next one by index, so the reference has to be worked out after the
    // merge: Walk is the base's, though the state that leads to it is the extension's.
    EXPECT_EQ(rescue.next, c.FindState("Walk"));
    EXPECT_TRUE(rescue.events.empty());
    // Parameters merge by name: the extension's starting value holds.
    EXPECT_EQ(c.Parameters().size(), 5u);
    // Starting values are kept as numbers for each kind of parameter, so a boolean that is true
    // reads 1. The base has false here.
    EXPECT_FLOAT_EQ(c.Parameters()[c.FindParameter("Sad")].defaultValue, 1);
    // The wave leaving Idle or Walk (in whatever order written) now throws the lasso, in the
    // base's place in the order; the new transition comes after the base's.
    ASSERT_EQ(c.Transitions().size(), 5u);
    // Five transitions are the base's four, with the second replaced, and one new at the end.
    // Order matters where several hold at once, so a replacement must not move to the back.
    EXPECT_EQ(c.Transitions()[1].to, c.FindState("Lasso"));
    EXPECT_EQ(c.Transitions()[4].trigger, c.FindParameter("Lasso"));

    SceneObject* obj = SceneObject::Create("Hero");
    Animator* a = obj->Add<Animator>();
    a->SetController("Animators/Level_2/Hero");
    fx->Frames(1);
    a->SetTrigger("Wave");
    fx->Frames(1);
    EXPECT_EQ(a->CurrentStateName(), "Lasso");
    a->SetTrigger("Rescue");
    // Cleared after the trigger is set but before a frame runs, so the list below starts with the
    // entry into Rescue and leaves out the Lasso before it.
    fx->trace.Clear();
    fx->Run(2.1);  // the longer rescue ends in a walk, which the base's transition ends at once
    std::vector<std::string> visits;
    for (auto& e : fx->trace.Find("state", {{"object", "Hero"}})) visits.push_back(e["name"].get<std::string>());
    EXPECT_EQ(visits, (std::vector<std::string>{"Rescue", "Walk", "Idle"}));
    // The base itself is untouched by what extends it.
    const auto& base = AnimationSystem::Get().Controllers().Load("Animators/Hero");
    // An extension that changed the parsed base in place would show here as five states, or as a
    // rescue of 2 s.
    ASSERT_TRUE(base);
    EXPECT_EQ(base.value->States().size(), 4u);
    EXPECT_FLOAT_EQ(base.value->States()[2].length, 1);
}

TEST_F(BadControllerTest, AnExtensionMayStartElsewhereAndRetypeAParameter) {
    zqtest::WriteFile(assets.Path() / "Animators/Hero.json", kBase);
    // "Sad" becomes a trigger: the base's transitions on the boolean go with it; "Wave" a boolean.
    zqtest::WriteFile(assets.Path() / "Animators/Level_8/Hero.json", R"({
      "base": "Animators/Hero", "entry": "Sulk",
      "parameters": { "triggers": ["Sad"], "booleans": { "Wave": false } },
      "states": [ { "name": "Sulk", "length": 1, "loop": true } ],
      "transitions": [ { "from": "*", "to": "Sulk", "trigger": "Sad" },
                       { "from": "Idle", "to": "Wave", "when": { "Wave": true } } ]
    })");
    // The counterpart: this file names "Sad" in a new transition without declaring it, so the
    // base's boolean must still be known while the extension is read.
    zqtest::WriteFile(assets.Path() / "Animators/Hero_Sad.json", R"({
      "base": "Animators/Hero",
      "states": [ { "name": "Sulk", "length": 1, "loop": true } ],
      "transitions": [ { "from": "Idle", "to": "Sulk", "when": { "Sad": true } } ]
    })");
    const auto& r = AnimationSystem::Get().Controllers().Load("Animators/Level_8/Hero");
    ASSERT_TRUE(r) << r.ErrorText();
    // Three kept and two new make five.
    EXPECT_EQ(r.value->Transitions().size(), 5u);  // the base's wave on a trigger is gone, its other three stay
    SceneObject* obj = SceneObject::Create("Hero");
    Animator* a = obj->Add<Animator>();
    a->SetController("Animators/Level_8/Hero");
    fx->Frames(1);
    // Sulk comes last in the merged list, so the animator is in it because of "entry" and not
    // because of the order.
    EXPECT_EQ(a->CurrentStateName(), "Sulk");
    a->SetTrigger("Rescue");
    // The base's Rescue lasts 1 s and leads to Idle, not back to the entry state.
    fx->Run(1.1);
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    // States and parameters have separate names: this sets the boolean "Wave", whose transition
    // leads to the state "Wave".
    a->SetBool("Wave", true);
    fx->Frames(1);
    EXPECT_EQ(a->CurrentStateName(), "Wave");
    // A boolean kept a boolean keeps its transitions.
    EXPECT_TRUE(ValidateController("Animators/Hero_Sad").empty());
}

namespace {

// Everything a controller says, or the errors that refused it, as one text to compare.
std::string Describe(const DataCache<AnimatorController>::Result& r) {
    // A refusal counts as an answer as well: two loads agree if they are refused with the same
    // text. There is no controller to read in that case, so it has to return here.
    if (!r) return "refused: " + r.ErrorText();
    const AnimatorController& c = *r.value;
    std::string out = "entry " + std::to_string(c.Entry()) + "\n";
    for (auto& p : c.Parameters())
        out += "parameter " + p.name + " " + ParameterKindName(p.kind) + " " + std::to_string(p.defaultValue) + "\n";
    // References to states, parameters and transitions are written as indices, so two controllers
    // that differ in order alone also give different texts. A new field of a state must be added
    // here, or the comparison cannot see it.
    for (auto& s : c.States()) {
        out += "state " + s.name + " " + std::to_string(s.length) + (s.loop ? " loop" : "") +
               (s.playsThrough ? " through" : "") + " next " + std::to_string(s.next) + " speed " +
               std::to_string(s.speed) + " x " + std::to_string(s.speedParameter) + " events";
        for (auto& e : s.events) out += " " + e.call + "@" + std::to_string(e.time);
        out += " behaviours";
        for (auto& b : s.behaviours) out += " " + b.file + b.path + b.fields.dump();
        out += " motions " + std::to_string(s.motions.size()) + " props " + std::to_string(s.props) + " leaves by";
        for (uint32_t t : s.transitions) out += " " + std::to_string(t);
        out += " own";
        for (uint32_t t : s.own) out += " " + std::to_string(t);
        out += "\n";
    }
    // The transitions from any state are also looked up by parameter. Writing that index out
    // checks that it was built again for the merged file and not carried over from the base.
    for (size_t p = 0; p < c.Parameters().size(); ++p) {
        out += "any on " + std::to_string(p) + ":";
        for (uint32_t t : c.AnyStateTransitionsOn(static_cast<int>(p))) out += " " + std::to_string(t);
        out += "\n";
    }
    for (auto& t : c.Transitions()) {
        out += "transition " + t.path + (t.fromAny ? " any" : "") + " to " + std::to_string(t.to) + " trigger " +
               std::to_string(t.trigger);
        for (auto& [param, want] : t.when) out += " when " + std::to_string(param) + "=" + std::to_string(want);
        out += "\n";
    }
    return out;
}

}  // namespace

// A session reads each base once and reuses what it made of its parts for the next file that
// extends it; every file still reads exactly as it does alone, also where an extension changes
// what a base's part refers to.
TEST_F(BadControllerTest, FilesSharingABaseReadAsTheyDoAlone) {
    zqtest::WriteFile(assets.Path() / "Animators/Hero.json", R"({
      "parameters": { "triggers": ["Rescue", "Wave"], "booleans": { "Walk": false }, "floats": { "Pace": 1 } },
      "states": [
        { "name": "Idle", "length": 1, "loop": true },
        { "name": "Walk", "length": 0.5, "loop": true, "speedParameter": "Pace" },
        { "name": "Rescue", "length": 1, "next": "Idle" },
        { "name": "Wave", "length": 0.5, "next": "Idle" }
      ],
      "transitions": [
        { "from": "*", "to": "Rescue", "trigger": "Rescue" },
        { "from": ["Walk", "Idle"], "to": "Wave", "trigger": "Wave" },
        { "from": "Idle", "to": "Walk", "when": { "Walk": true } },
        { "from": "Walk", "to": "Idle", "when": { "Walk": false } }
      ]
    })");
    zqtest::WriteFile(assets.Path() / "Animators/Level_2/Hero.json", kExtension);
    // The pace a boolean: the base's walk can no longer run at it.
    zqtest::WriteFile(assets.Path() / "Animators/Level_3/Hero.json",
                      R"({"base": "Animators/Hero", "parameters": { "booleans": { "Pace": false } }})");
    // The walk a trigger: the base's transitions on it go; the wave's state replaced.
    zqtest::WriteFile(assets.Path() / "Animators/Level_4/Hero.json", R"({
      "base": "Animators/Hero", "parameters": { "triggers": ["Walk"] },
      "states": [ { "name": "Wave", "length": 2, "next": "Walk" } ],
      "transitions": [ { "from": "Idle", "to": "Walk", "trigger": "Walk" } ]
    })");
    // An extension of an extension: what was made of Level_4, itself a merge, now serves as the
    // base.
    zqtest::WriteFile(assets.Path() / "Animators/Level_5/Hero.json", R"({"base": "Animators/Level_4/Hero"})");
    // The order matters: Level_2 comes first, so the base is first read on behalf of an extension.
    // Level_3, which is refused, stands in the middle and must not spoil the files after it, and
    // Level_2 is asked for again at the end.
    const std::vector<std::string> files = {"Animators/Level_2/Hero", "Animators/Hero",
                                            "Animators/Level_3/Hero", "Animators/Level_4/Hero",
                                            "Animators/Level_5/Hero", "Animators/Level_2/Hero"};
    auto& cache = AnimationSystem::Get().Controllers();
    std::vector<std::string> inSession;
    // Turned into text at once, because the cache is cleared below and what it handed out must not
    // be used after that.
    for (auto& f : files) inSession.push_back(Describe(cache.Load(f)));
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i]);
        // An empty cache makes this load read the file and its bases from the start, which is what
        // alone means here.
        cache.Clear();
        EXPECT_EQ(inSession[i], Describe(cache.Load(files[i])));
    }
    cache.Clear();
    const auto& slow = cache.Load("Animators/Level_3/Hero");
    ASSERT_FALSE(slow);
    // Walk is the second state of the base, hence /states/1. The error is placed where "Pace" is
    // used as a speed, in the base, although it is the extension that made it a boolean.
    EXPECT_NE(slow.ErrorText().find("assets/Animators/Hero.json: /states/1/speedParameter: \"Pace\" is a boolean"),
              std::string::npos)
        << slow.ErrorText();
}

// The game's own set-ups, read in one session in two orders (every base first, and each file
// right after another that extends the same base), read exactly as each does alone.
TEST(ControllerSessionTest, TheGamesSetUpsReadInOneSessionAsAlone) {
    const std::filesystem::path assets = ZQ_ASSETS_DIR;
    std::vector<std::string> files;
    for (auto& e : std::filesystem::recursive_directory_iterator(assets / "Animators"))
        if (e.path().extension() == ".json")
            files.push_back(std::filesystem::relative(e.path(), assets).replace_extension().generic_string());
    std::sort(files.begin(), files.end());
    // With no files the loops below would compare nothing and pass, so a wrong folder has to fail
    // here.
    ASSERT_GT(files.size(), 20u);
    std::map<std::string, std::string> alone;
    for (auto& f : files) {
        // A cache for this one file, so nothing read for another can help or harm it.
        DataCache<AnimatorController> cache(assets);
        alone[f] = Describe(cache.Load(f));
    }
    // If the files were refused in the same way both times, the texts would still agree. This
    // makes sure that at least one real set-up was read; the search from position 0 backwards
    // tests just the start of the text.
    EXPECT_EQ(alone["Animators/Zavo"].rfind("refused", 0), std::string::npos) << alone["Animators/Zavo"];
    std::vector<std::string> basesFirst = files;
    // Files outside a Level_ folder move to the front, and both groups stay sorted. In the plain
    // order a path such as Animators/Level_2/... comes before Animators/Zavo, so there some
    // extensions are read ahead of their base.
    std::stable_partition(basesFirst.begin(), basesFirst.end(),
                          [](const std::string& f) { return f.find("/Level_") == std::string::npos; });
    for (const auto& order : {files, basesFirst}) {
        // One cache for a whole order, and a new one for the next, so the second order is not
        // answered from the first.
        DataCache<AnimatorController> cache(assets);
        for (auto& f : order) EXPECT_EQ(alone[f], Describe(cache.Load(f))) << f;
    }
}

TEST_F(BadControllerTest, AnExtensionsErrorsNameTheFileTheyAreIn) {
    zqtest::WriteFile(assets.Path() / "Animators/Hero.json", kBase);
    zqtest::WriteFile(assets.Path() / "Animators/Broken.json", R"({"states": [ {"name": "Idle"} ]})");
    // LoopA and LoopB each name the other as base. Starting from Ext the chain runs Ext, LoopA,
    // LoopB and then LoopA again, so the error belongs to LoopB, whose "base" closes the circle.
    zqtest::WriteFile(assets.Path() / "Animators/LoopA.json",
                      R"({"base": "Animators/LoopB", "states": [ {"name": "A", "length": 1} ]})");
    zqtest::WriteFile(assets.Path() / "Animators/LoopB.json", R"({"base": "Animators/LoopA"})");
    struct Case {
        const char* json;
        const char* file;  // where the error is reported
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        // A state the extension names that neither it nor the base defines.
        {R"({"base": "Animators/Hero", "transitions": [ {"from": "Idle", "to": "Jump", "trigger": "Wave"} ]})", "Ext",
         "/transitions/0/to", "unknown state \"Jump\""},
        {R"({"base": "Animators/Hero", "states": [ {"name": "Swim", "length": 1, "next": "Dive"} ]})", "Ext",
         "/states/0/next", "unknown state \"Dive\""},
        {R"({"base": "Animators/Hero", "transitions": [ {"from": "*", "to": "Idle", "trigger": "Jump"} ]})", "Ext",
         "/transitions/0/trigger", "unknown trigger \"Jump\""},
        {R"({"base": "Animators/Hero", "states": [ {"name": "Wave", "length": 1}, {"name": "Wave", "length": 2} ]})",
         "Ext", "/states/1/name", "declared twice"},
        {R"({"base": "Animators/Nowhere"})", "Ext", "/base",
         "cannot use the base \"Animators/Nowhere\": assets/Animators/Nowhere.json: /: missing file"},
        {R"({"base": 7})", "Ext", "/base", "expected a string"},
        {R"({"base": "Animators/Hero", "entry": "Sulk"})", "Ext", "/entry", "unknown state \"Sulk\""},
        {R"({"base": "Animators/Ext"})", "Ext", "/base", "leads back to assets/Animators/Ext.json"},
        {R"({"base": "Animators/LoopA"})", "LoopB", "/base", "leads back to assets/Animators/LoopA.json"},
        // A fault of the base shows where it is written.
        {R"({"base": "Animators/Broken", "states": [ {"name": "Run", "length": 1} ]})", "Broken", "/states/0",
         "needs a \"length\""},
        // A replaced state is judged as the extension wrote it.
        {R"({"base": "Animators/Hero", "states": [ {"name": "Wave", "length": -1} ]})", "Ext", "/states/0/length",
         "cannot be negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        zqtest::WriteFile(assets.Path() / "Animators/Ext.json", c.json);
        // The cases write to the same file, as one of them has to name itself as its base. Without
        // clearing, the cache would go on answering with the first case's result.
        AnimationSystem::Get().Controllers().Clear();
        const auto errors = ValidateController("Animators/Ext");
        bool found = false;
        for (auto& e : errors)
            found = found || (e.file == std::string("assets/Animators/") + c.file + ".json" && e.path == c.path &&
                              e.message.find(c.message) != std::string::npos);
        EXPECT_TRUE(found) << (errors.empty() ? std::string("no error") : ErrorText(errors));
    }
}

// A throw made while running: the run's boolean holds all along, and only a state that plays
// through is seen to its end before the run takes over again. Triggers still cut it short.
TEST_F(BadControllerTest, AOneShotThatPlaysThroughIsNotCutShortByABoolean) {
    zqtest::WriteFile(assets.Path() / "Animators/Runner.json", R"({
      "parameters": { "triggers": ["Throw", "Wave", "Idle"], "booleans": { "Run": false } },
      "states": [
        { "name": "Idle", "length": 1, "loop": true },
        { "name": "Run", "length": 0.5, "loop": true },
        { "name": "Throw", "length": 1, "next": "Idle", "playsThrough": true },
        { "name": "Wave", "length": 1, "next": "Idle" }
      ],
      "transitions": [
        { "from": "*", "to": "Throw", "trigger": "Throw" },
        { "from": "*", "to": "Wave", "trigger": "Wave" },
        { "from": "*", "to": "Idle", "trigger": "Idle" },
        { "from": "*", "to": "Run", "when": { "Run": true } },
        { "from": "Run", "to": "Idle", "when": { "Run": false } }
      ]
    })");
    // The trigger fired while the run's boolean is held, possibly a second one half a second
    // later, and the states entered from then on.
    struct Case {
        const char* what;
        const char* trigger;
        const char* thenTrigger;  // set 0.5 s in, or null
        std::vector<std::string> visits;
    };
    const Case cases[] = {
        {"a state that plays through ends before the run", "Throw", nullptr, {"Throw", "Idle", "Run"}},
        {"any other is cut short at once", "Wave", nullptr, {"Wave", "Run"}},
        {"a trigger still cuts it short", "Throw", "Idle", {"Throw", "Idle", "Run"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* obj = SceneObject::Create("Runner");
        Animator* a = obj->Add<Animator>();
        a->SetController("Animators/Runner");
        a->SetBool("Run", true);
        // The boolean is taken up within these two frames, which also start the animator; the
        // cases begin in Run.
        fx->Frames(2);
        ASSERT_EQ(a->CurrentStateName(), "Run");
        // Run has been entered already and must not open the list of visits.
        fx->trace.Clear();
        a->SetTrigger(c.trigger);
        fx->Run(0.5);
        if (c.thenTrigger) {
            a->SetTrigger(c.thenTrigger);
            fx->Frames(1);
            // The "Idle" trigger must win even in a state that plays through. The run's boolean
            // still holds, but it gets its turn in a later frame, so Idle can be seen here for one
            // frame.
            EXPECT_EQ(a->CurrentStateName(), "Idle") << "cut short half-way";
        }
        // Brings the total to at least 1.1 s, past the throw's 1 s: it ends, leads to Idle, and
        // the boolean takes over from there. The wave was left for Run long before.
        fx->Run(0.6);
        std::vector<std::string> visits;
        for (auto& e : fx->trace.Find("state", {{"object", "Runner"}})) visits.push_back(e["name"].get<std::string>());
        EXPECT_EQ(visits, c.visits);
        obj->Destroy();
        fx->Frames(1);
    }
    zqtest::WriteFile(assets.Path() / "Animators/Looping.json", R"({
      "states": [ { "name": "Idle", "length": 1, "loop": true, "playsThrough": true } ] })");
    // A looping state has no end to play through to, so the two settings together would let no
    // boolean out of it, and the file is refused.
    const auto errors = ValidateController("Animators/Looping");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].path, "/states/0/playsThrough");
}

// The animator looks at its transitions only after something they test changed. Each case ends
// in the state a look at every transition every frame would reach.
TEST_F(BadControllerTest, TransitionsAreTakenWhenWhatTheyTestChanges) {
    zqtest::WriteFile(assets.Path() / "Animators/Changes.json", R"({
      "parameters": { "triggers": ["Throw", "Jump"], "booleans": { "Run": false, "Duck": false, "Sit": false } },
      "states": [
        { "name": "Idle", "length": 1, "loop": true },
        { "name": "Run", "length": 0.5, "loop": true },
        { "name": "Throw", "length": 0.5, "playsThrough": true },
        { "name": "Jump", "length": 0.5, "next": "Idle" },
        { "name": "Duck", "length": 0.5, "loop": true }
      ],
      "transitions": [
        { "from": "*", "to": "Throw", "trigger": "Throw" },
        { "from": "Idle", "to": "Jump", "trigger": "Jump", "when": { "Sit": false } },
        { "from": "*", "to": "Run", "when": { "Run": true } },
        { "from": ["Idle", "Run"], "to": "Duck", "when": { "Duck": true, "Run": false } }
      ]
    })");
    // `play` gets a new animator standing in Idle and may make checks of its own on the way;
    // `state` is where it must stand at the end.
    struct Case {
        const char* what;
        std::function<void(Animator&, zqtest::EngineFixture&)> play;
        const char* state;
    };
    const Case cases[] = {
        {"a state that plays through and holds its end is left once it ends",
         [](Animator& a, zqtest::EngineFixture& fx) {
             a.SetTrigger("Throw");
             fx.Frames(1);
             // The last parameter change of this case. When the throw ends at 0.5 s nothing
             // changes any more, so the end of a state that plays through must itself make the
             // animator look again, or it would stay in Throw for good.
             a.SetBool("Run", true);  // while it plays through: not yet
             fx.Run(0.25);
             EXPECT_EQ(a.CurrentStateName(), "Throw");
             // A frame, then 0.25 and 0.3 s, make a little over 0.55 s, past the throw's 0.5 s.
             fx.Run(0.3);
         },
         "Run"},
        {"a boolean set and set back within a frame changes nothing",
         [](Animator& a, zqtest::EngineFixture& fx) {
             a.SetBool("Run", true);
             // Both calls fall between two frames, so at the next look the boolean is false again
             // and Run is never entered.
             a.SetBool("Run", false);
             fx.Frames(2);
         },
         "Idle"},
        {"a state's own transition waits for the boolean it also tests",
         [](Animator& a, zqtest::EngineFixture& fx) {
             a.SetBool("Sit", true);
             a.SetTrigger("Jump");
             // The trigger waits, unused, as "Sit" is true. In the last frame it is the boolean
             // that changes, not the trigger, and that must be enough to look at the transition
             // again.
             fx.Frames(3);
             EXPECT_EQ(a.CurrentStateName(), "Idle");
             a.SetBool("Sit", false);
             fx.Frames(1);
         },
         "Jump"},
        {"a condition of two booleans holds once the second one changes",
         [](Animator& a, zqtest::EngineFixture& fx) {
             a.SetBool("Run", true);
             a.SetBool("Duck", true);
             // Duck needs "Run" false, so Run is taken first. "Duck" was set frames before the
             // change that completes its condition, so the look must use present values and not
             // just the parameter that changed.
             fx.Frames(2);
             EXPECT_EQ(a.CurrentStateName(), "Run");
             a.SetBool("Run", false);
             fx.Frames(1);
         },
         "Duck"},
        {"more changes in a frame than there are parameters",
         [](Animator& a, zqtest::EngineFixture& fx) {
             // Five rounds of two booleans make ten changes, and the trigger an eleventh, against
             // five parameters, so a list of changes sized by the parameters would overflow. Both
             // booleans end true, as i = 4 is even, so Duck's condition holds too and Throw must
             // still be the state reached.
             for (int i = 0; i < 5; ++i) {
                 a.SetBool("Sit", i % 2 == 0);
                 a.SetBool("Duck", i % 2 == 0);
             }
             a.SetTrigger("Throw");
             fx.Frames(1);
         },
         "Throw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* obj = SceneObject::Create("Changer");
        Animator* a = obj->Add<Animator>();
        a->SetController("Animators/Changes");
        fx->Frames(1);
        ASSERT_EQ(a->CurrentStateName(), "Idle");
        c.play(*a, *fx);
        EXPECT_EQ(a->CurrentStateName(), c.state);
        // The next case makes its own object of the same name, so this one is removed and given a
        // frame to go.
        obj->Destroy();
        fx->Frames(1);
    }
}

// Scripts name the same parameters every frame; each answer is for the name as it reads now, in
// the controller the animator has now, and of the kind asked for.
TEST_F(BadControllerTest, AParameterNamedAgainIsLookedUpForWhatItNamesNow) {
    // The two files use the same names for opposite kinds: "Jump" is a trigger here and a boolean
    // that starts true in the second, "Duck" is the other way round, and "Wave" is missing from
    // the second.
    zqtest::WriteFile(assets.Path() / "Animators/First.json", R"({
      "parameters": { "triggers": ["Jump", "Wave"], "booleans": { "Duck": false } },
      "states": [ { "name": "Idle", "length": 1, "loop": true } ]
    })");
    zqtest::WriteFile(assets.Path() / "Animators/Second.json", R"({
      "parameters": { "booleans": { "Jump": true }, "triggers": ["Duck"] },
      "states": [ { "name": "Idle", "length": 1, "loop": true } ]
    })");
    auto errors = [&](const std::string& text) {
        size_t n = 0;
        for (auto& e : fx->trace.Find("log", {{"level", "error"}}))
            n += e["text"].get<std::string>().find(text) != std::string::npos;
        return n;
    };
    Animator* a = SceneObject::Create("Asker")->Add<Animator>();
    a->SetController("Animators/First");
    std::string name = "Jump";
    a->SetTrigger(name);
    EXPECT_TRUE(a->IsTriggerSet(name));
    name = "Wave";  // the same buffer and length, another parameter
    // "Jump" is set and "Wave" is not, so an answer remembered by the address and length of the
    // text, without comparing the letters, would wrongly be true.
    EXPECT_FALSE(a->IsTriggerSet(name));
    a->SetBool("Jump", true);  // a trigger, whatever was asked before
    EXPECT_EQ(errors("\"Jump\" is a trigger, not a boolean"), 1u);
    a->SetBool("Duck", true);
    EXPECT_TRUE(a->GetBool("Duck"));

    a->SetController("Animators/Second");
    // True is the second file's starting value: the trigger "Jump" set under the first controller
    // plays no part in it.
    EXPECT_TRUE(a->GetBool("Jump"));
    EXPECT_FALSE(a->IsTriggerSet("Jump"));  // (a name is reported once per animator: already)
    // "Duck" was set to true as a boolean before the switch. The value must not live on as a
    // trigger that is set.
    EXPECT_FALSE(a->IsTriggerSet("Duck"));
    a->SetTrigger("Duck");
    EXPECT_TRUE(a->IsTriggerSet("Duck"));
    // The trigger is set, but asked for as a boolean it reads false and is reported, so one kind
    // is never read as the other.
    EXPECT_FALSE(a->GetBool("Duck"));
    EXPECT_EQ(errors("\"Duck\" is a trigger, not a boolean"), 1u);
    // The name was known under the first controller. Its old place in the parameter list must not
    // be used with the second one, so it reads as unset and is reported as unknown.
    EXPECT_FALSE(a->IsTriggerSet("Wave"));
    EXPECT_EQ(errors("no trigger \"Wave\""), 1u);
}
