/*
 * Drives the camera shake through its animator and reads the camera's offset before, during and
 * after, so trigger, animation state and offset are checked as one chain.
 */
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include "engine/scene/SceneObject.h"
#include "tests/support/TestSupport.h"

TEST(CameraShake, WobblesTheViewOnlyWhileTheShakeStatePlays) {
    zqtest::EngineFixture fx;
    auto* o = zq::SceneObject::Create("Main Camera");
    auto* camera = o->Add<zq::Camera>();
    auto* animator = o->Add<zq::Animator>();
    animator->SetController("Animators/Camera");
    o->Add<zq::CameraShake>();
    fx.Frames(5);
    EXPECT_EQ(camera->ShakeOffset(), (zq::Vec2{}));
    animator->SetTrigger("Shake1");
    // The offset swings, so one sample could fall near zero; the largest value over twelve frames
    // is compared instead.
    float largest = 0;
    for (int i = 0; i < 12; ++i) {
        fx.Frames(1);
        largest = std::max(largest, std::abs(camera->ShakeOffset().x) + std::abs(camera->ShakeOffset().y));
    }
    EXPECT_GT(largest, 0.05f);
    EXPECT_EQ(o->Position(), (zq::Vec3{}));  // the object itself never moves
    fx.Run(1);
    EXPECT_EQ(camera->ShakeOffset(), (zq::Vec2{}));
}
