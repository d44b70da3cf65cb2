// What the night-call level does that its scenario cannot see in the trace: where the pictures and
// the hero stand, which objects show, and what never happens (no walk, no "Pass" on the phone).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/Tween.h"
#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/StoredSettings.h"
#include "game/common/EventManager.h"
#include "game/core/CameraFollower.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"
#include "game/levels/level_03/PhoneCall.h"
#include "game/ui/PanelIngame.h"
#include "game/ui/PopupRescue.h"
#include "game/ui/UIPanelSelect.h"
#include "tests/game/levels/LevelFixture.h"
#include "tests/support/TestSupport.h"

using game::IngameManager;
using zq::Vec3;

namespace {

// The frame step in seconds. The slide's expected positions are worked out from it: five frame
// times make 1/12 of the gap.
constexpr float kFrame = 1.0f / 60.0f;

// ---- the slide on its own ---------------------------------------------------------------------

// Owns the slide routine and notes when it is over.
struct SlideRunner : zq::Behaviour {
    // Set once the awaited slide has returned, so it stays false while the slide is still waiting
    // for frames.
    bool done = false;
    zq::Routine Run(zq::Ref<zq::SpriteRenderer> picture, float targetX) {
        co_await game::SlideRoomPicture(picture, targetX);
        done = true;
    }
};

// Runs SlideRoomPicture alone, without a level. Place sets up a picture and a runner, the test
// starts the routine on the runner, and At reads the picture's local position after the steps. The
// runner sits on its own object, so destroying the picture's parent does not take the routine with
// it.
struct SlideTest : ::testing::Test {
    zqtest::EngineFixture fx;
    zq::SpriteRenderer* picture = nullptr;
    SlideRunner* runner = nullptr;

    void Place(Vec3 local) {
        zq::SceneObject* frame = zq::SceneObject::Create("CallView");
        // The parent is off the origin so that local and world positions differ: a local x of
        // 12.45 is -0.75 in the world, and a slide that mixed them up would miss its target.
        frame->SetPosition({-13.2f, 5.6f, 0});
        zq::SceneObject* o = zq::SceneObject::Create("OtherRoom", frame);
        o->SetLocalPosition(local);
        picture = o->Add<zq::SpriteRenderer>();
        runner = zq::SceneObject::Create("Runner")->Add<SlideRunner>();
        fx.Frames(1);  // the slide's first step uses the frame time of the frame before it
    }
    Vec3 At() const { return picture->Object().LocalPosition(); }
};

struct AtOnceCase {
    const char* what;
    // Local x, against a target of 12.45.
    float startX;
};

}  // namespace

