/*
 * Checks that a Skeleton shows what its skins name. A skin found by name or joined from several is
 * worn with SetSkin, and SetSlotsToSetupPose then clears what that skin lacks; the attachments,
 * the current skin name and the engine trace show the result. One fixture loads a good skeleton
 * file before each test. The other writes broken files into a temporary directory and puts each
 * one through both ValidateSkinData and a live Skeleton. One more test follows a skeleton made
 * from a template into the draw list of the RenderSystem.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/animation/Skeleton.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "tests/support/TestSupport.h"

using namespace zq;

namespace {

// tests/fixtures/animation/Zavo.json: slots shoes, quan, body, head, mask; skins "default" (head),
// "body/basic", "body/suit", "quan/basic", "shoes/basic" and "mask" (mask and a dark head).
struct SkeletonTest : ::testing::Test {
    // The engine is a member, so it stands before SetUp creates the object and is torn down after
    // the test body. skel only borrows the component and is not deleted here.
    zqtest::EngineFixture fx{ZQ_TEST_FIXTURES};
    Skeleton* skel = nullptr;

    void SetUp() override {
        skel = SceneObject::Create("Zavo")->Add<Skeleton>();
        skel->SetSkinData("animation/Zavo");
        fx.Frames(1);
    }
    // Slot names in the order Attachments() gives them. The tests compare whole vectors, so a
    // wrong drawing order fails just as a missing slot does.
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (auto& a : skel->Attachments()) out.push_back(a.slot);
        return out;
    }
    // Starts from a copy of the first skin and adds the others in turn, so the order of names
    // decides who wins a shared slot. names must not be empty and each name must be in the data,
    // because the lookups are dereferenced without a check.
    Skin Combined(const std::vector<std::string>& names) const {
        Skin skin = *skel->Data().FindSkin(names[0]);
        for (size_t i = 1; i < names.size(); ++i) skin.AddSkin(*skel->Data().FindSkin(names[i]));
        return skin;
    }
};

}  // namespace

TEST_F(SkeletonTest, StartsInTheDefaultSkin) {
    EXPECT_EQ(skel->CurrentSkinName(), "default");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"head"}));
    EXPECT_EQ(fx.trace.Count("skin"), 0u);  // the set-up is not a change
}

TEST_F(SkeletonTest, CombinedSkinsDressEverySlotInDrawingOrder) {
    // The skins are added from the head down to the shoes, yet the attachments come out as shoes,
    // quan, body, head: the order follows the slot list of the file, not the order of adding.
    skel->SetSkin(Combined({"default", "body/basic", "quan/basic", "shoes/basic"}));
    skel->SetSlotsToSetupPose();
    EXPECT_EQ(skel->CurrentSkinName(), "default+body/basic+quan/basic+shoes/basic");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"shoes", "quan", "body", "head"}));
    EXPECT_EQ(skel->AttachmentOf("body")->color, (Color{0x3a / 255.f, 0x6f / 255.f, 0xd0 / 255.f, 1}));
    EXPECT_EQ(skel->AttachmentOf("shoes")->shape, "capsule");
    // One change is traced for the pair of calls: going back to the set-up pose does not count as
    // a second change of skin.
    EXPECT_EQ(fx.trace.Count("skin", {{"object", "Zavo"}, {"name", "default+body/basic+quan/basic+shoes/basic"}}), 1u);
}

TEST_F(SkeletonTest, LaterSkinsWinOnSharedSlots) {
    struct Case {
        std::vector<std::string> order;
        const char* bodyColour;
        const char* headColour;
    };
    // Each pair of rows swaps two skins that fill the same slot. In the third row "default" gives
    // the head #f2c79b and "mask" then replaces it with #101010; in the fourth "default" comes
    // after "mask" and the light head is back.
    const Case cases[] = {
        {{"default", "body/basic", "body/suit"}, "#202020", "#f2c79b"},
        {{"default", "body/suit", "body/basic"}, "#3a6fd0", "#f2c79b"},
        {{"default", "mask", "body/basic"}, "#3a6fd0", "#101010"},
        {{"mask", "default", "body/basic"}, "#3a6fd0", "#f2c79b"},
    };
    // Adding 0.5 rounds to the nearest byte. Without it 0x3a, which is 58, could come back from
    // the division by 255 as 57.999 and be cut to 57, printed as 39. The buffer holds the sign,
    // six digits and the terminator, so the channels must lie between 0 and 1.
    auto hex = [](Color c) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f),
                      int(c.b * 255 + 0.5f));
        return std::string(buf);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order[0] + "+" + c.order[1] + "+" + c.order[2]);
        skel->SetSkin(Combined(c.order));
        // The cases share one skeleton, so the slots are reset after each skin to keep an
        // attachment of the case before from being read as this one's.
        skel->SetSlotsToSetupPose();
        EXPECT_EQ(hex(skel->AttachmentOf("body")->color), c.bodyColour);
        EXPECT_EQ(hex(skel->AttachmentOf("head")->color), c.headColour);
    }
}

TEST_F(SkeletonTest, ANewSkinShowsAtOnceWhileTheSetupPoseClearsWhatItLacks) {
    skel->SetSkin(Combined({"default", "body/basic"}));
    skel->SetSlotsToSetupPose();
    // The mask skin names the mask and the head: those change now, the body stays as it was...
    ASSERT_TRUE(skel->SetSkin("mask"));
    // The name changes with the call, even while the body slot still shows an attachment from the
    // skin worn before.
    EXPECT_EQ(skel->CurrentSkinName(), "mask");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"body", "head", "mask"}));
    EXPECT_EQ(skel->AttachmentOf("mask")->sprite.name, "MaskBlack");
    // ...until the slots go back to the set-up pose of the skin now worn.
    skel->SetSlotsToSetupPose();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"head", "mask"}));
}

TEST_F(SkeletonTest, AnUnknownSkinIsLoggedAndTheCurrentOneKept) {
    skel->SetSkin(Combined({"default", "body/basic"}));
    // Dressing the skeleton traced a change of its own. Clearing it here lets the count of zero at
    // the end speak for the refused skin alone.
    fx.trace.Clear();
    EXPECT_FALSE(skel->SetSkin("body/gold"));
    EXPECT_EQ(skel->CurrentSkinName(), "default+body/basic");
    // The lookup returns an empty optional and logs nothing: the single error counted below comes
    // from SetSkin.
    EXPECT_FALSE(skel->Data().FindSkin("body/gold").has_value());
    auto logs = fx.trace.Find("log", {{"level", "error"}});
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(
        logs[0]["text"],
        "the skeleton on Zavo: assets/animation/Zavo.json has no skin \"body/gold\"; it keeps \"default+body/basic\"");
    EXPECT_EQ(fx.trace.Count("skin"), 0u);
}

TEST_F(SkeletonTest, SettingTheSameSkinAgainIsNoChange) {
    skel->SetSkin("mask");
    skel->SetSkin("mask");
    EXPECT_EQ(fx.trace.Count("skin", {{"name", "mask"}}), 1u);
}

TEST_F(SkeletonTest, AShownSkeletonIsOneEntryOfTheDrawListSortedByItsOwnLayer) {
    const auto& r = fx.E().GetTemplates().Load("animation/Actor");
    ASSERT_TRUE(r) << r.ErrorText();
    SceneObject* actor = r.value->Copy({2, 1, 0});
    Skeleton* s = actor->Get<Skeleton>();
    EXPECT_EQ(s->SortingLayerName(), "OverPlayer");
    EXPECT_EQ(s->SortingOrder(), 3);
    EXPECT_EQ(s->CurrentSkinName(), "default");
    // The skeleton of the fixture would be listed too, so it is hidden to leave the template's
    // copy as the only one.
    skel->Object().SetActive(false);
    auto& render = fx.E().System<RenderSystem>();
    // Builds the list anew on each call and returns pointers into it, so the items in shown are
    // read before entries is called again.
    auto entries = [&] {
        std::vector<const DrawItem*> out;
        for (auto& item : render.BuildDrawList().Items())
            if (item.kind == DrawKind::Skeleton) out.push_back(&item);
        return out;
    };
    auto shown = entries();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->source, s);
    EXPECT_EQ(shown[0]->layer.Name(), "OverPlayer");
    EXPECT_EQ(shown[0]->order, 3);
    EXPECT_EQ(shown[0]->position, (Vec3{2, 1, 0}));
    s->SetSortingLayer("Nowhere");  // logged, kept
    EXPECT_EQ(s->SortingLayerName(), "OverPlayer");
    actor->SetActive(false);
    EXPECT_TRUE(entries().empty());
}

namespace {

// assets is declared before fx and so destroyed after it: the engine is gone before its directory
// is. fx is a pointer because it is made in SetUp, from the path of that directory.
struct BadSkinTest : ::testing::Test {
    zqtest::TempDir assets;
    std::unique_ptr<zqtest::EngineFixture> fx;
    void SetUp() override { fx = std::make_unique<zqtest::EngineFixture>(assets.Path()); }
};

}  // namespace

TEST_F(BadSkinTest, ErrorsNameTheFileAndTheJsonPathAndTheSkeletonShowsNothing) {
    struct Case {
        const char* json;
        const char* path;
        const char* message;
    };
    // The paths are JSON pointers. A slash inside a key is written ~1, so the skin "body/basic" is
    // found under /skins/body~1basic, and the empty path stands for the whole document, as when it
    // cannot be parsed.
    const Case cases[] = {
        {R"({"slots": ["head"], "skins": {)", "", "malformed JSON"},
        {R"({"skins": {}})", "/slots", "needs its list of \"slots\""},
        {R"({"slots": ["head", "head"], "skins": {}})", "/slots/1", "listed twice"},
        {R"({"slots": ["head"], "skins": {"default": {"hat": {"shape": "rect"}}}})", "/skins/default/hat",
         "unknown slot \"hat\""},
        {R"({"slots": ["head"], "skins": {"body/basic": {"head": {"shape": "star"}}}})",
         "/skins/body~1basic/head/shape", "unknown shape \"star\""},
        {R"({"slots": ["head"], "skins": {"default": {"head": {"color": "red"}}}})", "/skins/default/head/color",
         "expected a colour"},
        {R"({"slots": ["head"], "skins": {"default": {"head": {"color": "#ffffff"}}}})", "/skins/default/head",
         "needs a \"shape\" or a \"sprite\""},
        {R"({"slots": ["head"], "skins": {"default": {"head": {"shape": "rect", "size": [1]}}}})",
         "/skins/default/head/size", "expected a list of 2 numbers"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A fresh name for each case, so nothing kept from an earlier file can answer for this
        // one.
        const std::string name = "Skins/Bad" + std::to_string(n++);
        zqtest::WriteFile(assets.Path() / (name + ".json"), c.json);
        const auto errors = ValidateSkinData(name);
        // A file may give several errors. Each must name the file, but only one has to match both
        // the path and the message.
        bool found = false;
        for (auto& e : errors) {
            EXPECT_EQ(e.file, "assets/" + name + ".json");
            found = found || (e.path == c.path && e.message.find(c.message) != std::string::npos);
        }
        EXPECT_TRUE(found) << (errors.empty() ? std::string("no error") : errors[0].ToString());

        fx->trace.Clear();
        Skeleton* s = SceneObject::Create("Broken")->Add<Skeleton>();
        s->SetSkinData(name);
        EXPECT_FALSE(s->SetSkin("default"));
        EXPECT_TRUE(s->Attachments().empty());
        EXPECT_FALSE(s->Data().FindSkin("default").has_value());
        auto logs = fx->trace.Find("log", {{"level", "error"}});
        ASSERT_EQ(logs.size(), 2u);  // the file, then the skin asked for
        // The log writes the empty path as a slash, so the first case is expected to contain
        // "assets/Skins/Bad0.json: /".
        EXPECT_NE(logs[0]["text"].get<std::string>().find("assets/" + name + ".json: " + (*c.path ? c.path : "/")),
                  std::string::npos);
        s->Object().Destroy();
    }
    // A file that does not exist gives exactly one error, not an empty list that would pass for
    // valid data.
    EXPECT_TRUE(ValidateSkinData("Skins/Missing").size() == 1);
}
