// The window's drawing, without a window: how people are posed, how light and pictures blend,
// and what the screenshot checks find in a frame's report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/Skeleton.h"
#include "engine/draw/FrameChecks.h"
#include "engine/draw/PersonPainter.h"
#include "engine/draw/Raster.h"
#include "engine/draw/SceneView.h"
#include "engine/draw/SpritePainter.h"
#include "engine/render/Camera.h"
#include "engine/render/GlobalLight2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "tests/support/TestSupport.h"

using namespace zq;
using namespace zq::draw;

namespace {

PersonRig Posed(Pose pose, float time) {
    PersonDraw d;
    d.pose = pose;
    d.time = time;
    d.height = 2;
    return PosePerson(d);
}

bool HasProblem(const std::vector<std::string>& problems, const std::string& part) {
    for (const auto& p : problems)
        if (p.find(part) != std::string::npos) return true;
    return false;
}

std::string Lines(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) out += s + "\n";
    return out;
}

}  // namespace

TEST(PersonPose, UprightPosesKeepAFootOnTheGroundAndTheHeadOnTop) {
    for (Pose pose : {Pose::Stand, Pose::Walk, Pose::Run, Pose::Crouch, Pose::Sit, Pose::Cheer, Pose::Sad, Pose::Fear,
                      Pose::Talk, Pose::Think, Pose::Punch, Pose::Throw, Pose::Hold}) {
        for (float t : {0.0f, 0.13f, 0.4f, 1.7f}) {
            const PersonRig r = Posed(pose, t);
            const float lowest = std::min(r.feet[0].y, r.feet[1].y);
            // On the ground, or a stride's bounce above it (a tenth of the height at most).
            EXPECT_GE(lowest, 0.0f) << PoseName(pose) << " at " << t;
            EXPECT_LT(lowest, 0.2f) << PoseName(pose) << " at " << t;
            EXPECT_GT(r.head.y, r.hip.y) << PoseName(pose);
        }
    }
}

TEST(PersonPose, EachPoseReadsAsWhatTheActorDoes) {
    const PersonRig stand = Posed(Pose::Stand, 0.5f);
    // Walking swings the legs: the feet change places half a stride later.
    const PersonRig a = Posed(Pose::Walk, 0.0f), b = Posed(Pose::Walk, 0.5f / 1.7f);
    EXPECT_LT((a.feet[1].x - a.feet[0].x) * (b.feet[1].x - b.feet[0].x), 0);
    // Running leans forwards (the figure looks to +x).
    const PersonRig run = Posed(Pose::Run, 0.2f);
    EXPECT_GT(run.head.x - run.hip.x, 0.1f);
    // Hiding crouches: the head far lower.
    EXPECT_LT(Posed(Pose::Crouch, 0.3f).head.y, stand.head.y * 0.8f);
    // Falling tips over backwards and stays down; swimming lies flat with the head forwards.
    const PersonRig fallen = Posed(Pose::Fall, 2.0f);
    EXPECT_LT(fallen.head.y, 0.5f);
    EXPECT_LT(fallen.head.x, -1.0f);
    EXPECT_GT(Posed(Pose::Fall, 0.05f).head.y, 1.2f) << "a fall starts upright";
    const PersonRig swim = Posed(Pose::Swim, 0.3f);
    EXPECT_NEAR(swim.head.y, swim.hip.y, 0.5f);
    EXPECT_GT(swim.head.x, swim.hip.x + 0.4f);
    // Cheering raises both hands over the head.
    const PersonRig cheer = Posed(Pose::Cheer, 0.2f);
    EXPECT_GT(cheer.hands[0].y, cheer.head.y);
    EXPECT_GT(cheer.hands[1].y, cheer.head.y);
}

