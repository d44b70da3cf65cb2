#include <gtest/gtest.h>

#include <box2d/box2d.h>

// The engine replaces Box2D's profiling clock with one that reads nothing (NoProfileClock.cpp).
// If the library's own clock were used, a world of falling bodies stepped for a while would
// report the time its steps took.
TEST(ProfileClock, ASteppedWorldReportsNoTime) {
    b2World world(b2Vec2(0, -10));
    b2BodyDef ground;
    b2PolygonShape box;
    box.SetAsBox(50, 1);
    world.CreateBody(&ground)->CreateFixture(&box, 0);
    for (int i = 0; i < 40; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(static_cast<float>(i % 8), 2.0f + static_cast<float>(i / 8));
        b2PolygonShape small;
        small.SetAsBox(0.4f, 0.4f);
        world.CreateBody(&def)->CreateFixture(&small, 1);
    }
    float total = 0;
    for (int step = 0; step < 200; ++step) {
        world.Step(0.02f, 8, 3);
        const b2Profile& p = world.GetProfile();
        total +=
            p.step + p.collide + p.solve + p.solveInit + p.solveVelocity + p.solvePosition + p.broadphase + p.solveTOI;
    }
    EXPECT_EQ(total, 0.0f);
    b2Timer timer;
    EXPECT_EQ(timer.GetMilliseconds(), 0.0f);
}
