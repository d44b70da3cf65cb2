// The street level played in-process, for what its scenario cannot see in the trace: where the
// actors stand after a rescue, which objects are shown, the scrolling street and the still camera.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "game/common/EventManager.h"
#include "game/core/CameraFollower.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"
#include "game/ui/PanelIngame.h"
#include "game/ui/PopupRescue.h"
#include "game/ui/UIPanelSelect.h"
#include "tests/game/levels/LevelFixture.h"
#include "tests/support/TestSupport.h"

using game::IngameManager;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Where the hero stands for each situation of the template.
constexpr float kStartX[] = {-1.5f, 10.5f, 26.5f};

// Plays level 1 with the options 1 and 1 as the way past its first two situations. A test builds
// the level, drives it with Choose and Rescue, waits for traced events with Until, then reads the
// objects directly through InLevel and At. The parsed template is kept in the fixture because the
// manager is handed a plain pointer to it, so it has to live as long as the override does.
struct Level1 : zqtest::LevelTest {
    Level1() : LevelTest(1, {1, 1}) {}
    std::unique_ptr<zq::Template> level;

    void SetUp() override {}  // each test builds the level, with the dog where it wants it
    // Builds the level from its template, with the dog moved to `dogX` when given.
    void Build(std::optional<float> dogX = std::nullopt) {
        const std::string file = std::string(ZQ_ASSETS_DIR) + "/Levels/Level_1.json";
        zq::Json json = zq::Json::parse(zqtest::ReadFile(file));
        // The search covers the root's direct children, and position[0] is x: the dog's y and z
        // stay as the template has them.
        if (dogX)
            for (auto& child : json["children"])
                if (child["name"] == "Dog") child["position"][0] = *dogX;
        std::vector<zq::AssetError> errors;
        level = zq::Template::Parse(json, file, errors);
        // A template that does not parse ends Build here, before the override is set, with the
        // first parse error as the message.
        ASSERT_TRUE(level) << errors.front().ToString();
        // Set before the base Build, so that the level it makes comes from the edited template.
        IngameManager::OverrideLevelTemplate(level.get());
        LevelFixture::Build(1);
    }
    // The override is static state and would outlast the test, while `level` dies with the
    // fixture: cleared here, it never points at a destroyed template.
    void TearDown() override { IngameManager::OverrideLevelTemplate(static_cast<const zq::Template*>(nullptr)); }

    // An object of the level by name, or by path from a uniquely named one ("Girl/TalkBubble").
    zq::SceneObject& InLevel(const std::string& path) const {
        zq::SceneObject* o = &manager->m_CurrentLevel->Object();
        size_t from = 0;
        // "Girl/TalkBubble" takes two rounds: `from` 0 and `slash` 4 give "Girl", sought at any
        // depth; `from` 5 and `slash` 15 give "TalkBubble", sought among her children; `from` 16
        // is then past the size. A name that is not found leaves `o` null and ends the loop early.
        for (bool first = true; o && from <= path.size(); first = false) {
            // After the last slash find gives npos; min cuts it to the path's end, which also
            // keeps `slash + 1` from wrapping to 0 and starting over.
            const size_t slash = std::min(path.find('/', from), path.size());
            const std::string name = path.substr(from, slash - from);
            o = first ? o->FindDescendant(name) : o->FindChild(name);
            from = slash + 1;
        }
        // Thrown rather than returned as null, so that a wrong name fails the test with its path
        // in the message.
        if (!o) throw std::runtime_error("no " + path + " in the level");
        return *o;
    }
    zq::Vec3 At(const std::string& name) const { return InLevel(name).Position(); }
    zq::Vec3 Camera() const { return manager->m_CameraFollower->Object().Position(); }
    // Scrolling is read from the sprite's texture offset, not from the object's position.
    float StreetOffset() const { return InLevel("Street").Get<zq::SpriteRenderer>()->TextureOffset().x; }

    // Steps until `event` (with `match`) has been traced `count` times in all (the next one when
    // 0); its game time. Bounded in frames, since an advert may hold game time still.
    double Until(const std::string& event, const zq::Json& match = zq::Json::object(), size_t count = 0,
                 double within = 40) {
        return fx.Until(event, match, count, within);
    }
};

}  // namespace