TEST(RasterDrawing, LightBrightensWithoutDarkeningAndPicturesBlendByTheirCover) {
    Raster r;
    r.Resize(40, 20);
    r.Clear({40, 40, 60, 255});
    r.Glow(10, 10, 8, 8, {255, 230, 160, 200});
    const uint32_t centre = r.At(10, 10), rim = r.At(17, 10), outside = r.At(30, 10);
    auto red = [](uint32_t p) { return static_cast<int>((p >> 16) & 0xff); };
    EXPECT_GT(red(centre), red(rim));
    EXPECT_GE(red(rim), 40);
    EXPECT_EQ(outside, 0xff28283cu);
    EXPECT_GT(red(centre), 150);

    // A 2 x 1 picture: an opaque red pixel and a half-covered white one (premultiplied).
    const uint32_t picture[2] = {0xffff0000u, 0x80808080u};
    r.Clear({0, 0, 0, 255});
    r.Blit(picture, 2, 1, 30, 5, {255, 255, 255, 255});
    EXPECT_EQ(r.At(30, 5), 0xffff0000u);
    EXPECT_NEAR(red(r.At(31, 5)), 128, 2);
    // Tinted by half-grey light: the red is halved too.
    r.Blit(picture, 2, 1, 30, 6, {128, 128, 128, 255});
    EXPECT_NEAR(red(r.At(30, 6)), 128, 2);
    // Scaled up twice by the smooth path: the left half red, nothing outside the placement.
    r.Clear({0, 0, 0, 255});
    r.Image(picture, 2, 1, {0, 0}, {2, 0}, {0, 2}, {255, 255, 255, 255});
    EXPECT_GT(red(r.At(1, 1)), 150);
    EXPECT_EQ(r.At(6, 0), 0xff000000u);
    EXPECT_EQ(r.At(0, 3), 0xff000000u);
}

