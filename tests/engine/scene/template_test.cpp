#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "tests/support/TestSupport.h"

using namespace zq;

namespace {

struct Prop : Behaviour {
    int m_Count = 0;
    float m_Speed = 1;
    bool m_On = false;
    std::string m_Label;
    Vec3 m_Target{};
    Color m_Tint{};
    SpriteName m_Picture;
    std::vector<SpriteName> m_Options;
    Ref<SceneObject> m_Marker;
    Ref<Prop> m_Partner;
    std::vector<Ref<Prop>> m_Others;
    int created = 0;
    void OnCreate() override { ++created; }
    template <class B>
    static void Describe(B& b) {
        b.Field("m_Count", &Prop::m_Count);
        b.Field("m_Speed", &Prop::m_Speed);
        b.Field("m_On", &Prop::m_On);
        b.Field("m_Label", &Prop::m_Label);
        b.Field("m_Target", &Prop::m_Target);
        b.Field("m_Tint", &Prop::m_Tint);
        b.Field("m_Picture", &Prop::m_Picture);
        b.Field("m_Options", &Prop::m_Options);
        b.Field("m_Marker", &Prop::m_Marker);
        b.Field("m_Partner", &Prop::m_Partner);
        b.Field("m_Others", &Prop::m_Others);
    }
};
ZQ_REGISTER_BEHAVIOUR(Prop);

struct TemplateTest : ::testing::Test {
    zqtest::TempDir assets;
    std::unique_ptr<zqtest::EngineFixture> fx;
    void SetUp() override { fx = std::make_unique<zqtest::EngineFixture>(assets.Path()); }
    void Write(const std::string& resource, const std::string& json) {
        zqtest::WriteFile(assets.Path() / (resource + ".json"), json);
    }
};

const char* kGood = R"({
  "name": "Level", "position": [1, 2, 3],
  "behaviours": [ { "type": "Prop", "m_Count": 3, "m_Speed": 2.5, "m_On": true, "m_Label": "hi",
                    "m_Target": [4, 5], "m_Tint": "#ff000080", "m_Picture": "Free the dog",
                    "m_Options": ["A", "B"], "m_Marker": "Situation1/Start", "m_Partner": "Dog",
                    "m_Others": ["Dog", "."] } ],
  "children": [
    { "name": "Situation1", "children": [ { "name": "Start", "position": [10, 0, 0] } ] },
    { "name": "Dog", "tag": "Animal", "active": false, "behaviours": [ { "type": "Prop" } ] }
  ]
})";

}  // namespace

TEST_F(TemplateTest, CopiesBindEveryFieldKind) {
    Write("Levels/Good", kGood);
    const auto& r = fx->E().GetTemplates().Load("Levels/Good");
    ASSERT_TRUE(r) << r.ErrorText();
    SceneObject* level = r.value->Copy({7, 0, 0});
    Prop* p = level->Get<Prop>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_Count, 3);
    EXPECT_FLOAT_EQ(p->m_Speed, 2.5f);
    EXPECT_TRUE(p->m_On);
    EXPECT_EQ(p->m_Label, "hi");
    EXPECT_EQ(p->m_Target, (Vec3{4, 5, 0}));
    EXPECT_NEAR(p->m_Tint.a, 0.5f, 0.01f);
    EXPECT_EQ(p->m_Picture.name, "Free the dog");
    ASSERT_EQ(p->m_Options.size(), 2u);
    EXPECT_EQ(p->m_Marker->Position(), (Vec3{17, 0, 0}));  // the copy stands where it was put
    EXPECT_EQ(p->m_Partner->Object().Tag(), "Animal");
    EXPECT_EQ(p->m_Others[1].Get(), p);
    EXPECT_EQ(p->created, 1);
    EXPECT_EQ(p->m_Partner->created, 0);  // inactive: created when first shown
    // Two copies are independent.
    SceneObject* second = r.value->Copy({});
    EXPECT_NE(second->Get<Prop>()->m_Partner.Get(), p->m_Partner.Get());
}