TEST_F(Level1, TheStreetScrollsOnlyWhileTheHeroWalksToTheFirstTwoSituations) {
    Build();
    const float built = StreetOffset();
    panel->StartGame();
    Until("options.shown", {{"situation", 1}});
    const float atDog = StreetOffset();
    EXPECT_GT(atDog, built) << "scrolls on the walk to the dog";
    // Half a second of play gives a street that still scrolled time to show it; the comparison
    // after it is for an unchanged offset.
    fx.Run(0.5);
    EXPECT_FLOAT_EQ(StreetOffset(), atDog) << "still while the options are shown";

    Choose(1);
    Until("options.shown", {{"situation", 2}});
    const float atGirl = StreetOffset();
    EXPECT_GT(atGirl, atDog) << "scrolls on the walk to the girl";

    Choose(1);
    Until("options.shown", {{"situation", 3}});
    EXPECT_FLOAT_EQ(StreetOffset(), atGirl) << "the walk to the collector leaves it still";
}

// The dog trots 12 units behind the hero's 12 in the template and arrives first; moved back to
// -8 it has 22 to go and arrives last. Either way only the hero's arrival opens the situation.
class Level1DogOrder : public Level1, public ::testing::WithParamInterface<float> {};

TEST_P(Level1DogOrder, TheGirlOpensOnceWhenTheHeroArrives) {
    // The dog's walk ends at 14 (10.5 + 3.5): from 2.5 that is 11.5 to go, just under the hero's
    // 12, and from -8 it is 22.
    Build(GetParam());
    Reach(1);
    Choose(1);
    const double heroArrives = Until("walk", {{"object", "Zavo"}, {"op", "arrive"}, {"anim", "WalkDog"}});
    // Count 1 accepts an arrival already traced. In the DogFirst case the dog is there before the
    // hero, and waiting for the next arrival would miss it.
    const double dogArrives = Until("walk", {{"object", "Dog"}, {"op", "arrive"}, {"anim", "WalkDog"}}, 1);
    // Time for a second opening to be traced, if the later arrival caused one.
    fx.Run(2);

    auto shown = fx.trace.Find("options.shown", {{"situation", 2}});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_DOUBLE_EQ(shown[0]["t"].get<double>(), heroArrives);
    // The two arrivals have to fall at different times, or the case would not tell whose arrival
    // opened the situation.
    EXPECT_NE(dogArrives, heroArrives);
    EXPECT_NEAR(At("Dog").x, kStartX[1] + 3.5f, 0.1f) << "the dog ends 3.5 ahead of the hero's place";
}

// The sign of the start gives the name: 2.5 is DogFirst, -8 is HeroFirst. A third value would need
// a new rule, since test names must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Arrivals, Level1DogOrder, ::testing::Values(2.5f, -8.0f),
                         [](const auto& info) { return info.param > 0 ? "DogFirst" : "HeroFirst"; });

TEST_F(Level1, ARescueOfTheGirlPutsEveryoneBackWithTheDogThreeAhead) {
    Build();
    Reach(2);
    const zq::Vec3 dogAtStart = At("Dog");
    const zq::Vec3 girlAt = At("Girl");
    // Shows that the dog walked to 14 before the failure; the 0.1 is narrow enough to tell this
    // from the 13.5 a rescue puts it at.
    ASSERT_NEAR(dogAtStart.x, kStartX[1] + 3.5f, 0.1f);

    Choose(2);
    Until("result", {{"correct", false}});
    EXPECT_FALSE(InLevel("Girl/TalkBubble").ActiveSelf());
    EXPECT_EQ(InLevel("Girl").LocalScale(), (zq::Vec3{-1, 1, 1})) << "she turned her back on him";
    EXPECT_EQ(InLevel("Dog").LocalScale(), (zq::Vec3{-1, 1, 1}));
    EXPECT_FALSE(manager->m_CameraFollower->IsActive);

    Rescue();
    EXPECT_EQ(At("Zavo"), (zq::Vec3{kStartX[1], -3, 0}));
    EXPECT_EQ(At("Dog"), (zq::Vec3{kStartX[1] + 3, dogAtStart.y, dogAtStart.z})) << "3 ahead, not the 3.5 of the walk";
    EXPECT_EQ(At("Girl"), girlAt);
    EXPECT_EQ(InLevel("Girl").LocalScale(), (zq::Vec3{1, 1, 1}));
    EXPECT_EQ(InLevel("Dog").LocalScale(), (zq::Vec3{1, 1, 1}));
    EXPECT_TRUE(InLevel("Girl/TalkBubble").ActiveSelf());
    EXPECT_TRUE(manager->m_CameraFollower->IsActive);

    // Counted after the rescue but before the next options, so that the dog's trigger is found
    // whether it comes before or after them.
    const size_t openings = fx.trace.Count("trigger", {{"object", "Dog"}, {"name", "SeeBoss2"}});
    // The second showing in all: the first was the one Reach(2) waited for.
    Until("options.shown", {{"situation", 2}}, 2);
    Until("trigger", {{"object", "Dog"}, {"name", "SeeBoss2"}}, openings + 1, 1);
}

