/*
 * Exercises the static event bus and the cache of wait objects. Listeners append their name to one
 * log owned by the fixture, so a test reads both the order and the number of calls from a single
 * vector. Most tests put a bus into the scene with MakeBus before they register anything, because
 * a registration made without a bus is not kept. Frames are stepped only where a destroyed object
 * or a queued action has to take effect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/SceneObject.h"
#include "game/common/EventManager.h"
#include "game/common/Yielders.h"
#include "tests/support/TestSupport.h"

using game::EventManager;
using zq::Callback;
using zq::SceneObject;

namespace {

// Heard writes through log without a check, so a listener has to come from MakeListener, which
// points it at the fixture's vector.
struct Listener : zq::Behaviour {
    std::vector<std::string>* log = nullptr;
    std::string name;
    void Heard() { log->push_back(name); }
};

struct EventBusTest : ::testing::Test {
    zqtest::EngineFixture fx;
    std::vector<std::string> log;
    Listener* MakeListener(const std::string& name) {
        auto* l = SceneObject::Create(name)->Add<Listener>();
        l->log = &log;
        l->name = name;
        return l;
    }
    EventManager* MakeBus() { return SceneObject::Create("EventManager")->Add<EventManager>(); }
};

}  // namespace

TEST_F(EventBusTest, NothingHappensWithoutTheBusOrWithoutListeners) {
    auto* l = MakeListener("early");
    EventManager::StartListening("LevelDone", Callback::Member(l, &Listener::Heard));  // lost
    EventManager::TriggerEvent("LevelDone");
    MakeBus();
    // The bus exists by now, yet it knows nothing of the earlier registration, so this call finds
    // no listener either.
    EventManager::TriggerEvent("LevelDone");
    EventManager::TriggerEvent("NeverHeardOf");
    EXPECT_TRUE(log.empty());
}

TEST_F(EventBusTest, ListenersRunInRegistrationOrderInsideTheCall) {
    MakeBus();
    auto* a = MakeListener("a");
    auto* b = MakeListener("b");
    EventManager::StartListening("SmokeOut", Callback::Member(a, &Listener::Heard));
    EventManager::StartListening("SmokeOut", Callback::Member(b, &Listener::Heard));
    EventManager::StartListening("SmokeOut", Callback::Member(a, &Listener::Heard));  // twice runs twice
    EventManager::TriggerEvent("SmokeOut");
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));
    log.clear();
    // Takes away one registration, not both: a, b, a becomes a, b. It is the later one that goes,
    // since dropping the first would leave b, a.
    EventManager::StopListening("SmokeOut", Callback::Member(a, &Listener::Heard));
    EventManager::TriggerEvent("SmokeOut");
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST_F(EventBusTest, ADestroyedLevelsListenerIsSkippedAfterARebuild) {
    MakeBus();
    auto* oldLevel = MakeListener("old level");
    EventManager::StartListening("LevelDone", Callback::Member(oldLevel, &Listener::Heard));
    // No StopListening goes with the destroy, so the bus itself has to pass over a registration
    // whose owner is gone.
    oldLevel->Object().Destroy();
    fx.Frames(1);
    auto* newLevel = MakeListener("new level");
    EventManager::StartListening("LevelDone", Callback::Member(newLevel, &Listener::Heard));
    EventManager::TriggerEvent("LevelDone");
    EXPECT_EQ(log, (std::vector<std::string>{"new level"}));
}

TEST_F(EventBusTest, NextFrameActionsRunInOrderAtTheNextStep) {
    MakeBus();
    fx.Frames(1);
    EventManager::AddEventNextFrame([&] { log.push_back("first"); });
    // The inner action is queued while the step is already running its actions, and it still runs
    // in that same step, after the others.
    EventManager::AddEventNextFrame([&] {
        log.push_back("second");
        EventManager::AddEventNextFrame([&] { log.push_back("queued by second"); });
    });
    EXPECT_TRUE(log.empty());
    fx.Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "queued by second"}));
}

TEST_F(EventBusTest, ASecondBusRemovesItselfAndTheFirstKeepsItsListeners) {
    EventManager* first = MakeBus();
    auto* l = MakeListener("l");
    EventManager::StartListening("MusicChange", Callback::Member(l, &Listener::Heard));
    zq::Ref<EventManager> second = MakeBus();
    // No frame has run since MakeBus, so the second bus must already be gone here. The Ref shows
    // that by reading as empty.
    EXPECT_FALSE(second);
    EXPECT_EQ(EventManager::Instance(), first);
    EventManager::TriggerEvent("MusicChange");
    EXPECT_EQ(log, (std::vector<std::string>{"l"}));
}

TEST(Yielders, OneWaitObjectPerExactLength) {
    EXPECT_EQ(&game::Yielders::Get(1), &game::Yielders::Get(1));
    EXPECT_NE(&game::Yielders::Get(1), &game::Yielders::Get(0.75f));
    // 0.50000006f is the very next float after 0.5f, so lengths are matched bit for bit, without a
    // tolerance.
    EXPECT_NE(&game::Yielders::Get(0.5f), &game::Yielders::Get(0.50000006f));
    EXPECT_EQ(&game::Yielders::EndOfFrame(), &game::Yielders::EndOfFrame());
}

TEST_F(EventBusTest, AListenerMayDestroyItsOwnLevel) {
    // The listener destroys the object it belongs to and the one after it; the second is skipped.
    MakeBus();
    auto* a = MakeListener("a");
    auto* b = MakeListener("b");
    EventManager::StartListening("LevelDone", Callback::Bound(a, [&, a] {
                                     log.push_back("a");
                                     a->Object().Destroy();
                                     b->Object().Destroy();
                                 }));
    EventManager::StartListening("LevelDone", Callback::Member(b, &Listener::Heard));
    EventManager::TriggerEvent("LevelDone");
    fx.Frames(1);
    // Both owners are gone after the frame, so the log keeps its single "a".
    EventManager::TriggerEvent("LevelDone");
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}
