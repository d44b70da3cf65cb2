/*
 * Checks the list of things to draw that RenderSystem prepares for a back end: what is in it, in
 * which order, with which values, and the camera and light that go with it. The tests build a
 * small scene with `Sprite`, step the engine with `fx.Frames(1)` and then read the list; a change
 * to the scene is checked only after another frame. The fixture loads a library of two sprites and
 * asks for the list, which otherwise stays empty. A last test covers the camera's conversion
 * between screen and world by itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/GlobalLight2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "tests/support/TestSupport.h"

using namespace zq;

namespace {

// Runs `setup` before the behaviour is attached, so its fields are already filled in when the
// object receives it. The object takes ownership; the returned pointer is only for access.
template <class T, class F>
T* AddWith(SceneObject* o, F&& setup) {
    auto b = std::make_unique<T>();
    setup(*b);
    return static_cast<T*>(o->AddBehaviour(std::move(b)));
}

// One name serves as object name and sprite name, so the order of the list can be read from the
// objects. Names missing from the fixture's library, such as "sky", are still listed, as
// placeholders.
SpriteRenderer* Sprite(const char* name, const char* layer, int order, SceneObject* parent = nullptr) {
    SceneObject* o = SceneObject::Create(name, parent);
    return AddWith<SpriteRenderer>(o, [&](SpriteRenderer& r) {
        r.m_Sprite = {name};
        r.SetSortingLayer(layer);
        r.m_SortingOrder = order;
    });
}

struct DrawListTest : ::testing::Test {
    // Must stay ahead of `render`, which is initialised from this engine; members are set up in
    // the order they are declared.
    zqtest::EngineFixture fx;
    RenderSystem& render = fx.E().System<RenderSystem>();

    DrawListTest() {
        SpriteLibrary lib;
        auto errors = lib.LoadJson(Json::parse(R"({"sprites": {
            "bg": {"shape": "rect", "size": [40, 12]},
            "card": {"shape": "roundrect", "size": [2, 3], "caption": "Free the dog"}
        }})"),
                                   "test.json");
        EXPECT_TRUE(errors.empty());
        render.SetSprites(std::move(lib));
        render.SetDrawListWanted(true);
    }

    // Reads through the object pointers in the list, so call it after a frame and before
    // destroying anything listed.
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (const DrawItem& i : render.DrawList().Items()) out.push_back(i.object->Name());
        return out;
    }
};

}  // namespace

TEST_F(DrawListTest, SortedByLayerThenOrderThenCreation) {
    // Created out of drawing order on purpose.
    Sprite("ui", "UI", -5);
    Sprite("hero_over", "OverPlayer", 0);
    Sprite("street", "Background", 10);
    Sprite("hero", "Default", 3);
    Sprite("door", "Default", 3);  // same layer and order as hero: created later, drawn later
    Sprite("sky", "Background", -1);
    Sprite("dog", "Default", -2);
    Sprite("tree", "Foreground", 0);
    fx.Frames(1);
    // The layer outranks the number: "street" at 10 in Background comes before "dog" at -2 in
    // Default, and "ui" is last in spite of its -5.
    EXPECT_EQ(Names(), (std::vector<std::string>{"sky", "street", "dog", "hero", "door", "tree", "hero_over", "ui"}));
}

TEST_F(DrawListTest, OnlyWhatIsShownIsListedAndComesBackInItsPlace) {
    SceneObject* holder = SceneObject::Create("holder");
    SpriteRenderer* a = Sprite("a", "Default", 0);
    Sprite("b", "Default", 0, holder);
    SpriteRenderer* c = Sprite("c", "Default", 0);
    SpriteRenderer* d = Sprite("d", "Default", 0);
    SpriteRenderer* noSprite = Sprite("none", "Default", 0);
    // An unknown name would still be listed as a placeholder, so the sprite has to be cleared
    // explicitly.
    noSprite->SetSprite(SpriteName{});
    fx.Frames(1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c", "d"})) << "a renderer without a sprite draws nothing";

    a->SetEnabled(false);          // renderer disabled
    holder->SetActive(false);      // parent hidden
    c->Object().SetActive(false);  // object hidden
    fx.Frames(1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"d"}));

    // Brought back in the order c, a, b, so a list that merely appended returning renderers would
    // fail the check below.
    c->Object().SetActive(true);
    a->SetEnabled(true);
    holder->SetActive(true);
    d->Object().Destroy();
    fx.Frames(1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c"})) << "creation order, not the order they came back";
}

TEST_F(DrawListTest, EntriesCarryWorldPlacementSizeColourAndOffset) {
    SceneObject* parent = SceneObject::Create("parent");
    parent->SetPosition({10, 0, 0});
    parent->SetLocalScale({-2, 2, 1});  // mirrored
    parent->SetLocalEuler({0, 0, 30});
    SpriteRenderer* card = Sprite("card", "UI", 0, parent);
    card->Object().SetLocalEuler({0, 0, 15});
    card->SetColor({1, 0, 0, 0.5f});
    card->SetTextureOffset({0.25f, 0});
    SpriteRenderer* bg = Sprite("bg", "Background", 0);
    bg->SetSize({8, 4});
    Sprite("mystery", "Default", 0);
    fx.Frames(1);

    const auto& items = render.DrawList().Items();
    ASSERT_EQ(items.size(), 3u);
    // The layers fix these positions: Background, then Default, then UI, whatever the order of
    // creation.
    const DrawItem& b = items[0];
    const DrawItem& u = items[1];
    const DrawItem& c = items[2];
    EXPECT_EQ(c.kind, DrawKind::Sprite);
    EXPECT_EQ(c.source, card);
    EXPECT_EQ(c.position, (Vec3{10, 0, 0}));
    EXPECT_EQ(c.scale, (Vec3{-2, 2, 1}));
    // The parent's 30 degrees plus the card's own 15. The mirroring shows in the negative x scale
    // and does not turn the angle round.
    EXPECT_FLOAT_EQ(c.rotation, 45);
    EXPECT_EQ(c.size, (Vec2{2, 3})) << "size of the description";
    ASSERT_NE(c.sprite, nullptr);
    EXPECT_EQ(c.sprite->caption, "Free the dog");
    EXPECT_EQ(c.color, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(c.textureOffset, (Vec2{0.25f, 0}));
    EXPECT_EQ(c.layer.Name(), "UI");
    EXPECT_EQ(b.size, (Vec2{8, 4})) << "the renderer's own size wins";
    EXPECT_EQ(u.sprite, nullptr) << "unknown names reach the back end as placeholders";
    EXPECT_EQ(u.spriteName, "mystery");
    // With no description and no size of its own, the sprite falls back to one unit by one.
    EXPECT_EQ(u.size, (Vec2{1, 1}));
}

TEST_F(DrawListTest, BuiltOnlyWhenABackEndAsks) {
    Sprite("a", "Default", 0);
    render.SetDrawListWanted(false);
    fx.Frames(1);
    EXPECT_TRUE(render.DrawList().Items().empty());
    render.SetDrawListWanted(true);
    fx.Frames(1);
    EXPECT_EQ(render.DrawList().Items().size(), 1u);
    // The list carries the number of the frame it was built in.
    EXPECT_EQ(render.DrawList().Frame(), fx.E().FrameCount());
}

TEST_F(DrawListTest, SortingLayerChangesAtRunTimeAndUnknownNamesAreRefused) {
    SpriteRenderer* hero = Sprite("hero", "Default", 0);
    Sprite("door", "Foreground", 0);
    hero->SetSortingLayer("OverPlayer");
    fx.Frames(1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"door", "hero"}));
    // Clears earlier entries, so the count below covers only the misspelt call, which differs from
    // the real layer by one lower-case letter.
    fx.trace.Clear();
    hero->SetSortingLayer("Overplayer");
    EXPECT_EQ(hero->SortingLayerName(), "OverPlayer") << "a misspelt layer keeps the old one";
    EXPECT_EQ(fx.trace.Count("log", {{"level", "error"}}), 1u);
}

TEST_F(DrawListTest, TemplateWithUnknownSortingLayerIsRefusedWithItsPath) {
    zqtest::TempDir assets;
    zqtest::WriteFile(assets.Path() / "Levels/Bad.json",
                      R"({"name": "L", "behaviours": [{"type": "SpriteRenderer", "m_SortingLayer": "Front"}]})");
    Templates templates(assets.Path());
    const auto& r = templates.Load("Levels/Bad");
    ASSERT_FALSE(r);
    ASSERT_EQ(r.errors.size(), 1u);
    // The path leads through the JSON: the first entry of `behaviours`, then the offending field.
    EXPECT_EQ(r.errors[0].path, "/behaviours/0/m_SortingLayer");
    EXPECT_NE(r.errors[0].message.find("unknown sorting layer \"Front\""), std::string::npos) << r.errors[0].message;
}

TEST_F(DrawListTest, CameraAndLightOfTheFrame) {
    fx.Frames(1);
    EXPECT_FALSE(render.DrawList().CameraView().present);
    EXPECT_EQ(render.DrawList().Light(), (Color{1, 1, 1, 1})) << "unlit without a light";

    SceneObject* first = SceneObject::Create("Main Camera");
    first->SetPosition({3, 1, -10});
    Camera* cam = first->Add<Camera>();
    SceneObject* second = SceneObject::Create("Other Camera");
    Camera* other = second->Add<Camera>();
    // Differs from the default size, so the 5 expected below also proves that the view comes from
    // the first camera.
    other->SetSize(2);
    cam->SetShakeOffset({0.5f, 0});
    GlobalLight2D* light = SceneObject::Create("Light")->Add<GlobalLight2D>();
    light->SetColor({0, 0, 0, 1});
    fx.Frames(1);

    const DrawCamera& view = render.DrawList().CameraView();
    EXPECT_TRUE(view.present);
    EXPECT_EQ(view.position, (Vec3{3.5f, 1, -10})) << "object position plus shake";
    EXPECT_FLOAT_EQ(view.size, 5) << "default half-height";
    EXPECT_EQ(render.DrawList().Light(), (Color{0, 0, 0, 1}));

    cam->SetEnabled(false);
    // Disabling the first camera hands the role to the next enabled one.
    EXPECT_EQ(Camera::Main(), other);
    cam->SetEnabled(true);
    EXPECT_EQ(Camera::Main(), cam) << "first in creation order, not in enabling order";
}

TEST(CameraTest, ScreenAndWorldMeetAtTheCentreAndEdges) {
    zqtest::EngineFixture fx;
    SceneObject* o = SceneObject::Create("Camera");
    o->SetPosition({10, 2, -10});
    Camera* cam = o->Add<Camera>();
    cam->SetSize(4);
    const Vec2 screen{1080, 1920};
    EXPECT_EQ(cam->ScreenToWorld({540, 960}, screen), (Vec3{10, 2, 0}));
    const Vec3 topLeft = cam->ScreenToWorld({0, 0}, screen);
    // The size is half the visible height: 8 units over 1920 pixels make 240 pixels a unit. The
    // left edge is 540 / 240 = 2.25 units from the centre, at 7.75. World y grows upwards, so the
    // top is 2 + 4 = 6.
    EXPECT_FLOAT_EQ(topLeft.x, 10 - 4 * 1080.0f / 1920.0f);
    EXPECT_FLOAT_EQ(topLeft.y, 6);
    // At 240 pixels a unit, this point lies at (1020, 1680): 2 units right of the camera and 3
    // below it.
    const Vec2 back = cam->WorldToScreen({12, -1, 0}, screen);
    const Vec3 again = cam->ScreenToWorld(back, screen);
    EXPECT_NEAR(again.x, 12, 1e-4f);
    EXPECT_NEAR(again.y, -1, 1e-4f);
    cam->SetSize(0);
    EXPECT_EQ(cam->WorldToScreen({12, -1, 0}, screen), (Vec2{540, 960})) << "no division by zero";
}
