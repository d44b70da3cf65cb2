/*
 * Writes small JSON files into a temporary assets folder, loads them through the engine's
 * templates and checks the objects, or the errors, that come out. A good file is copied into live
 * objects whose fields and references are then compared with the text. A bad one has to give a
 * false result with the file, the place in it and a message. Later tests join several files, by
 * "include" or by "extends". Files are written before the load that reads them, and where one
 * resource name is reused for several cases the template cache is cleared in between.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "tests/support/TestSupport.h"

using namespace zq;

namespace {

// One member for each kind of value the tests put in a file: numbers, a flag, text, a vector, a
// colour, a sprite name, references to an object and to a behaviour, and lists of both sprite
// names and references.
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
    // Not listed in Describe, so no field of a file sets it; it counts the OnCreate calls of this
    // one instance.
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
        // Leaving out a field is accepted, as the bare Prop on the Dog in kGood shows. A reference
        // that is given must still resolve, even for these two: "m_Marker": "Nowhere" refuses the
        // file.
        b.Optional("m_Marker", &Prop::m_Marker);
        b.Optional("m_Partner", &Prop::m_Partner);
        b.Field("m_Others", &Prop::m_Others);
    }
};
ZQ_REGISTER_BEHAVIOUR(Prop);

// Shares no field with Prop. That makes it the behaviour an actor can gain beside its Prop, and
// the one that cannot stand in for a Prop.
struct Leash : Behaviour {
    float m_Length = 0;
    template <class B>
    static void Describe(B& b) {
        b.Field("m_Length", &Leash::m_Length);
    }
};
ZQ_REGISTER_BEHAVIOUR(Leash);

struct BigProp : Prop {
    int m_Extra = 0;
    template <class B>
    static void Describe(B& b) {
        // Lists the inherited fields before its own. Without this call a file could not set
        // m_Count on a BigProp, nor could a BigProp take over the values of the Prop it replaces.
        Prop::Describe(b);
        b.Field("m_Extra", &BigProp::m_Extra);
    }
};
ZQ_REGISTER_BEHAVIOUR(BigProp);

// Members are destroyed in reverse order, so the engine goes before the folder it was given.
// Declaring fx above assets would turn that round.
struct TemplateTest : ::testing::Test {
    zqtest::TempDir assets;
    std::unique_ptr<zqtest::EngineFixture> fx;
    // The engine is made here and not as a plain member because it needs the folder's path as an
    // argument.
    void SetUp() override { fx = std::make_unique<zqtest::EngineFixture>(assets.Path()); }
    // Takes the name as Load does, without folder or extension: "Levels/Good" becomes
    // Levels/Good.json under the assets folder.
    void Write(const std::string& resource, const std::string& json) {
        zqtest::WriteFile(assets.Path() / (resource + ".json"), json);
    }
};

// The references are names or paths looked up in this tree: "Situation1/Start" goes down two
// levels, "Dog" is a child, and "." is the object that carries the behaviour. The target has two
// numbers, so its z stays 0.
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
    // The position given here replaces the file's [1, 2, 3] and is not added to it: Start, at 10
    // under the root, comes out at x = 7 + 10 = 17 with y and z both 0.
    SceneObject* level = r.value->Copy({7, 0, 0});
    Prop* p = level->Get<Prop>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_Count, 3);
    EXPECT_FLOAT_EQ(p->m_Speed, 2.5f);
    EXPECT_TRUE(p->m_On);
    EXPECT_EQ(p->m_Label, "hi");
    EXPECT_EQ(p->m_Target, (Vec3{4, 5, 0}));
    // The last two hex digits are the alpha: 0x80 is 128, and 128 / 255 is about 0.502, hence the
    // tolerance.
    EXPECT_NEAR(p->m_Tint.a, 0.5f, 0.01f);
    EXPECT_EQ(p->m_Picture.name, "Free the dog");
    ASSERT_EQ(p->m_Options.size(), 2u);
    EXPECT_EQ(p->m_Marker->Position(), (Vec3{17, 0, 0}));  // the copy stands where it was put
    EXPECT_EQ(p->m_Partner->Object().Tag(), "Animal");
    // The second entry is ".", which leads back to the very Prop that holds the list.
    EXPECT_EQ(p->m_Others[1].Get(), p);
    EXPECT_EQ(p->created, 1);
    EXPECT_EQ(p->m_Partner->created, 0);  // inactive: created when first shown
    // Two copies are independent.
    SceneObject* second = r.value->Copy({});
    // Each copy's references are bound to its own objects, so the second level's partner is the
    // second Dog and not the first one.
    EXPECT_NE(second->Get<Prop>()->m_Partner.Get(), p->m_Partner.Get());
}

TEST_F(TemplateTest, BadFilesAreRefusedWholeWithFileAndPath) {
    // The name is also the resource the case is written to, so no two cases share a file. The path
    // is where in the JSON the fault lies, and the message needs to be just a part of the reported
    // one.
    struct Case {
        const char* name;
        const char* json;
        const char* path;
        const char* message;
    };
    // List positions count from 0, so m_Options/1 is the 2 in ["a", 2]. m_Cuont has to stay
    // misspelt, being the field Prop does not have. In the wrong kind of reference, C does exist
    // but carries no Prop, which is told apart from a name that is not found.
    const Case cases[] = {
        {"malformed", R"({"name": "L", )", "", "malformed JSON"},
        {"unknown type", R"({"name": "L", "behaviours": [{"type": "Nope"}]})", "/behaviours/0/type",
         "unknown behaviour type \"Nope\""},
        {"unknown field", R"({"name": "L", "behaviours": [{"type": "Prop", "m_Cuont": 1}]})", "/behaviours/0/m_Cuont",
         "unknown field"},
        {"ill-typed field", R"({"name": "L", "behaviours": [{"type": "Prop", "m_Count": "three"}]})",
         "/behaviours/0/m_Count", "expected an integer"},
        {"ill-typed list item", R"({"name": "L", "behaviours": [{"type": "Prop", "m_Options": ["a", 2]}]})",
         "/behaviours/0/m_Options/1", "expected a sprite name"},
        {"dangling reference", R"({"name": "L", "behaviours": [{"type": "Prop", "m_Marker": "Nowhere"}]})",
         "/behaviours/0/m_Marker", "dangling reference"},
        {"wrong kind of reference",
         R"({"name": "L", "behaviours": [{"type": "Prop", "m_Partner": "C"}], "children": [{"name": "C"}]})",
         "/behaviours/0/m_Partner", "no behaviour of the referenced type"},
        {"bad child", R"({"name": "L", "children": [{"name": "C", "position": [1]}]})", "/children/0/position",
         "expected a list of 2 or 3 numbers"},
    };
    for (const Case& c : cases) {
        const std::string resource = std::string("Levels/") + c.name;
        Write(resource, c.json);
        // Counted before the load, to show below that a refused file leaves no root object behind
        // in the active scene.
        const size_t before = fx->E().ActiveScene().RootCount();
        const auto& r = fx->E().GetTemplates().Load(resource);
        EXPECT_FALSE(r) << c.name;
        // Has to stop the test, since the next lines read errors[0], which an empty list does not
        // have. It leaves the whole test, so the cases after it are not run.
        ASSERT_FALSE(r.errors.empty()) << c.name;
        EXPECT_EQ(r.errors[0].file, "assets/" + resource + ".json") << c.name;
        EXPECT_EQ(r.errors[0].path, c.path) << c.name;
        EXPECT_NE(r.errors[0].message.find(c.message), std::string::npos) << c.name << ": " << r.errors[0].message;
        EXPECT_EQ(fx->E().ActiveScene().RootCount(), before) << c.name;
    }
    // A file that does not exist gives an ordinary error too, with "/" printed as its place.
    const auto& missing = fx->E().GetTemplates().Load("Levels/Level_99");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.errors[0].ToString(), "assets/Levels/Level_99.json: /: missing file");
    // A name that climbs out of the assets folder gives a false result as well; the reason for it
    // is not checked.
    EXPECT_FALSE(fx->E().GetTemplates().Load("../../etc/passwd"));
}

TEST_F(TemplateTest, IncludedFilesJoinTheTreeAndItsReferences) {
    Write("UI/Panel", R"({"name": "Panel", "behaviours": [{"type": "Prop", "m_Partner": "Owner"}]})");
    // The two files refer to each other: the scene's Owner names Panel, which comes from the
    // included file, and Panel names Owner, which its own file does not contain. That resolves
    // only if references are bound once the whole tree is joined.
    Write("Scenes/Main", R"({"objects": [
        {"name": "Owner", "behaviours": [{"type": "Prop", "m_Partner": "Panel"}]},
        {"name": "Interface", "include": "UI/Panel"}]})");
    ASSERT_TRUE(fx->E().LoadScene("Main"));
    SceneObject* owner = fx->E().Find("Owner");
    ASSERT_NE(owner, nullptr);
    // The included root is placed below the object that includes it, under its own name, hence
    // Interface/Panel.
    EXPECT_EQ(owner->Get<Prop>()->m_Partner->Object().Path(), "Interface/Panel");
    EXPECT_EQ(owner->Get<Prop>()->m_Partner->m_Partner.Get(), owner->Get<Prop>());
}

// An include names the file it reads; a file that comes back to itself is refused with the chain,
// and a fault inside an included file is reported once, as that file's own, at its own path.
TEST_F(TemplateTest, IncludeCyclesAndFaultsOfIncludedFilesAreNamedWhereTheyAre) {
    // Includes itself from a child, while Ping and Pong below reach each other in turn. Pong keeps
    // its object in an "objects" list, so its fault is at /objects/0/include.
    Write("UI/Self", R"({"name": "Self", "children": [{"name": "Again", "include": "UI/Self"}]})");
    Write("UI/Ping", R"({"name": "Ping", "include": "UI/Pong"})");
    Write("UI/Pong", R"({"objects": [{"name": "Pong", "include": "UI/Ping"}]})");
    Write("UI/BadField", R"({"name": "Bad", "behaviours": [{"type": "Prop", "m_Count": "three"}]})");
    // 1e999 is well-formed JSON but larger than a double can hold, which ends near 1.8e308.
    Write("UI/BadText", "{\"name\": \"Bad\", \"position\": [1e999, 0]}");
    struct Case {
        const char* json;
        const char* file;
        const char* path;
        const char* message;
    };
    // A cycle is reported in the file whose include closes it, and the chain runs from the host to
    // the first file met twice: Host, Ping, Pong, Ping is Pong's error. BadField is included by
    // both A and B and still has to give one error.
    const Case cases[] = {
        {R"({"name": "S", "include": "UI/Self"})", "UI/Self", "/children/0/include",
         "cannot include \"UI/Self\": a cycle: assets/Scenes/Host.json -> assets/UI/Self.json -> assets/UI/Self.json"},
        {R"({"name": "S", "include": "UI/Ping"})", "UI/Pong", "/objects/0/include",
         "a cycle: assets/Scenes/Host.json -> assets/UI/Ping.json -> assets/UI/Pong.json -> assets/UI/Ping.json"},
        {R"({"name": "S", "include": "Scenes/Host"})", "Scenes/Host", "/include",
         "a cycle: assets/Scenes/Host.json -> assets/Scenes/Host.json"},
        {R"({"name": "S", "children": [{"name": "A", "include": "UI/BadField"}, {"name": "B", "include": "UI/BadField"}]})",
         "UI/BadField", "/behaviours/0/m_Count", "expected an integer"},
        {R"({"name": "S", "include": "UI/BadText"})", "UI/BadText", "/position/0", "number overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Every case rewrites Scenes/Host under the same name, so what was loaded from the earlier
        // text has to be dropped first.
        fx->E().GetTemplates().ClearCache();
        Write("Scenes/Host", c.json);
        const auto& r = fx->E().GetTemplates().Load("Scenes/Host");
        EXPECT_FALSE(r);
        ASSERT_FALSE(r.errors.empty());
        const std::string expected = "assets/" + std::string(c.file) + ".json: " + c.path + ": ";
        EXPECT_EQ(r.errors.size(), 1u) << r.ErrorText();
        // rfind with a start of 0 can match at the very beginning or not at all, so this tests
        // that the line starts with the expected file and path.
        EXPECT_EQ(r.errors[0].ToString().rfind(expected, 0), 0u) << r.ErrorText();
        EXPECT_NE(r.errors[0].message.find(c.message), std::string::npos) << r.ErrorText();
    }
}

TEST_F(TemplateTest, BackgroundLoadsHoldActivationBack) {
    Write("Scenes/Main", R"({"objects": [{"name": "Thing", "behaviours": [{"type": "Prop"}]}]})");
    int loaded = 0;
    // The comparison adds 1 for a scene named Main and 0 for another, so the final count of 1 also
    // rules out a second call.
    fx->E().OnSceneLoaded(nullptr, [&](Scene& s, SceneLoadMode) { loaded += s.Name() == "Main"; });
    auto load = fx->E().LoadSceneInBackground("Main");
    fx->Frames(1);
    // Loading stops at 0.9 while activation is not yet allowed; ten more frames do not bring the
    // object into being.
    EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
    fx->Frames(10);
    EXPECT_EQ(fx->E().Find("Thing"), nullptr);
    load->AllowActivation();
    // Allowing activation is followed by a frame before the result is checked, as the scene is
    // brought in while the engine steps.
    fx->Frames(1);
    EXPECT_TRUE(load->IsDone());
    EXPECT_NE(fx->E().Find("Thing"), nullptr);
    EXPECT_EQ(loaded, 1);
}

// ---- actor templates ----------------------------------------------------------------------------

namespace {

// An actor kind: its parts referred to relative to itself.
const char* kDogActor = R"({
  "name": "Dog", "tag": "Animal", "position": [0, -3, 0],
  "behaviours": [ { "type": "Prop", "m_Count": 1, "m_Speed": 2, "m_Label": "woof", "m_Marker": "./Collar/Tag" } ],
  "children": [
    { "name": "Collar", "position": [0, 1, 0], "behaviours": [ { "type": "Prop", "m_Count": 5 } ],
      "children": [ { "name": "Tag", "position": [0, -0.2, 0] } ] },
    { "name": "Tail", "position": [-1, 0, 0], "behaviours": [ { "type": "Prop", "m_Label": "wag" } ] } ]
})";

}  // namespace

// Rex and Bello come from one actor file with different changes, so each check on one has a
// counterpart showing that the other, or the actor itself, was not altered.
TEST_F(TemplateTest, AnActorTemplateIsCopiedWithTheChangesLaidOver) {
    Write("Actors/Dog", kDogActor);
    // Rex names Bello, who is written after him, and Bello names Rex's Collar, a part that comes
    // from the actor file. Both need the finished tree before they can be resolved.
    Write("Levels/Park", R"({"name": "Park", "children": [
      { "name": "Rex", "extends": "Actors/Dog", "position": [4, 0, 0],
        "behaviours": [ { "type": "Prop", "m_Count": 3, "m_Partner": "Bello" },
                        { "type": "Leash", "m_Length": 2.5 } ],
        "children": [ { "name": "Collar", "position": [0, 1.5, 0] },
                      { "name": "Tail", "active": false, "behaviours": [ { "type": "Prop", "enabled": false } ] },
                      { "name": "Bone", "position": [1, 0, 0] } ] },
      { "name": "Bello", "extends": "Actors/Dog", "tag": "Pet",
        "behaviours": [ { "type": "Prop", "m_Partner": "Rex/Collar" } ] } ]})");
    const auto& r = fx->E().GetTemplates().Load("Levels/Park");
    ASSERT_TRUE(r) << r.ErrorText();
    SceneObject* park = r.value->Copy({});
    SceneObject* rex = park->FindChild("Rex");
    SceneObject* bello = park->FindChild("Bello");
    ASSERT_TRUE(rex && bello);

    // Its own name, position and tag replace the actor's; what it does not give stays the actor's.
    EXPECT_EQ(rex->LocalPosition(), (Vec3{4, 0, 0}));
    EXPECT_EQ(rex->Tag(), "Animal");
    EXPECT_EQ(bello->Tag(), "Pet");
    EXPECT_EQ(bello->LocalPosition(), (Vec3{0, -3, 0}));
    // A behaviour the actor has: only the fields given change. A new one is added.
    ASSERT_EQ(rex->BehaviourCount(), 2u);
    Prop* p = rex->Get<Prop>();
    // 3 comes from the level and replaces the actor's 1; the speed and label below are not given
    // there and keep the actor's 2 and "woof".
    EXPECT_EQ(p->m_Count, 3);
    EXPECT_FLOAT_EQ(p->m_Speed, 2);
    EXPECT_EQ(p->m_Label, "woof");
    EXPECT_EQ(p->m_Partner->Object().Name(), "Bello");
    EXPECT_FLOAT_EQ(rex->Get<Leash>()->m_Length, 2.5f);
    EXPECT_EQ(bello->Get<Leash>(), nullptr);
    EXPECT_EQ(bello->Get<Prop>()->m_Count, 1);
    // Each copy's relative references are its own parts.
    EXPECT_EQ(p->m_Marker->Path(), "Park/Rex/Collar/Tag");
    EXPECT_EQ(bello->Get<Prop>()->m_Marker->Path(), "Park/Bello/Collar/Tag");
    EXPECT_EQ(bello->Get<Prop>()->m_Partner->Object().Path(), "Park/Rex/Collar");
    // Children with an actor child's name are laid over it, keeping what is not given; others are added.
    SceneObject* collar = rex->FindChild("Collar");
    EXPECT_EQ(collar->LocalPosition(), (Vec3{0, 1.5f, 0}));
    EXPECT_EQ(collar->Get<Prop>()->m_Count, 5);
    EXPECT_NE(collar->FindChild("Tag"), nullptr);
    SceneObject* tail = rex->FindChild("Tail");
    EXPECT_FALSE(tail->ActiveSelf());
    EXPECT_FALSE(tail->Get<Prop>()->Enabled());
    EXPECT_EQ(tail->Get<Prop>()->m_Label, "wag");
    EXPECT_NE(rex->FindChild("Bone"), nullptr);
    // Collar and Tail were laid over the actor's own, and Bone was added: 2 + 1 = 3. Adding the
    // first two as new children would give 5.
    EXPECT_EQ(rex->ChildCount(), 3u);
    // Rex's Tail was switched off in the level; the change stays with Rex and does not reach the
    // other copy.
    EXPECT_TRUE(bello->FindChild("Tail")->ActiveSelf());
}

TEST_F(TemplateTest, AnActorsBehaviourCanBeReplacedByADerivedOne) {
    Write("Actors/Dog", kDogActor);
    Write("Levels/Park", R"({"name": "Park", "behaviours": [ {"type": "Prop", "m_Partner": "Rex"} ], "children": [
      { "name": "Rex", "extends": "Actors/Dog", "behaviours": [ { "type": "BigProp", "replaces": "Prop", "m_Extra": 2, "m_Count": 4 } ] } ]})");
    const auto& r = fx->E().GetTemplates().Load("Levels/Park");
    ASSERT_TRUE(r) << r.ErrorText();
    SceneObject* park = r.value->Copy({});
    SceneObject* rex = park->FindChild("Rex");
    // The BigProp takes the place of the actor's Prop and does not join it, so the count stays at
    // 1.
    ASSERT_EQ(rex->BehaviourCount(), 1u);
    auto* big = rex->Get<BigProp>();
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->m_Extra, 2);
    EXPECT_EQ(big->m_Count, 4);
    // Not given in the level, so it was carried over from the replaced Prop, as was the marker,
    // which still leads to Rex's own Tag.
    EXPECT_EQ(big->m_Label, "woof");
    EXPECT_EQ(big->m_Marker->Path(), "Park/Rex/Collar/Tag");
    // A reference declared for Prop also accepts a behaviour derived from it.
    EXPECT_EQ(park->Get<Prop>()->m_Partner.Get(), big);
}

TEST_F(TemplateTest, ActorTemplateErrorsNameTheFileTheyAreWrittenIn) {
    Write("Actors/Dog", kDogActor);
    Write("Actors/Lost", R"({"name": "Lost", "behaviours": [ { "type": "Prop", "m_Marker": "./Nowhere" } ]})");
    Write("Actors/Pack", R"({"objects": [ {"name": "A"}, {"name": "B"} ]})");
    Write("Actors/Ouroboros", R"({"name": "O", "extends": "Actors/Ouroboros"})");
    struct Case {
        const char* json;
        const char* file;
        const char* path;
        const char* message;
    };
    // A fault in what the level lays over an actor belongs to the level, at the path it has there,
    // while one in the actor's own text belongs to the actor's file. In the last case Leash lacks
    // the fields that the Dog sets on its Prop, so the values have nowhere to go.
    const Case cases[] = {
        {R"({"name": "L", "children": [ {"name": "D", "extends": "Actors/Cat"} ]})", "Levels/Bad",
         "/children/0/extends", "cannot extend \"Actors/Cat\": missing file assets/Actors/Cat.json"},
        {R"({"name": "L", "children": [ {"name": "D", "extends": "Actors/Dog", "behaviours": [ {"type": "Prop", "m_Count": "many"} ]} ]})",
         "Levels/Bad", "/children/0/behaviours/0/m_Count", "expected an integer"},
        {R"({"name": "L", "children": [ {"name": "D", "extends": "Actors/Dog", "children": [ {"name": "Collar", "behaviours": [ {"type": "Prop", "m_Partner": "Nobody"} ]} ]} ]})",
         "Levels/Bad", "/children/0/children/0/behaviours/0/m_Partner", "dangling reference \"Nobody\""},
        {R"({"name": "L", "children": [ {"name": "D", "extends": "Actors/Lost"} ]})", "Actors/Lost",
         "/behaviours/0/m_Marker", "dangling reference \"./Nowhere\""},
        {R"({"name": "L", "children": [ {"name": "D", "extends": "Actors/Pack"} ]})", "Levels/Bad",
         "/children/0/extends", "an actor template is one object"},
        {R"({"name": "L", "children": [ {"name": "D", "extends": "Actors/Ouroboros"} ]})", "Actors/Ouroboros",
         "/extends", "a cycle: assets/Levels/Bad.json -> assets/Actors/Ouroboros.json -> assets/Actors/Ouroboros.json"},
        {R"({"name": "L", "children": [ {"name": "D", "extends": 3} ]})", "Levels/Bad", "/children/0/extends",
         "expected a resource path"},
        {R"({"name": "L", "behaviours": [ {"type": "BigProp", "replaces": "Prop"} ]})", "Levels/Bad",
         "/behaviours/0/replaces", "only an object that extends an actor template"},
        {R"({"name": "L", "children": [ {"name": "D", "extends": "Actors/Dog", "behaviours": [ {"type": "BigProp", "replaces": "Leash"} ]} ]})",
         "Levels/Bad", "/children/0/behaviours/0/replaces", "the actor has no Leash to replace"},
        {R"({"name": "L", "children": [ {"name": "D", "extends": "Actors/Dog", "behaviours": [ {"type": "Leash", "replaces": "Prop"} ]} ]})",
         "Levels/Bad", "/children/0/behaviours/0/replaces", "Leash has no field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        fx->E().GetTemplates().ClearCache();
        Write("Levels/Bad", c.json);
        const auto& r = fx->E().GetTemplates().Load("Levels/Bad");
        EXPECT_FALSE(r);
        bool found = false;
        // Looks for one error that matches in file, path and message together; further errors
        // beside it are allowed, unlike in the include test.
        for (auto& e : r.errors)
            found = found || (e.file == std::string("assets/") + c.file + ".json" && e.path == c.path &&
                              e.message.find(c.message) != std::string::npos);
        EXPECT_TRUE(found) << (r.errors.empty() ? std::string("no error") : r.ErrorText());
    }
}