TEST(SceneLight, TheGlobalLightTintsTheWorldBelowTheOverPlayerLayerOnly) {
    zqtest::EngineFixture f;
    RenderSystem& render = f.E().System<RenderSystem>();
    SpriteLibrary sprites;
    ASSERT_TRUE(sprites.LoadJson(Json::parse(R"({"sprites": {"block": {"shape": "rect", "fill": "#ffffff"}}})"), "test")
                    .empty());
    render.SetSprites(std::move(sprites));
    render.SetDrawListWanted(true);
    SceneObject* camera = SceneObject::Create("Main Camera");
    camera->SetPosition({0, 0, -10});
    camera->Add<Camera>()->SetSize(5);
    GlobalLight2D* light = SceneObject::Create("Light")->Add<GlobalLight2D>();
    light->SetColor({0, 0, 0, 1});  // the lights are out
    // One white block on each world layer, side by side.
    const std::string_view layers[] = {"Background", "Default", "Foreground", "OverPlayer"};
    for (int i = 0; i < 4; ++i) {
        SceneObject* block = SceneObject::Create(std::string(layers[i]));
        block->SetPosition({-1.8f + 1.2f * static_cast<float>(i), 0, 0});
        SpriteRenderer* r = block->Add<SpriteRenderer>();
        r->SetSprite("block");
        r->SetSortingLayer(layers[i]);
    }
    f.Frames(1);

    Painter painter;
    painter.BeginFrame(1080, 1920);
    const Viewport vp = Viewport::Fit(1080, 1920);
    SceneView view;
    view.DrawWorld(f.E(), painter, vp, {});
    // The camera's centre is drawn at the middle of the screen, 192 pixels a unit.
    auto red = [&](float worldX) {
        return static_cast<int>((painter.Target().At(static_cast<int>(540 + worldX * 192), 960) >> 16) & 0xff);
    };
    EXPECT_LT(red(-1.8f), 20) << "Background is darkened";
    EXPECT_LT(red(-0.6f), 20) << "Default is darkened";
    EXPECT_LT(red(0.6f), 20) << "Foreground is darkened";
    EXPECT_GT(red(1.8f), 235) << "OverPlayer keeps its colours in the dark";
}

// People are drawn at the library's figure scale, standing on the feet of their described size;
// other pictures, and people riding other actors, keep their size. The report holds what is drawn, and each person's height.
TEST(SceneDrawing, PeopleGrowByTheFigureScaleOnTheirOwnFeet) {
    zqtest::EngineFixture f;
    RenderSystem& render = f.E().System<RenderSystem>();
    SpriteLibrary sprites;
    ASSERT_TRUE(sprites
                    .LoadJson(Json::parse(R"({"figureScale": 1.5, "sprites": {
        "man": {"shape": "person", "size": [1, 2]}, "post": {"shape": "rect", "size": [1, 2], "fill": "#202020"}}})"),
                              "test")
                    .empty());
    render.SetSprites(std::move(sprites));
    render.SetDrawListWanted(true);
    SceneObject* camera = SceneObject::Create("Main Camera");
    camera->SetPosition({0, 0, -10});
    camera->Add<Camera>()->SetSize(5);  // 192 pixels a unit, the ground (y -1) at pixel row 1152
    auto place = [](const char* name, const char* sprite, float x) {
        SceneObject* o = SceneObject::Create(name);
        o->SetPosition({x, 0, 0});
        o->Add<SpriteRenderer>()->SetSprite(sprite);
        return o;
    };
    SceneObject* man = place("Man", "man", -1.5f);
    SceneObject* post = place("Post", "post", 1.5f);
    // A person drawn by a part of his actor grows; one who rides another actor keeps the size
    // his seat is drawn for.
    man->Add<Animator>();
    SceneObject* body = place("Body", "man", 0);
    body->SetParent(man);
    body->SetLocalPosition({0, 4, 0});
    SceneObject* bike = SceneObject::Create("Bike");
    bike->Add<Animator>();
    SceneObject* rider = place("Rider", "man", 0);
    rider->SetParent(bike);
    rider->SetLocalPosition({0, 4, 0});
    rider->Add<Animator>();
    SceneObject* hero = SceneObject::Create("Hero");
    hero->SetPosition({0, -1, 0});  // a dressed figure stands on its position
    Skeleton* skeleton = hero->Add<Skeleton>();
    skeleton->SetSkinData("Skins/Zavo");
    ASSERT_TRUE(skeleton->SetSkin("default"));
    skeleton->SetSlotsToSetupPose();
    const Attachment* head = skeleton->AttachmentOf("head");
    ASSERT_NE(head, nullptr);
    // A skeleton of parts without a head is no person: a spaceship keeps its size.
    SceneObject* ship = SceneObject::Create("Ship");
    ship->SetPosition({0, 3, 0});
    Skeleton* hull = ship->Add<Skeleton>();
    hull->SetSkinData("Skins/Spaceship");
    ASSERT_TRUE(hull->SetSkin("default"));
    hull->SetSlotsToSetupPose();
    ASSERT_EQ(hull->AttachmentOf("head"), nullptr);
    float hullTop = 0;
    for (const SlotAttachment& sa : hull->Attachments())
        hullTop = std::max(hullTop, sa.attachment.offset.y + sa.attachment.size.y * 0.5f);
    f.Frames(1);

    Painter painter;
    painter.BeginFrame(1080, 1920);
    FrameReport report;
    SceneView view;
    view.SetReport(&report);
    view.DrawWorld(f.E(), painter, Viewport::Fit(1080, 1920), {});
    auto drawn = [&](const SceneObject* o) -> const FrameReport::Picture* {
        for (const auto& p : report.world)
            if (p.object == o) return &p;
        return nullptr;
    };
    const FrameReport::Picture* m = drawn(man);
    const FrameReport::Picture* p = drawn(post);
    const FrameReport::Picture* h = drawn(hero);
    ASSERT_TRUE(m && p && h);
    EXPECT_NEAR(m->px.y + m->px.h, 1152, 1) << "the feet stay on the ground";
    EXPECT_NEAR(m->px.h, 2 * 1.5f * 192, 1);
    EXPECT_NEAR(m->px.w, 1 * 1.5f * 192, 1);
    EXPECT_NEAR(m->standing, 2 * 1.5f * 192, 1);
    EXPECT_NEAR(p->px.y + p->px.h, 1152, 1);
    EXPECT_NEAR(p->px.h, 2 * 192, 1) << "a thing keeps its size";
    EXPECT_EQ(p->standing, 0);
    EXPECT_NEAR(h->px.y + h->px.h, 1152, 1);
    EXPECT_NEAR(h->standing, (head->offset.y + head->size.y * 0.5f) * 1.5f * 192, 1) << "soles to the top of the head";
    const FrameReport::Picture* b = drawn(body);
    ASSERT_TRUE(b);
    EXPECT_NEAR(b->px.h, 2 * 1.5f * 192, 1);
    const FrameReport::Picture* r = drawn(rider);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->px.h, 2 * 192, 1);
    EXPECT_NEAR(r->standing, 2 * 192, 1) << "still a person, for the checks";
    const FrameReport::Picture* s = drawn(ship);
    ASSERT_TRUE(s);
    EXPECT_NEAR(s->px.h, hullTop * 192, 1);
    EXPECT_EQ(s->standing, 0);

    // On the screen: the man's head shows above where the post ends, at the height of his box.
    const uint32_t sky = painter.Target().At(1060, 700);
    EXPECT_NE(painter.Target().At(static_cast<int>(540 - 1.5f * 192), 700), sky) << "his head, grown";
    EXPECT_EQ(painter.Target().At(static_cast<int>(540 + 1.5f * 192), 700), sky) << "above the post";
    EXPECT_NE(painter.Target().At(static_cast<int>(540 + 1.5f * 192), 800), sky) << "the post";
}

