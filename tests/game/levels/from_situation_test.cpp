// A level started part-way (--situation) against the same level played there: at the moment the
// options of the starting situation show, every object of the level stands where the right path
// leaves it, shown or hidden alike, its animator in the same state, and the camera, the light and
// the progress dots are the same.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/Skeleton.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/GlobalLight2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "game/core/CameraFollower.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"
#include "game/ui/UILevel.h"
#include "tests/game/levels/LevelFixture.h"
#include "tests/game/levels/RightPaths.h"

namespace {

using game::IngameManager;

// Where a walk stops is within one frame's step of its target, and the camera eases after the
// hero: a level set down at a situation's start differs from a played one by that much at most.
constexpr float kNear = 0.2f;
// The camera eases after whom it follows: a played one may still be catching up after a glance.
constexpr float kCameraNear = 0.5f;
// The player taps to start once a level's opening is over (the longest, level 14's, takes 5 s).
constexpr double kOpening = 6;

struct Thing {
    bool active = false;
    float x = 0, y = 0, facing = 1;
    std::string state;    // the animator's, on objects that have one
    std::string skin;     // the figure's, on skeletons
    std::string drawn;    // the picture, and where it is drawn among the others
    bool thrown = false;  // moved by physics: where it lands is the bodies' and the random draws' business
};

struct Scene {
    std::map<std::string, Thing> things;  // by path below the level's root
    Thing camera;                         // x, y; state: size, offset, target and follow
    std::string light, dots;
};

void Collect(const zq::SceneObject& o, const std::string& path, Scene& out) {
    Thing t;
    t.active = o.ActiveInHierarchy();
    const zq::Vec3 at = o.Position();
    t.x = at.x;
    t.y = at.y;
    t.facing = o.WorldScale().x < 0 ? -1.0f : 1.0f;
    if (const auto* body = o.Get<zq::RigidBody2D>()) t.thrown = !body->IsKinematic() && body->GravityScale() != 0;
    if (const auto* animator = o.Get<zq::Animator>()) t.state = std::string(animator->CurrentStateName());
    if (const auto* skeleton = o.Get<zq::Skeleton>())
        t.drawn = std::string(skeleton->SortingLayerName()) + " " + std::to_string(skeleton->SortingOrder());
    if (const auto* sprite = o.Get<zq::SpriteRenderer>())
        t.drawn += sprite->Sprite().name + " " + std::string(sprite->SortingLayerName()) + " " +
                   std::to_string(sprite->SortingOrder());
    if (const auto* skeleton = o.Get<zq::Skeleton>())
        for (const auto& [slot, a] : skeleton->CurrentSkin().Attachments())
            t.skin += " " + slot + "=" + a.shape + a.sprite.name + "/" + std::to_string(a.color.r) + "," +
                      std::to_string(a.color.g) + "," + std::to_string(a.color.b);
    std::string key = path;
    for (int n = 2; out.things.count(key); ++n) key = path + "#" + std::to_string(n);
    out.things[key] = t;
    for (size_t i = 0; i < o.ChildCount(); ++i) Collect(*o.Child(i), path + "/" + o.Child(i)->Name(), out);
}

Scene Look(const zqtest::LevelFixture& f) {
    Scene s;
    Collect(f.Level()->Object(), "", s);
    const game::CameraFollower& follower = *f.manager->m_CameraFollower;
    const zq::Vec3 cam = f.Camera();
    s.camera.x = cam.x;
    s.camera.y = cam.y;
    std::ostringstream text;
    text << "size " << follower.targetCameraSize << ", offset " << follower.offsetX << ", following "
         << (follower.target ? follower.target->Name() : "nothing") << (follower.IsActive ? "" : " (held)");
    s.camera.state = text.str();
    if (const zq::GlobalLight2D* light = f.manager->m_GlobalLight.Get()) {
        const zq::Color c = light->GetColor();
        s.light = std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
    }
    for (const auto& dot : f.panel->m_UILevel->m_UILevelDots)
        s.dots += dot && dot->m_ImageDot && dot->m_ImageDot->Object().ActiveSelf() ? "●" : "○";
    return s;
}

// Every difference, a line each.
std::string Differences(const Scene& played, const Scene& started) {
    std::ostringstream out;
    auto near = [](float a, float b) { return std::fabs(a - b) <= kNear; };
    // An object that differs carries its children along: they are not listed again.
    std::string moved = "\n", shown = "\n", thrownTop = "\n";
    auto below = [](const std::string& path, const std::string& top) { return path.rfind(top + "/", 0) == 0; };
    for (const auto& [path, p] : played.things) {
        const auto it = started.things.find(path);
        if (it == started.things.end()) {
            if (!below(path, shown)) out << path << ": only in the played level\n";
            shown = path;
            continue;
        }
        const Thing& s = it->second;
        if (p.active != s.active && !below(path, shown)) {
            out << path << ": " << (p.active ? "shown" : "hidden") << " when played\n";
            shown = path;
        }
        // Where a hidden object was left is not seen, and its animator does not run.
        if (!p.active || !s.active) continue;
        const bool thrown = p.thrown || s.thrown || below(path, thrownTop);
        if (p.thrown) thrownTop = path;
        if (!thrown && (!near(p.x, s.x) || !near(p.y, s.y) || p.facing != s.facing) && !below(path, moved)) {
            out << path << ": played at " << p.x << ", " << p.y << " facing " << p.facing << ", started at " << s.x
                << ", " << s.y << " facing " << s.facing << "\n";
            moved = path;
        }
        if (p.state != s.state) out << path << ": state " << p.state << " when played, " << s.state << " started\n";
        if (p.drawn != s.drawn) out << path << ": drawn " << p.drawn << " when played, " << s.drawn << " started\n";
        if (p.skin != s.skin) out << path << ": skin " << p.skin << " when played, " << s.skin << " started\n";
    }
    std::string only = "\n";
    for (const auto& [path, s] : started.things)
        if (!played.things.count(path) && !below(path, only)) {
            out << path << ": only in the started level\n";
            only = path;
        }
    auto cameraNear = [](float a, float b) { return std::fabs(a - b) <= kCameraNear; };
    if (!cameraNear(played.camera.x, started.camera.x) || !cameraNear(played.camera.y, started.camera.y))
        out << "camera: played at " << played.camera.x << ", " << played.camera.y << ", started at " << started.camera.x
            << ", " << started.camera.y << "\n";
    if (played.camera.state != started.camera.state)
        out << "camera: " << played.camera.state << " when played, " << started.camera.state << " started\n";
    if (played.light != started.light) out << "light: " << played.light << " when played, " << started.light << "\n";
    if (played.dots != started.dots) out << "dots: " << played.dots << " when played, " << started.dots << "\n";
    return out.str();
}

struct FromSituation : ::testing::TestWithParam<zqtest::RightPath> {
    void TearDown() override { IngameManager::StartAtSituation(0); }
};

TEST_P(FromSituation, TheSceneAtTheOptionsIsTheOnePlayedThere) {
    const zqtest::RightPath& path = GetParam();
    const std::vector<int> right(path.options.begin(), path.options.end());
    for (int situation = 2; situation <= 3; ++situation) {
        SCOPED_TRACE("situation " + std::to_string(situation));
        Scene played, started;
        {
            zqtest::LevelFixture f;
            f.Build(path.level);
            f.fx.Run(kOpening);
            f.Reach(situation, right);
            played = Look(f);
        }
        {
            IngameManager::StartAtSituation(situation);
            zqtest::LevelFixture f;
            f.Build(path.level);
            EXPECT_EQ(f.Level()->m_CurrentSitID, situation - 1);
            f.fx.Run(kOpening);
            f.panel->StartGame();
            f.Until("options.shown", {{"situation", situation}});
            started = Look(f);
            IngameManager::StartAtSituation(0);
        }
        EXPECT_EQ(Differences(played, started), "");
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, FromSituation, ::testing::ValuesIn(zqtest::kRightPaths),
                         [](const auto& info) { return zqtest::RightPathName(info.param); });

}  // namespace