TEST_F(TemplateTest, BadFilesAreRefusedWholeWithFileAndPath) {
    struct Case { const char* name; const char* json; const char* path; const char* message; };
    const Case cases[] = {
        {"malformed", R"({"name": "L", )", "", "malformed JSON"},
        {"unknown type", R"({"name": "L", "behaviours": [{"type": "Nope"}]})", "/behaviours/0/type", "unknown behaviour type \"Nope\""},
        {"unknown field", R"({"name": "L", "behaviours": [{"type": "Prop", "m_Cuont": 1}]})", "/behaviours/0/m_Cuont", "unknown field"},
        {"ill-typed field", R"({"name": "L", "behaviours": [{"type": "Prop", "m_Count": "three"}]})", "/behaviours/0/m_Count", "expected an integer"},
        {"ill-typed list item", R"({"name": "L", "behaviours": [{"type": "Prop", "m_Options": ["a", 2]}]})", "/behaviours/0/m_Options/1", "expected a sprite name"},
        {"dangling reference", R"({"name": "L", "behaviours": [{"type": "Prop", "m_Marker": "Nowhere"}]})", "/behaviours/0/m_Marker", "dangling reference"},
        {"wrong kind of reference", R"({"name": "L", "behaviours": [{"type": "Prop", "m_Partner": "C"}], "children": [{"name": "C"}]})", "/behaviours/0/m_Partner", "no behaviour of the referenced type"},
        {"bad child", R"({"name": "L", "children": [{"name": "C", "position": [1]}]})", "/children/0/position", "expected a list of 2 or 3 numbers"},
    };
    for (const Case& c : cases) {
        const std::string resource = std::string("Levels/") + c.name;
        Write(resource, c.json);
        const size_t before = fx->E().ActiveScene().RootCount();
        const auto& r = fx->E().GetTemplates().Load(resource);
        EXPECT_FALSE(r) << c.name;
        ASSERT_FALSE(r.errors.empty()) << c.name;
        EXPECT_EQ(r.errors[0].file, "assets/" + resource + ".json") << c.name;
        EXPECT_EQ(r.errors[0].path, c.path) << c.name;
        EXPECT_NE(r.errors[0].message.find(c.message), std::string::npos) << c.name << ": " << r.errors[0].message;
        EXPECT_EQ(fx->E().ActiveScene().RootCount(), before) << c.name;
    }
    const auto& missing = fx->E().GetTemplates().Load("Levels/Level_99");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.errors[0].ToString(), "assets/Levels/Level_99.json: /: missing file");
    EXPECT_FALSE(fx->E().GetTemplates().Load("../../etc/passwd"));
}

TEST_F(TemplateTest, IncludedFilesJoinTheTreeAndItsReferences) {
    Write("UI/Panel", R"({"name": "Panel", "behaviours": [{"type": "Prop", "m_Partner": "Owner"}]})");
    Write("Scenes/Main", R"({"objects": [
        {"name": "Owner", "behaviours": [{"type": "Prop", "m_Partner": "Panel"}]},
        {"name": "Interface", "include": "UI/Panel"}]})");
    ASSERT_TRUE(fx->E().LoadScene("Main"));
    SceneObject* owner = fx->E().Find("Owner");
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->Get<Prop>()->m_Partner->Object().Path(), "Interface/Panel");
    EXPECT_EQ(owner->Get<Prop>()->m_Partner->m_Partner.Get(), owner->Get<Prop>());
}

TEST_F(TemplateTest, BackgroundLoadsHoldActivationBack) {
    Write("Scenes/Main", R"({"objects": [{"name": "Thing", "behaviours": [{"type": "Prop"}]}]})");
    int loaded = 0;
    fx->E().OnSceneLoaded(nullptr, [&](Scene& s, SceneLoadMode) { loaded += s.Name() == "Main"; });
    auto load = fx->E().LoadSceneInBackground("Main");
    fx->Frames(1);
    EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
    fx->Frames(10);
    EXPECT_EQ(fx->E().Find("Thing"), nullptr);
    load->AllowActivation();
    fx->Frames(1);
    EXPECT_TRUE(load->IsDone());
    EXPECT_NE(fx->E().Find("Thing"), nullptr);
    EXPECT_EQ(loaded, 1);
}
