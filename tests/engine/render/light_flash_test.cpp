#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/render/GlobalLight2D.h"
#include "engine/scene/SceneObject.h"
#include "tests/support/TestSupport.h"

// The main scene's light (assets/Animators/GlobalLight.json): "Warning" pulses it to red and
// back every 0.6 s, "Idle" gives it back the colour it had.
TEST(LightFlash, PulsesTheLightWhileItsStatePlaysAndGivesItsColourBack) {
    zqtest::EngineFixture fx;
    auto* o = zq::SceneObject::Create("Global Light");
    auto* light = o->Add<zq::GlobalLight2D>();
    auto* animator = o->Add<zq::Animator>();
    animator->SetController("Animators/GlobalLight");
    const zq::Color dim{0.8f, 0.8f, 0.9f, 1};
    light->SetColor(dim);
    fx.Frames(2);
    EXPECT_EQ(light->GetColor(), dim) << "steady while idle";

    animator->SetTrigger("Warning");
    fx.Frames(1);
    fx.Run(0.3);
    const zq::Color red = light->GetColor();
    EXPECT_GT(red.r, 0.95f);
    EXPECT_LT(red.g, 0.3f) << "red at the height of the pulse";
    fx.Run(0.3);
    EXPECT_GT(light->GetColor().g, 0.7f) << "and back";

    animator->SetTrigger("Idle");
    fx.Frames(1);
    EXPECT_EQ(light->GetColor(), dim);
    fx.Run(1);
    EXPECT_EQ(light->GetColor(), dim) << "nothing flashes on";
}
