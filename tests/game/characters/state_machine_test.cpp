/*
 * Checks the order in which a state machine calls its states, by having each state write its label
 * and the call into a log held by the owner. The machine is given the owner once and passes it to
 * every state, while the states are plain objects owned by the test. A current state has to be
 * seeded before any change is accepted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/characters/StateMachine.h"

namespace {

// The shared log is the tests' main evidence, since it shows the order across several states.
struct Owner {
    std::vector<std::string> log;
};

// Records every call with its own label; two objects of this one type are distinct states.
struct Recorder : game::State<Owner> {
    explicit Recorder(std::string n) : label(std::move(n)) {}
    std::string label;
    // What Enter saw as the current state, to check the order of ChangeState.
    game::StateMachine<Owner>* machine = nullptr;
    bool enterSawItselfCurrent = false;
    void Enter(Owner& o) override {
        o.log.push_back(label + ".Enter");
        // The pointer is null unless a test sets it. Asking from inside Enter shows whether the
        // machine had already switched to this state.
        if (machine) enterSawItselfCurrent = machine->isInState(this);
    }
    void Execute(Owner& o) override { o.log.push_back(label + ".Execute"); }
    void Exit(Owner& o) override { o.log.push_back(label + ".Exit"); }
};

using Log = std::vector<std::string>;

}  // namespace

TEST(StateMachine, UpdateRunsGlobalThenCurrentThenControl) {
    Owner owner;
    game::StateMachine<Owner> m(owner);
    Recorder global("G"), current("C"), control("K");
    m.Update();  // nothing set: nothing runs
    EXPECT_TRUE(owner.log.empty());

    m.SetCurrentState(&current);
    m.Update();
    EXPECT_EQ(owner.log, (Log{"C.Execute"}));

    owner.log.clear();
    m.SetGlobalState(&global);
    m.SetControlState(&control);
    // The global and control states were set after the current one, so the logged order is that of
    // Update, not of the setters.
    m.Update();
    EXPECT_EQ(owner.log, (Log{"G.Execute", "C.Execute", "K.Execute"}));
}

TEST(StateMachine, SeedingTheCurrentStateCallsNeitherEnterNorExit) {
    Owner owner;
    game::StateMachine<Owner> m(owner);
    Recorder a("A");
    // Seeding skips Enter, so a state that needs its setup has to be reached through ChangeState.
    m.SetCurrentState(&a);
    EXPECT_TRUE(owner.log.empty());
    EXPECT_EQ(m.CurrentState(), &a);
    EXPECT_EQ(m.PreviousState(), nullptr);
    EXPECT_EQ(m.GlobalState(), nullptr);
}

TEST(StateMachine, ChangeStateExitsTheOldBeforeTheNewBecomesCurrent) {
    Owner owner;
    game::StateMachine<Owner> m(owner);
    Recorder a("A"), b("B");
    b.machine = &m;
    m.SetCurrentState(&a);
    m.ChangeState(&b);
    EXPECT_EQ(owner.log, (Log{"A.Exit", "B.Enter"}));
    EXPECT_TRUE(b.enterSawItselfCurrent);
    EXPECT_EQ(m.PreviousState(), &a);
}

TEST(StateMachine, ChangingToTheSameStateExitsAndEntersIt) {
    Owner owner;
    game::StateMachine<Owner> m(owner);
    Recorder a("A");
    m.SetCurrentState(&a);
    // The same state is no special case: it is left and entered again, and becomes its own
    // predecessor.
    m.ChangeState(&a);
    EXPECT_EQ(owner.log, (Log{"A.Exit", "A.Enter"}));
    EXPECT_EQ(m.CurrentState(), &a);
    EXPECT_EQ(m.PreviousState(), &a);
}

TEST(StateMachine, RevertGoesBackAndRemembersWhereItCameFrom) {
    Owner owner;
    game::StateMachine<Owner> m(owner);
    Recorder a("A"), b("B");
    m.SetCurrentState(&a);
    m.ChangeState(&b);
    owner.log.clear();
    // Reverting is an ordinary change with Exit and Enter, so the state just left becomes the
    // previous one.
    m.RevertToPreviousState();
    EXPECT_EQ(owner.log, (Log{"B.Exit", "A.Enter"}));
    EXPECT_EQ(m.CurrentState(), &a);
    EXPECT_EQ(m.PreviousState(), &b);
}

TEST(StateMachine, IsInStateComparesObjectsNotTypes) {
    Owner owner;
    game::StateMachine<Owner> m(owner);
    // Same type and same label, but another object.
    Recorder a("A"), twin("A");
    m.SetCurrentState(&a);
    EXPECT_TRUE(m.isInState(&a));
    EXPECT_FALSE(m.isInState(&twin));
}

TEST(StateMachine, AChangeWithoutACurrentOrNewStateIsRefusedQuietly) {
    Owner owner;
    game::StateMachine<Owner> m(owner);
    Recorder a("A");
    m.ChangeState(&a);  // nothing current yet
    EXPECT_EQ(m.CurrentState(), nullptr);
    m.SetCurrentState(&a);
    // A null target is refused before Exit runs, so the current state stays intact.
    m.ChangeState(nullptr);
    EXPECT_EQ(m.CurrentState(), &a);
    EXPECT_TRUE(owner.log.empty());
}
