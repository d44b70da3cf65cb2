/*
 * Checks when a Routine, a coroutine owned by a Behaviour, starts, resumes and ends. StartRoutine
 * runs the body at once up to its first wait; after that it moves on only while the engine fixture
 * steps, by Frames for a count or Run for seconds. Script's routines write to a log, and its
 * contents after stepping show which waits have run out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/SceneObject.h"
#include "tests/support/TestSupport.h"

using namespace zq;

namespace {

struct Script : Behaviour {
    std::vector<std::string> log;
    Routine Waits(float seconds) {
        log.push_back("begin");
        co_await Wait(seconds);
        // Cut to four characters, so 1.016667 is logged as "1.01".
        log.push_back("after " + std::to_string(Time::GameTime()).substr(0, 4));
    }
    // Has no end of its own, and the counter it is given must outlive it.
    Routine EndOfFrameLoop(int* frames) {
        for (;;) {
            co_await EndOfFrame();
            ++*frames;
        }
    }
    Routine Inner() {
        log.push_back("inner");
        co_await Wait(0.5f);
        log.push_back("inner done");
    }
    Routine Outer() {
        co_await Inner();
        log.push_back("outer done");
    }
};

struct RoutineTest : ::testing::Test {
    // Declared before s because members are initialised in that order, and the object is created
    // in the fixture's engine.
    zqtest::EngineFixture fx;
    Script* s = SceneObject::Create("s")->Add<Script>();
};

}  // namespace

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWait) {
    s->StartRoutine(s->Waits(1));
    EXPECT_EQ(s->log, (std::vector<std::string>{"begin"}));
}

TEST(Routines, TimedWaitsCountScaledGameTime) {
    struct Case {
        float scale;
        double seconds;
        bool resumed;
    };
    // At scale 0.5 a wait of 1 needs 2 seconds of running, so 1.9 is too short and 2.1 enough; at
    // scale 0 it never runs out.
    for (Case c : {Case{1, 0.95, false}, Case{1, 1.05, true}, Case{0.5f, 1.9, false}, Case{0.5f, 2.1, true},
                   Case{0, 100, false}}) {
        zqtest::EngineFixture local;
        Script* t = SceneObject::Create("t")->Add<Script>();
        local.E().SetTimeScale(c.scale);
        t->StartRoutine(t->Waits(1));
        local.Run(c.seconds);
        EXPECT_EQ(t->log.size() == 2, c.resumed) << "scale " << c.scale << " after " << c.seconds;
    }
}

TEST_F(RoutineTest, EndOfFrameResumesOncePerFrame) {
    int frames = 0;
    s->StartRoutine(s->EndOfFrameLoop(&frames));
    fx.Frames(5);
    EXPECT_EQ(frames, 5);
}

TEST_F(RoutineTest, AwaitingAnotherRoutineResumesAtItsEnd) {
    s->StartRoutine(s->Outer());
    // 0.4 s is short of Inner's 0.5 s wait; the next 0.2 s passes it, and Outer goes on in the
    // same stretch.
    fx.Run(0.4);
    EXPECT_EQ(s->log, (std::vector<std::string>{"inner"}));
    fx.Run(0.2);
    EXPECT_EQ(s->log, (std::vector<std::string>{"inner", "inner done", "outer done"}));
}

TEST_F(RoutineTest, EndWithTheirOwnerDestroyedOrDeactivated) {
    Script* other = SceneObject::Create("other")->Add<Script>();
    s->StartRoutine(s->Waits(1));
    other->StartRoutine(other->Waits(1));
    s->Object().SetActive(false);
    other->Object().Destroy();
    fx.Run(2);
    // Deactivation ends the routine and does not pause it: switching the object on again brings no
    // "after" line.
    s->Object().SetActive(true);
    fx.Run(2);
    EXPECT_EQ(s->log, (std::vector<std::string>{"begin"}));
    EXPECT_EQ(fx.E().Routines().RunningCount(), 0u);
}

TEST(Routines, ARoutineMayDestroyItsOwnObject) {
    // Runs clean under the address sanitizer: the routine goes on to its next wait on memory that
    // is reclaimed only after the frame step, then ends without resuming.
    zqtest::EngineFixture fx;
    std::vector<std::string> log;
    auto* obj = SceneObject::Create("doomed");
    auto* script = static_cast<Script*>(obj->AddBehaviour(std::make_unique<Script>()));
    std::vector<std::string>* out = &log;
    // The lambda takes parameters and captures nothing: parameters are copied into the coroutine,
    // while captures would die with the temporary lambda at the end of this statement.
    script->StartRoutine([](Script* self, std::vector<std::string>* out) -> Routine {
        co_await Wait(0.1f);
        self->Object().Destroy();
        out->push_back("still running after destroy");
        co_await Wait(0.1f);
        out->push_back("never");
    }(script, out));
    fx.Run(1);
    EXPECT_EQ(log, (std::vector<std::string>{"still running after destroy"}));
    EXPECT_EQ(fx.E().Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, StoppingOneLeavesTheOthers) {
    RoutineId a = s->StartRoutine(s->Waits(1));
    s->StartRoutine(s->Waits(1));
    s->StopRoutine(a);
    fx.Run(1.1);
    EXPECT_EQ(s->log.size(), 3u);  // two begins, one resume
}

TEST_F(RoutineTest, RealtimeWaitsRunOutWhileTheGameTimeStands) {
    fx.E().SetTimeScale(0);
    double realtimeOver = -1;
    bool gameOver = false;
    s->StartRoutine([](double& at) -> Routine {
        co_await WaitSecondsRealtime{0.5f};
        at = Time::UnscaledTime();
    }(realtimeOver));
    s->StartRoutine([](bool& over) -> Routine {
        co_await Wait(0.5f);
        over = true;
    }(gameOver));
    const double start = Time::UnscaledTime();
    fx.Run(1);
    // A wait can end only at a frame step, so it may run over by up to one frame of 1/60 s.
    EXPECT_NEAR(realtimeOver - start, 0.5, 1.0 / 60 + 1e-6);
    EXPECT_FALSE(gameOver);
    EXPECT_EQ(Time::GameTime(), 0);
}
