// Painting less without changing the picture: the raster's holes keep every pixel inside them and
// paint the rest as before; what a sprite surely covers is opaque whatever lay under it; and a
// whole game frame comes out the same with its covers left out as painted in full.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/draw/Painter.h"
#include "engine/draw/Raster.h"
#include "engine/draw/SceneView.h"
#include "engine/draw/SpritePainter.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteLibrary.h"
#include "tests/game/levels/LevelFixture.h"

using namespace zq;
using namespace zq::draw;

namespace {

constexpr int kHolesW = 64, kHolesH = 48;
constexpr uint32_t kHolesGround = 0xff203040u;

// The first pixel where two frames differ, as "x,y: a vs b"; empty when they are the same.
std::string FirstDifference(const uint32_t* a, const uint32_t* b, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            if (a[i] != b[i]) {
                char text[80];
                std::snprintf(text, sizeof text, "%d,%d: %08x vs %08x", x, y, a[i], b[i]);
                return text;
            }
        }
    return {};
}

}  // namespace

// Every way the raster paints, with and without holes: inside a hole the pixels stay as they were,
// everywhere else they come out exactly as without it. The holes overlap one another and the
// shapes' smoothed edges.
TEST(RasterHoles, EveryPaintingLeavesTheHolesAndPaintsTheRestAsWithout) {
    const Raster::Box holes[] = {{10, 8, 30, 28}, {24, 20, 40, 36}, {50, 2, 52, 46}};
    const std::vector<Vec2> blob = {{4.3f, 3.1f}, {60.2f, 6.7f}, {55.5f, 44.4f}, {8.8f, 40.2f}, {30.1f, 22.6f}};
    std::vector<uint8_t> coverage(40 * 30);
    for (size_t i = 0; i < coverage.size(); ++i) coverage[i] = static_cast<uint8_t>((i * 37) % 256);
    std::vector<uint32_t> picture(40 * 30);
    for (size_t i = 0; i < picture.size(); ++i) {
        const uint32_t a = i % 3 == 0 ? 255 : i % 3 == 1 ? 0 : 128;  // opaque, clear and half
        picture[i] = (a << 24) | (a / 2 << 16) | (a / 3 << 8) | (a / 4);
    }
    struct Case {
        const char* name;
        std::function<void(Raster&)> paint;
    };
    const Case cases[] = {
        {"path, opaque",
         [&](Raster& r) {
             r.FillPolygon(blob, {200, 90, 40, 255});
         }},
        {"path, translucent",
         [&](Raster& r) {
             r.FillPolygon(blob, {200, 90, 40, 140});
         }},
        {"box with smoothed edges",
         [&](Raster& r) {
             r.FillBox(2.4f, 1.7f, 61.3f, 45.2f, {20, 200, 90, 255});
         }},
        {"rows of a gradient",
         [&](Raster& r) {
             r.Rect(0, 0, kHolesW, kHolesH, {255, 0, 0, 255}, {0, 0, 255, 160});
         }},
        {"letters",
         [&](Raster& r) {
             r.Mask(coverage.data(), 40, 30, 40, 1, 0, 6.6f, 5.2f, {250, 250, 250, 255});
         }},
        {"letters turned",
         [&](Raster& r) {
             r.Mask(coverage.data(), 40, 30, 40, 1, 0, 6.6f, 5.2f, {250, 250, 250, 255}, 17, {26, 20});
         }},
        {"picture copied",
         [&](Raster& r) {
             r.Blit(picture.data(), 40, 30, 5, 4, {255, 255, 255, 255});
         }},
        {"picture copied, tinted",
         [&](Raster& r) {
             r.Blit(picture.data(), 40, 30, 5, 4, {128, 200, 255, 255});
         }},
        {"picture turned",
         [&](Raster& r) {
             r.Image(picture.data(), 40, 30, {8, 2}, {1.2f, 0.3f}, {-0.3f, 1.2f}, {255, 255, 255, 255});
         }},
        {"light",
         [&](Raster& r) {
             r.Glow(30, 24, 28, 20, {255, 230, 160, 220});
         }},
    };
    for (const Case& c : cases) {
        Raster plain, holed;
        for (Raster* r : {&plain, &holed}) {
            r->Resize(kHolesW, kHolesH);
            r->Clear({0x20, 0x30, 0x40, 255});
        }
        holed.SetHoles(holes, 3);
        c.paint(plain);
        c.paint(holed);
        int paintedInHoles = 0;
        for (int y = 0; y < kHolesH; ++y)
            for (int x = 0; x < kHolesW; ++x) {
                const bool hidden = holed.Hidden(x, y);
                if (hidden) {
                    ASSERT_EQ(holed.At(x, y), kHolesGround) << c.name << " painted in a hole at " << x << "," << y;
                    paintedInHoles += plain.At(x, y) != kHolesGround;
                } else {
                    ASSERT_EQ(holed.At(x, y), plain.At(x, y))
                        << c.name << " differs outside the holes at " << x << "," << y;
                }
            }
        EXPECT_GT(paintedInHoles, 20) << c.name << " does not reach the holes, so shows nothing";
    }
    Raster r;
    r.Resize(kHolesW, kHolesH);
    r.SetHoles(holes, 3);
    EXPECT_TRUE(r.Hidden(29, 27) && r.Hidden(39, 35) && r.Hidden(50, 45));
    EXPECT_FALSE(r.Hidden(30, 8) || r.Hidden(9, 8) || r.Hidden(52, 10) || r.Hidden(30, 19));
    r.SetHoles(nullptr, 0);
    EXPECT_FALSE(r.Hidden(12, 10)) << "set again, the holes are gone";
}