TEST(FrameChecks, FindWhatAPlayerMustNotSee) {
    zqtest::EngineFixture f;
    SceneObject* actor = SceneObject::Create("Walker");
    actor->Add<Animator>()->SetController("Animators/Zavo");
    actor->Add<SpriteRenderer>()->SetSprite("shadow");
    f.Frames(2);
    const std::string state(actor->Get<Animator>()->CurrentStateName());
    ASSERT_FALSE(state.empty());

    FrameReport report;
    report.viewport = Viewport::Fit(1080, 1920);
    report.stageY = 960;
    report.ppu = 100;
    report.camera = {0, 0, -10};
    SceneObject* plate = SceneObject::Create("OptionsPanel");
    SceneObject* title = SceneObject::Create("OptionsTitle");
    title->SetParent(SceneObject::Create("OptionsPlate"));
    title->Parent()->SetParent(plate);
    SceneObject* card = SceneObject::Create("Option1");
    card->SetParent(plate);
    report.elements = {{title->Parent(), "OptionsPlate", {40, 1050, 1000, 680}, true, ""},
                       {title, "OptionsTitle", {40, 1064, 1000, 70}, false, "WHAT NOW?"},
                       {card, "Option1", {40, 1100, 440, 440}, true, ""},
                       {nullptr, "Mark", {1000, 1100, 150, 150}, true, ""}};
    std::vector<Painter::Written> texts = {{state, {500, 900, 60, 20}}, {"WHAT NOW?", {400, 1070, 280, 60}}};
    // The actor stands at the camera's centre, and nothing was drawn there.
    auto problems = CheckFrame(f.E(), report, texts, false);
    EXPECT_TRUE(HasProblem(problems, "state name \"" + state + "\"")) << Lines(problems);
    EXPECT_TRUE(HasProblem(problems, "\"Mark\" reaches off the screen")) << Lines(problems);
    EXPECT_TRUE(HasProblem(problems, "\"Option1\" [40, 1100, 440, 440] covers the heading")) << Lines(problems);
    EXPECT_TRUE(HasProblem(problems, "actor \"Walker\" has no picture where it stands")) << Lines(problems);

    // Mended: the overlay may name states, the mark and the card move, the actor is drawn where it
    // stands (above the panel).
    report.elements[2].reference = {40, 1150, 440, 440};
    report.elements[3].reference = {900, 1100, 150, 150};
    report.world.push_back({actor, {500, 900, 80, 62}, true, false});
    problems = CheckFrame(f.E(), report, texts, true);
    EXPECT_TRUE(problems.empty()) << Lines(problems);
    // Drawn, but behind the option panel.
    report.world.back().px = {500, 1100, 80, 100};
    actor->SetLocalPosition({0, -1.8f, 0});
    problems = CheckFrame(f.E(), report, texts, true);
    EXPECT_TRUE(HasProblem(problems, "stands behind the option panel")) << Lines(problems);
}

TEST(SpriteDrawing, AComposedPictureDrawsItsPartsInPlaceAndAtTheirScaleOverItsShape) {
    SpriteLibrary lib;
    // A white card, a red square in its upper left quarter, a blue one at half its size in its
    // lower right.
    ASSERT_TRUE(lib.LoadJson(Json::parse(R"({"sprites": {
        "red": {"shape": "rect", "fill": "#ff0000", "size": [0.6, 0.6]},
        "blue": {"shape": "rect", "fill": "#0000ff", "size": [0.6, 0.6]},
        "card": {"shape": "rect", "fill": "#ffffff", "size": [2, 2], "picture": [
            {"sprite": "red", "at": [-0.5, 0.5]}, {"sprite": "blue", "at": [0.5, -0.5], "scale": 0.5}]}
    }})"),
                             "x.json")
                    .empty());
    Painter painter;
    painter.BeginFrame(100, 100);
    painter.FillRect({0, 0, 100, 100}, {0, 0, 0, 1});
    SpriteDraw sd;
    sd.desc = lib.Find("card");
    sd.size = sd.desc->size;
    sd.map = Affine::Fit({0, 0, 100, 100}, sd.size);
    DrawSprite(painter, sd);
    const Raster& r = painter.Target();
    auto rgb = [&](int x, int y) { return r.At(x, y) & 0xffffffu; };
    EXPECT_EQ(rgb(25, 25), 0xff0000u) << "the red square, up and left (y up in the picture)";
    EXPECT_EQ(rgb(75, 75), 0x0000ffu) << "the blue one, down and right";
    EXPECT_EQ(rgb(65, 75), 0xffffffu) << "at half its size: 15 pixels wide";
    EXPECT_EQ(rgb(75, 25), 0xffffffu) << "the card's own fill where no part is";

    // The next frame copies the picture kept from this one: the same pixels, and moved with it.
    const std::vector<uint32_t> first(r.Pixels(), r.Pixels() + 100 * 100);
    painter.BeginFrame(100, 100);
    painter.FillRect({0, 0, 100, 100}, {0, 0, 0, 1});
    DrawSprite(painter, sd);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), r.Pixels())) << "copied as drawn";
    painter.FillRect({0, 0, 100, 100}, {0, 0, 0, 1});
    sd.size = {1, 1};
    sd.map = Affine::Fit({0, 0, 50, 50}, sd.size);
    DrawSprite(painter, sd);
    EXPECT_EQ(rgb(12, 12), 0xff0000u) << "drawn anew at another size";
    EXPECT_EQ(rgb(75, 75), 0x000000u);
}