TEST_F(Level1, ThePoliceStandByOnlyWhileTheCollectorsOptionsAreShown) {
    Build();
    panel->StartGame();
    Until("options.shown", {{"situation", 1}});
    EXPECT_FALSE(InLevel("Police1").ActiveSelf());
    Choose(1);
    Until("options.shown", {{"situation", 2}});
    Choose(1);
    // Caught at the start of the walk, when the police must still be hidden; they are looked at
    // again once the options show.
    Until("walk", {{"object", "Zavo"}, {"op", "start"}, {"anim", "WalkSmile"}});
    EXPECT_FALSE(InLevel("Police1").ActiveSelf()) << "not on the way to the collector";
    EXPECT_FALSE(InLevel("Police2").ActiveSelf());
    Until("options.shown", {{"situation", 3}});
    EXPECT_TRUE(InLevel("Police1").ActiveSelf());
    EXPECT_TRUE(InLevel("Police2").ActiveSelf());
    // Kept from before the failure moves them, to compare exactly with where the rescue puts them.
    const zq::Vec3 police1 = At("Police1");
    const zq::Vec3 police2 = At("Police2");

    Choose(1);
    Until("result", {{"correct", false}});
    EXPECT_LT(At("Police1").x, police1.x - 5) << "they are taking him away";
    Rescue();
    EXPECT_FALSE(InLevel("Police1").ActiveSelf());
    EXPECT_FALSE(InLevel("Police2").ActiveSelf());
    EXPECT_EQ(At("Police1"), police1);
    EXPECT_EQ(At("Police2"), police2);
    EXPECT_EQ(At("Zavo"), (zq::Vec3{kStartX[2], -3, 0}));
    EXPECT_EQ(InLevel("Zavo").LocalScale(), (zq::Vec3{1, 1, 1}));
    EXPECT_FLOAT_EQ(manager->m_CameraFollower->offsetX, 1.5f);
    EXPECT_TRUE(manager->m_CameraFollower->IsActive);

    Until("options.shown", {{"situation", 3}}, 2);
    EXPECT_TRUE(InLevel("Police1").ActiveSelf());
    EXPECT_TRUE(InLevel("Police2").ActiveSelf());
}

TEST_F(Level1, TheWinPopupOpensThreeSecondsIntoTheFinalWalkWithTheCameraStill) {
    Build();
    Reach(3);
    Choose(2);
    Until("result", {{"correct", true}});
    // The walk to the collector used WalkSmile as well. Waiting for the next start after the
    // result picks the final walk.
    const double walkStarts = Until("walk", {{"object", "Zavo"}, {"op", "start"}, {"anim", "WalkSmile"}});
    const zq::Vec3 camera = Camera();
    const double win = Until("popup", {{"name", "win"}, {"shown", true}});

    // The 0.02 allows for little more than one frame of 1/60 s.
    EXPECT_NEAR(win - walkStarts, 3.0, 0.02);
    EXPECT_EQ(Camera(), camera) << "the hero walks out of the picture";
    // Past 35.5, on a walk from 26.5 to 36.5.
    EXPECT_GT(At("Zavo").x, kStartX[2] + 9) << "he has walked most of his 10 units";
    EXPECT_EQ(manager->GetPassedLevel(), 1);
    EXPECT_EQ(manager->GetSelectedLevel(), 2);
}