// What OpaqueInterior promises, tried: the sprite drawn over black and over white gives the same
// pixels on every whole pixel of its rectangle, the rectangle lies inside the picture, and
// whatever can let the ground show is no cover.
TEST(OpaqueInterior, TheCoveredRectangleIsOpaqueOverAnyGroundAndOnlyForOpaqueBoxes) {
    SpriteLibrary lib;
    ASSERT_TRUE(lib.LoadJson(Json::parse(R"({"sprites": {
        "box": {"shape": "rect", "fill": "#c08040", "size": [2, 1.5]},
        "card": {"shape": "roundrect", "fill": "#fff3dc", "outline": "#c98a00", "outlineWidth": 0.1, "corner": 0.1, "size": [4.4, 4.4]},
        "pill": {"shape": "roundrect", "fill": "#35d39a", "corner": 0.5, "size": [3, 1]},
        "wall": {"shape": "rect", "fill": "#d8b48f", "pattern": "bricks", "patternColor": "#b08f6c", "patternSpacing": 0.5, "size": [6, 3]},
        "glass": {"shape": "rect", "fill": "#1d2b53e6", "size": [2, 2]},
        "ball": {"shape": "circle", "fill": "#ff0000", "size": [2, 2]},
        "dog": {"shape": "rect", "fill": "#ffffff", "glyph": "🐕", "size": [2, 2]}
    }})"),
                             "covers.json")
                    .empty());
    struct Case {
        const char* sprite;
        Rect px;         // where it is stretched
        float turn = 0;  // degrees
        Color tint{1, 1, 1, 1};
        float fill = 1;
        bool covers = true;
    };
    const Case cases[] = {
        {"box", {10.3f, 12.6f, 100.5f, 75.2f}},
        {"card", {20.5f, 8.25f, 160.7f, 161.1f}},
        {"card", {3, 4, 60, 61}},  // a small one: the margin is a larger share of it
        {"pill", {5.5f, 30.5f, 180, 60}},
        {"wall", {0.2f, 0.7f, 190.4f, 95.1f}},
        {"box", {10, 10, 100, 75}, 0, {1, 0.5f, 0.5f, 1}},  // a tint of colour keeps it opaque
        {"glass", {10, 10, 100, 100}, 0, {1, 1, 1, 1}, 1, false},
        {"box", {10, 10, 100, 75}, 0, {1, 1, 1, 0.9f}, 1, false},
        {"box", {10, 10, 100, 75}, 0, {1, 1, 1, 1}, 0.5f, false},
        {"box", {40, 40, 100, 75}, 20, {1, 1, 1, 1}, 1, false},
        {"ball", {10, 10, 100, 100}, 0, {1, 1, 1, 1}, 1, false},
        {"dog", {10, 10, 100, 100}, 0, {1, 1, 1, 1}, 1, false},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.sprite) + (c.covers ? "" : " (no cover)");
        SpriteDraw sd;
        sd.desc = lib.Find(c.sprite);
        ASSERT_TRUE(sd.desc) << c.sprite;
        sd.size = sd.desc->size;
        sd.map = Affine::Fit(c.px, sd.size);
        if (c.turn != 0)
            sd.map = Affine::Place({c.px.x + c.px.w / 2, c.px.y + c.px.h / 2}, {c.px.w / sd.size.x, c.px.h / sd.size.y},
                                   c.turn, false);
        sd.tint = c.tint;
        sd.fill = c.fill;
        Rect inside;
        const bool covers = OpaqueInterior(sd, inside);
        ASSERT_EQ(covers, c.covers) << name;
        if (!covers) continue;
        EXPECT_GE(inside.x, c.px.x) << name;
        EXPECT_GE(inside.y, c.px.y) << name;
        EXPECT_LE(inside.x + inside.w, c.px.x + c.px.w) << name;
        EXPECT_LE(inside.y + inside.h, c.px.y + c.px.h) << name;
        EXPECT_GT(inside.w * inside.h, 0.4f * c.px.w * c.px.h) << name << ": most of it covers";
        std::vector<uint32_t> drawn[2];
        for (int ground = 0; ground < 2; ++ground) {
            Painter painter;
            painter.BeginFrame(200, 180);
            painter.FillRect({0, 0, 200, 180}, ground ? Color{1, 1, 1, 1} : Color{0, 0, 0, 1});
            DrawSprite(painter, sd);
            const Raster& r = painter.Target();
            for (int y = static_cast<int>(std::ceil(inside.y)); y < static_cast<int>(std::floor(inside.y + inside.h));
                 ++y)
                for (int x = static_cast<int>(std::ceil(inside.x));
                     x < static_cast<int>(std::floor(inside.x + inside.w)); ++x)
                    drawn[ground].push_back(r.At(x, y));
        }
        ASSERT_FALSE(drawn[0].empty()) << name;
        EXPECT_TRUE(drawn[0] == drawn[1]) << name << ": the ground shows through inside the rectangle";
    }
}