TEST(SpriteDrawing, TheTextLogMarksTextThatNoFaceCanWrite) {
    Painter painter;
    if (!painter.HasFonts()) GTEST_SKIP() << "no fonts on this machine";
    std::vector<Painter::Written> log;
    painter.BeginFrame(200, 100);
    painter.SetTextLog(&log);
    TextStyle style;
    painter.Text("Free the dog", {0, 0, 200, 50}, style);
    painter.Text("\xF0\x9F\x90\x80", {0, 50, 200, 50}, style);  // the rat emoji, no text face has it
    painter.SetTextLog(nullptr);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_FALSE(log[0].boxes);
    EXPECT_TRUE(log[1].boxes);
    EXPECT_FALSE(painter.CanWrite("\xF0\x9F\x90\x80"));
}

TEST(FrameChecks, ActorsOnOneSpotCardsWithoutAPictureAndActorsOutOfSight) {
    zqtest::EngineFixture f;
    auto actor = [](const char* name, float x) {
        SceneObject* o = SceneObject::Create(name);
        o->Add<Animator>()->SetController("Animators/Zavo");
        o->Add<SpriteRenderer>()->SetSprite("shadow");
        o->SetLocalPosition({x, 0, 0});
        return o;
    };
    SceneObject* first = actor("First", 0);
    SceneObject* second = actor("Second", 0.1f);
    SceneObject* far = actor("Far", 40);
    f.Frames(2);
    FrameReport report;
    report.viewport = Viewport::Fit(1080, 1920);
    report.stageY = 960;
    report.ppu = 100;
    report.camera = {0, 0, -10};
    // Drawn in this order: the second over the first, three quarters of it covered.
    report.world = {{first, {500, 900, 80, 100}, true, false},
                    {second, {520, 900, 80, 100}, true, false},
                    {far, {4500, 900, 80, 100}, true, false}};
    auto problems = CheckFrame(f.E(), report, {}, true);
    EXPECT_TRUE(HasProblem(problems, "actor \"First\" [500, 900, 80, 100] is hidden behind actor \"Second\""))
        << Lines(problems);
    EXPECT_FALSE(HasProblem(problems, "actor \"Second\" [520, 900, 80, 100] is hidden")) << "drawn last, it shows";
    // A door larger by more than a quarter than the actor in front of it shows round him.
    report.world[0].px = {510, 890, 100, 110};  // three quarters under him
    problems = CheckFrame(f.E(), report, {}, true);
    EXPECT_FALSE(HasProblem(problems, "is hidden behind")) << Lines(problems);
    report.world[0].px = {500, 900, 80, 100};
    // Moved apart to less than three fifths of cover: both show.
    report.world[1].px.x = 550;
    problems = CheckFrame(f.E(), report, {}, true);
    EXPECT_FALSE(HasProblem(problems, "is hidden behind")) << Lines(problems);

    // A card of symbols: an option button's picture whose description has a caption and no
    // picture of sprites.
    ASSERT_TRUE(f.E()
                    .System<RenderSystem>()
                    .Sprites()
                    .LoadJson(Json::parse(R"({"sprites": {
        "opt_symbol": {"shape": "roundrect", "caption": "Hide", "icon": "\u25D0"}}})"),
                              "Test.json")
                    .empty());
    SceneObject* button = SceneObject::Create("Option1");
    button->Add<Button>();
    SceneObject* picture = SceneObject::Create("Picture");
    picture->SetParent(button);
    picture->Add<Image>()->SetSprite(SpriteName{"opt_symbol"});
    report.elements = {{picture, "Picture", {80, 1210, 392, 392}, true, ""}};
    problems = CheckFrame(f.E(), report, {}, true);
    EXPECT_TRUE(HasProblem(problems, "card \"opt_symbol\" (Hide) draws only the symbol")) << Lines(problems);

    // Who acts must be seen: the far actor is out of view; a name no actor bears is not looked for.
    const auto places = PlaceActors(f.E(), report);
    auto unseen = ActorsOutOfSight(places, {"First", "Far", "Nobody"}, "at the choice");
    ASSERT_EQ(unseen.size(), 1u) << Lines(unseen);
    EXPECT_EQ(unseen[0], "actor \"Far\" acts in the situation but is out of view at the choice");
}

