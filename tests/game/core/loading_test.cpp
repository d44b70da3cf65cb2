/*
 * Runs the loading popup inside a booted engine and reads its bar, caption and visibility as game
 * time passes. Boot loads StartScene from a chosen asset folder and fetches the popup instance
 * that the tests inspect. One test uses the fixture assets, where the main scene arrives; the
 * other supplies the start scene alone, so the load stays open and the caption can be timed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/application/Application.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/PopupLoading.h"
#include "tests/support/TestSupport.h"

using game::PopupLoading;

namespace {

const std::filesystem::path kScenes = std::filesystem::path(ZQ_TEST_FIXTURES) / "game";

struct LoadingTest : ::testing::Test {
    std::unique_ptr<zqtest::EngineFixture> fx;
    PopupLoading* loading = nullptr;

    void Boot(const std::filesystem::path& assets) {
        fx = std::make_unique<zqtest::EngineFixture>(assets);
        ASSERT_TRUE(fx->E().LoadScene("StartScene"));
        loading = PopupLoading::Instance();
        ASSERT_TRUE(loading);
    }
    std::string Caption() const { return loading->m_TextLoading->GetText(); }
};

}  // namespace

TEST_F(LoadingTest, TheBarStandsFullForOneAndAHalfSecondsBeforeTheMainSceneActivates) {
    Boot(kScenes);
    EXPECT_EQ(loading->m_TextVersion->GetText(), "v" + zq::Application::Version());
    double fullAt = -1, activeAt = -1;
    // Stops at the first frame that finds the marker. After 600 frames, 10 s of game time, it
    // gives up with activeAt still -1, and the assertions below fail.
    for (int frame = 0; frame < 600 && activeAt < 0; ++frame) {
        fx->E().Step(1.0f / 60.0f);
        if (fullAt < 0 && loading->m_ImageLoading->FillAmount() == 1.0f) fullAt = zq::Time::GameTime();
        if (fx->E().Find("MainSceneMarker")) activeAt = zq::Time::GameTime();
        // The frame that fills the bar has already set fullAt and is exempt, so the bar has to
        // jump from about 0.9 at most straight to 1.
        if (activeAt < 0 && fullAt < 0) {
            EXPECT_LT(loading->m_ImageLoading->FillAmount(), 0.9f + 1e-6) << "frame " << frame;
        }
    }
    ASSERT_GE(fullAt, 0);
    ASSERT_GE(activeAt, 0);
    EXPECT_GE(activeAt - fullAt, 1.5 - 1e-6);
    // Three frames, 0.05 s, are allowed for the scene to show up after the wait.
    EXPECT_LT(activeAt - fullAt, 1.5 + 3.0 / 60);
    EXPECT_FALSE(loading->Object().ActiveSelf()) << "the screen hides once the scene is in";
    EXPECT_EQ(fx->trace.Count("log", {{"text", "Change Scene Success"}}), 1u);
    EXPECT_TRUE(loading->IsAlive()) << "it survives the load";

    loading->OnDisappearAnimationDone();
    EXPECT_FALSE(PopupLoading::Instance());
}

TEST_F(LoadingTest, TheCaptionGrowsOneStopASecondWhileALoadNeverEnds) {
    // Without a main scene the load never reaches its end and the screen stays.
    zqtest::TempDir assets;
    zqtest::WriteFile(assets.Path() / "Scenes/StartScene.json", zqtest::ReadFile(kScenes / "Scenes/StartScene.json"));
    Boot(assets.Path());
    struct Row {
        double at;
        const char* caption;
    } rows[] = {{0.5, "Loading"}, {1.5, "Loading."}, {3.5, "Loading..."}, {7.5, "Loading......."}};
    double t = 0;
    for (const Row& r : rows) {
        // The rows hold times since Boot while Run takes a duration, so the steps are 0.5, 1, 2
        // and 4 s. Each sample falls half a second away from a caption change, where a frame of
        // rounding cannot alter the number of dots.
        fx->Run(r.at - t);
        t = r.at;
        EXPECT_EQ(Caption(), r.caption) << "at " << r.at << " s";
    }
    EXPECT_TRUE(loading->Object().ActiveSelf());
}