// A whole frame of the game, level 1 at its choice and through the choice's result: the option
// panel, its cards and the floor cover most of the screen, and the frame painted without what
// they cover is the same, pixel for pixel, as the frame painted in full, while it paints less.
TEST(SceneCovers, AFrameWithoutWhatIsCoveredIsTheFramePaintedInFull) {
    zqtest::LevelFixture level;
    level.Build(1);
    if (::testing::Test::HasFatalFailure()) return;
    level.fx.E().System<RenderSystem>().SetDrawListWanted(true);
    level.Reach(1, {});
    const Viewport vp = Viewport::Fit(1080, 1920);
    SceneView covered, full;
    Painter a, b;
    SceneView::Options everything;
    everything.paintCovered = true;
    int frames = 0;
    uint64_t pixelsCovered = 0, pixelsFull = 0;
    auto compare = [&](const char* when) {
        a.BeginFrame(1080, 1920);
        b.BeginFrame(1080, 1920);
        covered.Draw(level.fx.E(), a, vp, 1080, 1920, {});
        full.Draw(level.fx.E(), b, vp, 1080, 1920, everything);
        const std::string diff = FirstDifference(a.Target().Pixels(), b.Target().Pixels(), 1080, 1920);
        ASSERT_EQ(diff, "") << when << ", frame " << frames;
        pixelsCovered += a.Target().PixelsPainted();
        pixelsFull += b.Target().PixelsPainted();
        ++frames;
    };
    // The panel coming in, the choice, the option taken and what it sets off.
    for (int i = 0; i < 40; ++i) {
        compare("at the choice");
        if (::testing::Test::HasFatalFailure()) return;
        level.fx.Frames(2);
    }
    level.Choose(1);
    for (int i = 0; i < 60; ++i) {
        compare("after the choice");
        if (::testing::Test::HasFatalFailure()) return;
        level.fx.Frames(3);
    }
    EXPECT_LT(pixelsCovered, pixelsFull * 7 / 10) << "the covers took little away";
}