TEST_F(SlideTest, APictureAtItsTargetGoesOnAtOnceWithoutMoving) {
    // The second start is 0.0005 away, inside the tolerance but not equal to the target.
    const AtOnceCase cases[] = {{"exactly there", 12.45f}, {"within the 0.001 that counts as there", 12.4505f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Place({c.startX, 0.3f, 2});
        runner->StartRoutine(runner->Run(picture, 12.45f));
        // Read straight after StartRoutine with no frame stepped: the routine has to run to its
        // end within that call.
        EXPECT_TRUE(runner->done) << "over before any frame";
        EXPECT_EQ(At(), (Vec3{c.startX, 0.3f, 2})) << "not even the height moves";
    }
}

TEST_F(SlideTest, ASlideEasesInByTheFrameTimeAndStopsAtTheFirstMeasureWithinTheTolerance) {
    Place({30, 0.5f, 2});
    runner->StartRoutine(runner->Run(picture, 12.45f));
    // The first step is taken at once: five frame times of the gap.
    EXPECT_NEAR(At().x, 30 + (12.45f - 30) * 5 * kFrame, 1e-4);
    // The height eases towards 0 by the same share as x: 0.5 * 11/12 is about 0.458 after the
    // first step.
    EXPECT_NEAR(At().y, 0.5f * (1 - 5 * kFrame), 1e-5);

    std::vector<Vec3> seen{At()};
    // The 600 entries, ten seconds of frames, bound the loop if the slide never ends.
    while (!runner->done && seen.size() < 600) {
        fx.E().Step(kFrame);
        seen.push_back(At());
    }
    ASSERT_TRUE(runner->done);
    const size_t n = seen.size();
    // The checks below look back as far as seen[n - 3].
    ASSERT_GE(n, 3u);
    // About 113 steps of 1/12 of the gap to close 17.55 to a thousandth: under two seconds.
    EXPECT_NEAR(n * kFrame, 1.9, 0.1);
    // After 112 steps about 0.00103 of the gap is left, after 113 about 0.00094. The next frame
    // measures that, takes no step and ends the slide, which makes about 114 entries, or 1.9 s.
    EXPECT_LE(std::abs(seen[n - 1].x - 12.45f), 0.001f);
    EXPECT_EQ(seen[n - 1], seen[n - 2]) << "the last measure takes no step";
    EXPECT_GT(std::abs(seen[n - 3].x - 12.45f), 0.001f) << "it did not go on measuring after it was there";
    EXPECT_NEAR(seen[n - 1].y, 0, 1e-3);
    for (const Vec3& p : seen) EXPECT_FLOAT_EQ(p.z, 2);
}

TEST_F(SlideTest, APictureDestroyedOnTheWayEndsTheSlide) {
    Place({30, 0, 0});
    runner->StartRoutine(runner->Run(picture, 12.45f));
    fx.Frames(5);
    // Destroying the frame takes the picture with it while the slide is still under way; the
    // routine has to notice and finish rather than wait for a target it cannot reach.
    picture->Object().Parent()->Destroy();
    fx.Frames(2);
    EXPECT_TRUE(runner->done);
}

// ---- the level ----------------------------------------------------------------------------------

namespace {

// Plays level 3 with option 2 as the way past its first two situations. The tests read what is
// shown, the hero's place and how far the other room's picture has slid; WatchRescue stands in for
// a watched video after a wrong choice.
struct Level3Test : zqtest::LevelTest {
    Level3Test() : LevelTest(3, {2, 2}) {}

    zq::SceneObject* InLevel(const std::string& name) const { return Level()->Object().FindDescendant(name); }
    zq::SceneObject& Hero() const { return Level()->m_MainCharacter->Object(); }
    // Local x, the same measure that the slide moves and that kOtherRoomInView is compared with.
    float PictureX() const { return InLevel("OtherRoom")->LocalPosition().x; }

    // What the rescue popup does once the video has been watched; the popup itself is put away so
    // that its countdown does not decline later.
    void WatchRescue() {
        Until("popup", {{"name", "rescue"}, {"shown", true}});
        manager->ResetSituation();
        panel->m_PopupRescue->Object().SetActive(false);
    }
};

}  // namespace

TEST_F(Level3Test, TheHeroNeverWalksBetweenSituationsAndStrikesNoPassPoseOnThePhone) {
    // Taken before the first situation, to show that he has not moved by the third.
    const Vec3 bed = Hero().Position();
    Reach(3);
    EXPECT_EQ(fx.trace.Count("walk", {{"object", "Zavo"}}), 0u) << "each situation opens where he is";
    EXPECT_EQ(Hero().Position(), bed);
    EXPECT_EQ(fx.trace.Count("trigger", {{"object", "Zavo"}, {"name", "Pass"}}), 0u)
        << "both calls were right, and neither plays the pass pose";

    Choose(2);
    Until("result", {{"option", 2}, {"correct", true}});
    // One in the whole trace: the earlier count was 0, so it comes from the door.
    EXPECT_EQ(fx.trace.Count("trigger", {{"object", "Zavo"}, {"name", "Pass"}}), 1u) << "the door is not a call";
}

TEST_F(Level3Test, ThePhoneNumberStaysInHisThoughtsFor100SecondsWhileHeHesitates) {
    Reach(1);
    zq::SceneObject* thinking = InLevel("Thinking");
    EXPECT_TRUE(thinking->ActiveSelf());
    // The two looks fall 99.5 and 100.5 s after the options, on either side of the 100.
    fx.Run(99.5);
    EXPECT_TRUE(thinking->ActiveSelf());
    fx.Run(1);
    EXPECT_FALSE(thinking->ActiveSelf());
    // The choice is still open after the thought has gone.
    Choose(2);
    Until("result", {{"option", 2}, {"correct", true}});
}

TEST_F(Level3Test, ChoosingPutsTheThoughtAwayAtOnceAndShowsOnlyTheCalledRoom) {
    struct Case {
        int option;
        const char* shown;
        const char* hidden;
        const char* picture;
    };
    const Case cases[] = {{1, "GrannyRoom", "RoseRoom", "l3_room_granny"},
                          {2, "RoseRoom", "GrannyRoom", "l3_room_rose"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // Starts the level over for each case, so the second call is not made in a room the first
        // one left changed.
        manager->ResetLevel(false);
        Reach(1);
        ASSERT_TRUE(InLevel("Thinking")->ActiveSelf());
        Choose(c.option);
        EXPECT_FALSE(InLevel("Thinking")->ActiveSelf()) << "in the frame of the tap";
        EXPECT_TRUE(InLevel(c.shown)->ActiveSelf());
        EXPECT_FALSE(InLevel(c.hidden)->ActiveSelf());
        EXPECT_EQ(InLevel("OtherRoom")->Get<zq::SpriteRenderer>()->Sprite().name, c.picture);
        // Matched by option alone, because option 1 fails here and option 2 passes.
        Until("result", {{"option", c.option}});
        EXPECT_NEAR(PictureX(), game::kOtherRoomInView, 0.001) << "the room is in view when the outcome shows";
    }
}

TEST_F(Level3Test, ARescuedLateCallBringsHerRoomClockAndPhoneBack) {
    Reach(2);
    zq::SceneObject* clock = InLevel("Clock");
    zq::SceneObject* battery = InLevel("LowBattery");
    ASSERT_TRUE(clock->ActiveSelf());
    EXPECT_TRUE(InLevel("Hands")->Get<zq::TweenAnimation>()->IsPlaying());

    Choose(1);
    Until("result", {{"option", 1}, {"correct", false}});
    // ActiveInHierarchy takes the parents into account as well, so the battery must really be
    // visible, not just switched on under a hidden object.
    EXPECT_TRUE(battery->ActiveInHierarchy()) << "the dying phone speaks";
    EXPECT_NEAR(PictureX(), 30, 0.001) << "her room has left the view";

    WatchRescue();
    const double reset = zq::Time::GameTime();
    EXPECT_FALSE(battery->ActiveInHierarchy());
    // Reached through Zavo because Rose has a child called TalkBubble too.
    EXPECT_FALSE(InLevel("Zavo")->FindChild("TalkBubble")->ActiveSelf());
    EXPECT_TRUE(clock->ActiveSelf());
    const double again = Until("options.shown", {{"situation", 2}});
    EXPECT_NEAR(PictureX(), game::kOtherRoomInView, 0.001);
    // The slide back (under two seconds), a second, then the base reset's second.
    EXPECT_NEAR(again - reset, 1.9 + 1 + 1, 0.15);
}

TEST_F(Level3Test, SayingGoodbyeHidesTheClockAndPutsTheLightOutAsTheNightGoesOn) {
    Reach(2);
    Choose(2);
    EXPECT_FALSE(InLevel("Clock")->ActiveSelf()) << "at the tap";
    EXPECT_TRUE(InLevel("RoomLight")->ActiveSelf());
    EXPECT_FALSE(InLevel("Rose")->FindChild("TalkBubble")->ActiveSelf());
    Until("trigger", {{"object", "Rose"}, {"name", "TalkDate"}});
    EXPECT_TRUE(InLevel("Rose")->FindChild("TalkBubble")->ActiveSelf()) << "she proposes the date";
    Until("trigger", {{"object", "Zavo"}, {"name", "Sleep"}});
    EXPECT_FALSE(InLevel("RoomLight")->ActiveSelf());
    // Her room has slid 14 units past where it is in view by the time he sleeps.
    EXPECT_NEAR(PictureX(), game::kOtherRoomInView + 14, 0.001);
}

TEST_F(Level3Test, ARescueAtTheDoorPutsHimBackInBedAndPlaysTheShadowAgain) {
    Reach(3);
    zq::SceneObject* shadow = InLevel("MafiaShadow");
    const Vec3 bed = InLevel("BedPos")->Position();
    game::CameraFollower* follower = manager->m_CameraFollower.Get();
    ASSERT_TRUE(follower);
    EXPECT_TRUE(shadow->ActiveSelf());
    EXPECT_FALSE(follower->IsActive) << "the camera holds on the room";

    Choose(1);
    Until("result", {{"option", 1}, {"correct", false}});
    const Vec3 outside = InLevel("OutsidePos")->Position();
    // Just x is compared for the hero; the camera's height is checked against the same marker, 2.5
    // above it.
    EXPECT_FLOAT_EQ(Hero().Position().x, outside.x);
    EXPECT_FLOAT_EQ(follower->Object().Position().y, outside.y + 2.5f);

    WatchRescue();
    const double reset = zq::Time::GameTime();
    EXPECT_EQ(Hero().Position(), bed);
    EXPECT_FALSE(shadow->ActiveSelf());
    EXPECT_TRUE(follower->IsActive);
    EXPECT_FLOAT_EQ(follower->offsetX, 1.5f);
    // The camera is put back at its start at once, before the follower has had a frame to move it.
    EXPECT_EQ(follower->Object().Position(), (Vec3{0, 0, -10}));
    // The animators need a frame to enter the state the reset asked for.
    fx.Frames(1);
    for (const char* mafia : {"Mafia1", "Mafia2"})
        EXPECT_EQ(InLevel(mafia)->Get<zq::Animator>()->CurrentStateName(), "Idle") << mafia << " back on watch";

    // The next trigger after the reset, since the opening has already played once on the way here.
    const double detect = Until("trigger", {{"object", "Zavo"}, {"name", "SleepDetect"}});
    EXPECT_TRUE(shadow->ActiveSelf()) << "the opening plays again";
    EXPECT_NEAR(detect - reset, 2.0, 0.05) << "1 s to the restart, 1 s of shadow";
    Until("options.shown", {{"situation", 3}});
}
