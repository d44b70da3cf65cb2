// References a template must give, and what using an empty one does: a reference field is
// required unless its description marks it optional; `->` on an empty reference stops the program
// naming the object, the behaviour and the field, instead of handing on a null pointer.
#include <gtest/gtest.h>

#include "engine/scene/Registry.h"
#include "engine/scene/Template.h"
#include "tests/support/TestSupport.h"

using namespace zq;

namespace {

struct Lantern : Behaviour {
    Ref<SceneObject> m_Hook;  // required: used as it stands
    Ref<SceneObject> m_Moth;  // optional: checked before use
    std::vector<Ref<SceneObject>> m_Sparks;
    template <class B>
    static void Describe(B& b) {
        b.Field("m_Hook", &Lantern::m_Hook);
        b.Optional("m_Moth", &Lantern::m_Moth);
        b.Field("m_Sparks", &Lantern::m_Sparks);
    }
    void Swing() { m_Moth->SetActive(false); }
    void Spark() { m_Sparks[0]->SetActive(false); }
};
ZQ_REGISTER_BEHAVIOUR(Lantern);

struct EmptyReferenceTest : ::testing::Test {
    zqtest::TempDir assets;
    zqtest::EngineFixture fx{assets.Path()};
    const Templates::Result& Load(const std::string& json) {
        zqtest::WriteFile(assets.Path() / "Levels" / "Lamp.json", json);
        fx.E().GetTemplates().ClearCache();
        return fx.E().GetTemplates().Load("Levels/Lamp");
    }
};

TEST_F(EmptyReferenceTest, ARequiredReferenceLeftOutIsNamedByFileAndPath) {
    for (const char* hook : {"", R"("m_Hook": null,)"}) {
        const auto& r =
            Load(std::string(R"({"name": "Lamp", "children": [{"name": "Post"}, {"name": "Light", "behaviours": [
            {"type": "Lantern", )") +
                 hook + R"( "m_Sparks": []}]}]})");
        ASSERT_FALSE(r) << hook;
        ASSERT_EQ(r.errors.size(), 1u) << r.ErrorText();
        EXPECT_EQ(r.errors[0].file, "assets/Levels/Lamp.json");
        EXPECT_EQ(r.errors[0].path, "/children/1/behaviours/0/m_Hook");
        EXPECT_NE(r.errors[0].message.find("missing reference m_Hook of Lantern"), std::string::npos)
            << r.errors[0].message;
    }
    // Optional references and lists may be left out.
    EXPECT_TRUE(Load(R"({"name": "Lamp", "children": [{"name": "Post"}, {"name": "Light", "behaviours": [
        {"type": "Lantern", "m_Hook": "Post"}]}]})"));
}

TEST_F(EmptyReferenceTest, UsingAnEmptyReferenceStopsNamingObjectBehaviourAndField) {
    const auto& r = Load(R"({"name": "Lamp", "children": [{"name": "Post"}, {"name": "Light", "behaviours": [
        {"type": "Lantern", "m_Hook": "Post", "m_Sparks": ["Post"]}]}]})");
    ASSERT_TRUE(r) << r.ErrorText();
    SceneObject* lamp = r.value->Copy({});
    Lantern* lantern = lamp->FindChild("Light")->Get<Lantern>();
    ASSERT_NE(lantern, nullptr);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(lantern->Swing(), "stopped at an empty reference: field m_Moth of the Lantern on \"Lamp/Light\"");
    // A list's reference whose target is gone is named by the list.
    lamp->FindChild("Post")->Destroy();
    EXPECT_DEATH(lantern->Spark(), "field m_Sparks of the Lantern on \"Lamp/Light\"");
}

}  // namespace