// A person at a choice stands a sixth of the screen's height tall or is named (the rider, not the
// bike that carries her); an outcome may show people smaller (a ride far off), and things are
// not people.
TEST(FrameChecks, APersonAtAChoiceStandsASixthOfTheScreenTall) {
    zqtest::EngineFixture f;
    SceneObject* bike = SceneObject::Create("Bike");
    bike->Add<Animator>()->SetController("Animators/Zavo");
    bike->Add<SpriteRenderer>()->SetSprite("shadow");
    SceneObject* actor = SceneObject::Create("Rose");
    actor->SetParent(bike);
    actor->Add<Animator>()->SetController("Animators/Zavo");
    actor->Add<SpriteRenderer>()->SetSprite("shadow");
    f.Frames(2);
    FrameReport report;
    report.viewport = Viewport::Fit(540, 960);  // half the reference screen: a sixth is 160 pixels
    report.stageY = 960;
    report.ppu = 50;
    report.camera = {0, 0, -10};
    struct Case {
        float standing;
        bool choosing;
        bool named;
    };
    const Case cases[] = {
        {150, true, true}, {159, true, true}, {161, true, false}, {150, false, false}, {0, true, false}};
    for (const Case& c : cases) {
        report.world = {{bike, {220, 440, 100, 60}, true, false, 0},
                        {actor, {250, 390, 40, c.standing > 0 ? c.standing : 100}, true, false, c.standing}};
        const auto problems = CheckFrame(f.E(), report, {}, true, c.choosing);
        EXPECT_FALSE(HasProblem(problems, "person \"Bike\"")) << Lines(problems);
        EXPECT_EQ(HasProblem(problems, "person \"Bike/Rose\" stands "), c.named)
            << c.standing << (c.choosing ? " at the choice\n" : " in an outcome\n") << Lines(problems);
        if (c.named) {
            EXPECT_TRUE(HasProblem(problems, "under a sixth of the screen's height (160 px)")) << Lines(problems);
        }
    }
}

TEST(FrameChecks, TwoLooksOfAnActorDifferWhereTheyOverlapFromWhereItStands) {
    // A 4 x 4 look, grey with a red pixel, placed 2 left of and 4 above where the actor stands.
    ActorLook a;
    a.region = {-2, -4, 4, 4};
    a.width = a.height = 4;
    a.rgb.assign(4 * 4 * 3, 128);
    a.rgb[(1 * 4 + 1) * 3] = 255;
    ActorLook same = a;
    same.state = "Next";
    EXPECT_EQ(LookDifference(a, same), 0.0f) << "drawn the same in another state";
    // The red pixel a row lower: 2 of the 16 pixels differ.
    ActorLook moved = a;
    moved.rgb[(1 * 4 + 1) * 3] = 128;
    moved.rgb[(2 * 4 + 1) * 3] = 255;
    EXPECT_FLOAT_EQ(LookDifference(a, moved), 2.0f / 16);
    // A larger look placed a pixel further left: compared where both reach, the same.
    ActorLook wider;
    wider.region = {-3, -4, 5, 4};
    wider.width = 5;
    wider.height = 4;
    wider.rgb.assign(5 * 4 * 3, 128);
    wider.rgb[(1 * 5 + 2) * 3] = 255;
    EXPECT_EQ(LookDifference(a, wider), 0.0f);
    // Looks that share no pixel cannot be the same drawing.
    ActorLook apart = a;
    apart.region.x = 10;
    EXPECT_EQ(LookDifference(a, apart), 1.0f);
}
