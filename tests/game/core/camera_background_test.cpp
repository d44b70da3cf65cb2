/*
 * Checks a camera that eases towards a target and a background whose texture slides. The follower
 * works in fixed steps and closes a share of the remaining gap in each, so the expected positions
 * are worked out from the step length and the rate. Long runs of steps test where it settles,
 * short ones the easing itself. The background is checked through its texture offset, which
 * depends on speed, direction and running time.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "game/core/BackgroundController.h"
#include "game/core/CameraFollower.h"
#include "tests/support/TestSupport.h"

using game::CameraFollower;
using zq::Vec3;

namespace {

struct FollowerTest : ::testing::Test {
    zqtest::EngineFixture fx;
    zq::SceneObject* hero = nullptr;
    zq::Camera* camera = nullptr;
    CameraFollower* follower = nullptr;

    void SetUp() override {
        hero = zq::SceneObject::Create("Hero");
        zq::SceneObject* cam = zq::SceneObject::Create("Camera");
        // A z other than zero lets a test notice if following were to overwrite it.
        cam->SetPosition({0, 0, -10});
        camera = cam->Add<zq::Camera>();
        camera->SetSize(5);
        follower = cam->Add<CameraFollower>();
        follower->m_Camera = camera;
        follower->target = hero;
        // With the fixed step of 0.02 s a rate of 4 closes 8 % of the gap per step; the size rate
        // of 2 closes 4 %.
        follower->helpCameraFollowFaster = 4;
        follower->helpCameraSizeFaster = 2;
        follower->minY = -2;
        follower->maxY = 0;
        follower->targetCameraSize = 5;
        follower->IsActive = true;
    }
    Vec3 CameraAt() const { return follower->Object().Position(); }
    // Runs exactly `n` fixed steps of game time.
    void FixedSteps(int n) {
        for (int i = 0; i < n; ++i) fx.E().Step(zq::Engine::kFixedStep);
    }
};

}  // namespace

TEST_F(FollowerTest, EachFixedStepClosesAShareOfTheGapWithoutOvershoot) {
    hero->SetPosition({10, 0, 0});
    FixedSteps(1);
    EXPECT_NEAR(CameraAt().x, 10 * 0.02 * 4, 1e-4);  // dt × rate of the gap
    FixedSteps(1);
    EXPECT_NEAR(CameraAt().x, 0.8 + 9.2 * 0.08, 1e-4);
    FixedSteps(300);
    EXPECT_NEAR(CameraAt().x, 10, 1e-3);
    // Each step takes a share below one, so the camera comes near from the left and must not pass
    // the hero.
    EXPECT_LE(CameraAt().x, 10.0f);
    EXPECT_FLOAT_EQ(CameraAt().z, -10) << "the camera keeps its z";
}

TEST_F(FollowerTest, TheSameEasingWhateverTheFrameRate) {
    hero->SetPosition({10, 0, 0});
    fx.Run(0.2, 1.0f / 30.0f);  // ten fixed steps in six frames
    // A step leaves 0.92 of the gap; after ten steps 0.92^10, about 0.434, is left, so x is near
    // 5.66.
    EXPECT_NEAR(CameraAt().x, 10 * (1 - std::pow(0.92, 10)), 1e-3);
}

TEST_F(FollowerTest, TheHeightStaysWithinTheBand) {
    struct Row {
        float heroY, cameraY;
    } rows[] = {{5, 0}, {-1, -1}, {-7, -2}};
    for (const Row& r : rows) {
        hero->SetPosition({0, r.heroY, 0});
        // After 400 steps practically nothing of the gap is left, so the reading is the settled
        // height, whatever height the previous row ended at.
        FixedSteps(400);
        EXPECT_NEAR(CameraAt().y, r.cameraY, 1e-3) << "hero at " << r.heroY;
    }
}

TEST_F(FollowerTest, TheOffsetPutsTheHeroLeftOfCentreOnceSettled) {
    hero->SetPosition({4, 0, 0});
    follower->offsetX = 1.5f;
    FixedSteps(400);
    EXPECT_NEAR(CameraAt().x - hero->Position().x, 1.5, 1e-3);
}

TEST_F(FollowerTest, TheSizeEasesOnlyWhileFollowing) {
    follower->IsActive = false;
    follower->targetCameraSize = 9.6f;
    hero->SetPosition({3, 0, 0});
    FixedSteps(100);
    EXPECT_FLOAT_EQ(camera->Size(), 5) << "following off: neither size nor position change";
    EXPECT_FLOAT_EQ(CameraAt().x, 0);
    follower->Active(true);
    FixedSteps(1);
    // The gap is 9.6 - 5 = 4.6, and one step closes 0.02 × 2 = 0.04 of it, giving 5.184.
    EXPECT_NEAR(camera->Size(), 5 + 4.6 * 0.04, 1e-4);
    FixedSteps(500);
    EXPECT_NEAR(camera->Size(), 9.6, 1e-3);
}

TEST_F(FollowerTest, AnEmptyTargetLeavesTheCameraAlone) {
    hero->SetPosition({3, 0, 0});
    // The hero was moved to x = 3 first, so a camera that still followed would leave 0.
    hero->Destroy();
    FixedSteps(50);
    EXPECT_FLOAT_EQ(CameraAt().x, 0);
}

TEST(Background, ScrollsWhileRunningFreezesAndTurnsBack) {
    zqtest::EngineFixture fx;
    zq::SceneObject* bg = zq::SceneObject::Create("Street");
    auto* image = bg->Add<zq::SpriteRenderer>();
    auto* scroll = bg->Add<game::BackgroundController>();
    scroll->m_ImageBG = image;
    scroll->m_Speed = 0.5f;
    fx.Run(1);
    EXPECT_FLOAT_EQ(image->TextureOffset().x, 0) << "not running at start";

    scroll->Run(true, 1);
    fx.Run(1);
    EXPECT_NEAR(image->TextureOffset().x, 0.5, 1e-3);
    EXPECT_FLOAT_EQ(image->TextureOffset().y, 0);
    EXPECT_EQ(bg->Position(), (Vec3{0, 0, 0})) << "the picture stays; its texture slides";

    scroll->Run(false, 1);
    fx.Run(1);
    EXPECT_NEAR(image->TextureOffset().x, 0.5, 1e-3);

    scroll->Run(true, -1);
    fx.Run(2);
    // Starts from the frozen 0.5 and moves back 0.5 × 2 s = 1, which ends at -0.5; turning round
    // does not reset the offset.
    EXPECT_NEAR(image->TextureOffset().x, -0.5, 1e-3);
}
