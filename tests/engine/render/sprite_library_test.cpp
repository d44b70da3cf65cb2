/*
 * Checks how JSON sprite descriptions become SpriteDesc entries and how mistakes in them are
 * reported. Single documents go through LoadJson with a label that stands as the file in
 * descriptions and errors, while whole folders go through LoadDirectory on files written to a
 * temporary directory. Both return a list of AssetError, empty on success, and the results are
 * then read back through Find, Names, Size and FigureScale. PoseForState and the pose names need
 * no library and are tested on their own. Validate and ValidateNames come after loading, because
 * they compare names with what the library already holds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/SpriteLibrary.h"
#include "tests/support/TestSupport.h"

using namespace zq;

namespace {

// Joins the errors one to a line, so that a failed count shows which errors came instead of only
// how many.
std::string Describe(const std::vector<AssetError>& errors) {
    std::string out;
    for (auto& e : errors) out += e.ToString() + "\n";
    return out;
}

}  // namespace

TEST(SpriteLibraryTest, ReadsEveryKeyOfADescription) {
    SpriteLibrary lib;
    // The "//" keys are notes, accepted beside the sprites and inside a sprite. They have to be
    // let through explicitly, since other unknown keys refuse the file.
    auto errors = lib.LoadJson(Json::parse(R"({"//": "a note", "sprites": {
        "opt_free_dog": {"//": "the right answer", "shape": "roundrect", "size": [2.4, 3], "fill": "#ff000080", "outline": [0, 0, 1],
                         "outlineWidth": 0.1, "corner": 0.3, "caption": "Free the dog", "captionColor": "#ffffff",
                         "icon": "★", "pattern": "dots", "patternSpacing": 0.5},
        "plain": {"shape": "circle"}
    }})"),
                               "assets/Sprites/Test.json");
    ASSERT_TRUE(errors.empty()) << Describe(errors);
    const SpriteDesc* d = lib.Find("opt_free_dog");
    // ASSERT rather than EXPECT, because the lines below dereference the pointer.
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->shape, SpriteShape::RoundRect);
    EXPECT_EQ(d->size, (Vec2{2.4f, 3}));
    // Eight hex digits carry alpha last: 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_FLOAT_EQ(d->fill.a, 128 / 255.0f);
    EXPECT_TRUE(d->hasOutline);
    // A colour may also be a list of numbers; with three of them alpha is filled in as 1.
    EXPECT_EQ(d->outline, (Color{0, 0, 1, 1}));
    EXPECT_EQ(d->caption, "Free the dog");
    EXPECT_EQ(d->icon, "★");
    EXPECT_EQ(d->pattern, SpritePattern::Dots);
    EXPECT_EQ(d->file, "assets/Sprites/Test.json");
    const SpriteDesc* plain = lib.Find("plain");
    ASSERT_NE(plain, nullptr);
    // Only "shape" was given for this sprite, so the size falls back to 1 by 1 and no outline is
    // switched on.
    EXPECT_EQ(plain->size, (Vec2{1, 1}));
    EXPECT_FALSE(plain->hasOutline);
    EXPECT_EQ(lib.Find("nothing"), nullptr);
}

// A glyph is stored as one decoded code point, whether the JSON holds the character itself or its
// "U+" hex form. Most other checks here pair a key that was given with one left out, to show that
// the flag follows the key.
TEST(SpriteLibraryTest, ReadsGlyphsPeopleAndDeveloperMarks) {
    SpriteLibrary lib;
    auto errors = lib.LoadJson(Json::parse(R"({"sprites": {
        "dog":    {"shape": "ellipse", "glyph": "🐕", "faces": "left"},
        "heart":  {"shape": "circle", "glyph": "❤️"},
        "car":    {"shape": "rect", "glyph": "U+1F697"},
        "mark":   {"shape": "diamond", "developer": true},
        "floor":  {"shape": "rect", "reach": "down", "pattern": "planks", "patternWeight": 0.5},
        "lamp":   {"shape": "circle", "light": true, "icon": "💡"},
        "girl":   {"shape": "person", "size": [1, 1.9],
                   "person": {"skin": "#f5d0b0", "hair": "#e0b040", "hairStyle": "ponytail", "skirt": "#e86a9a",
                              "hat": "bow", "glasses": true, "build": 0.9},
                   "poses": {"Knit": "sit", "Idle2": "sad"}}
    }})"),
                               "assets/Sprites/Test.json");
    ASSERT_TRUE(errors.empty()) << Describe(errors);
    EXPECT_EQ(lib.Find("dog")->glyph, 0x1F415u);
    EXPECT_TRUE(lib.Find("dog")->facesLeft);
    // The heart in the JSON is two code points, U+2764 and then the selector U+FE0F. Without
    // dropping the second it would fail the rule that a glyph is one character.
    EXPECT_EQ(lib.Find("heart")->glyph, 0x2764u) << "the emoji variation selector is dropped";
    EXPECT_EQ(lib.Find("car")->glyph, 0x1F697u);
    EXPECT_FALSE(lib.Find("car")->facesLeft);
    EXPECT_TRUE(lib.Find("mark")->developer);
    EXPECT_FALSE(lib.Find("dog")->developer);
    // "reach" is one word in the JSON but two flags in the description, so "down" must leave
    // reachUp unset.
    EXPECT_TRUE(lib.Find("floor")->reachDown);
    EXPECT_FALSE(lib.Find("floor")->reachUp);
    EXPECT_EQ(lib.Find("floor")->pattern, SpritePattern::Planks);
    EXPECT_FLOAT_EQ(lib.Find("floor")->patternWeight, 0.5f);
    EXPECT_TRUE(lib.Find("lamp")->light);
    EXPECT_EQ(lib.Find("lamp")->iconGlyph, 0x1F4A1u) << "a one-character icon is drawn from the emoji font";
    const SpriteDesc* girl = lib.Find("girl");
    EXPECT_EQ(girl->shape, SpriteShape::Person);
    EXPECT_EQ(girl->person.hairStyle, HairStyle::Ponytail);
    EXPECT_EQ(girl->person.hat, Headwear::Bow);
    // Giving a skirt colour is what sets hasSkirt; no tie colour is given, so hasTie stays false.
    EXPECT_TRUE(girl->person.hasSkirt);
    EXPECT_FALSE(girl->person.hasTie);
    EXPECT_TRUE(girl->person.glasses);
    EXPECT_FLOAT_EQ(girl->person.build, 0.9f);
    // The sprite's own table is passed in and answers for the states it lists. "Idle" is not in
    // it, and the entry for "Idle2" must not catch it, so the last lookup falls back to the words
    // of the state name and gives Stand.
    EXPECT_EQ(PoseForState("Knit", &girl->poses), Pose::Sit);
    EXPECT_EQ(PoseForState("Idle2", &girl->poses), Pose::Sad);
    EXPECT_EQ(PoseForState("Idle", &girl->poses), Pose::Stand);
}

TEST(SpriteLibraryTest, AStateNamesItsPoseByTheWordsInIt) {
    // The deciding word may stand anywhere in the name: "RunBack" and "HurryRun" both run. "Dog"
    // alone decides nothing, as "WalkDog" walks, "DogChase" runs and "GiveDog" holds. Names are
    // matched as they are spelt, "Suprise" included, and one without a known word, such as
    // "Level_12_1_Opt1", stands.
    const std::pair<const char*, Pose> cases[] = {
        {"Idle", Pose::Stand},
        {"IdleSmile", Pose::Stand},
        {"Walk", Pose::Walk},
        {"WalkDog", Pose::Walk},
        {"WalkScare", Pose::Walk},
        {"Run", Pose::Run},
        {"RunBack", Pose::Run},
        {"HurryRun", Pose::Run},
        {"DogChase", Pose::Run},
        {"Fall", Pose::Fall},
        {"Slapped", Pose::Fall},
        {"Hide", Pose::Crouch},
        {"Float", Pose::Swim},
        {"Swim", Pose::Swim},
        {"Sleep", Pose::Lie},
        {"SleepDetect", Pose::Lie},
        {"Sit", Pose::Sit},
        {"Pass", Pose::Cheer},
        {"Fear", Pose::Fear},
        {"Suprise", Pose::Fear},
        {"PhoneTalk", Pose::Talk},
        {"Call-Rose", Pose::Talk},
        {"Think", Pose::Think},
        {"Punch", Pose::Punch},
        {"ThrowBoomerang", Pose::Throw},
        {"GiveDog", Pose::Hold},
        {"Tired", Pose::Sad},
        {"Level_12_1_Opt1", Pose::Stand},
    };
    // Poses are compared by name so that a failure prints words; the round trip below shows that
    // no two of the poses it covers share a name.
    for (const auto& [state, pose] : cases) EXPECT_EQ(PoseName(PoseForState(state)), PoseName(pose)) << state;
    // Goes through the values from 0 up to Fly, so a pose added after Fly is covered only once
    // this bound is moved.
    for (int i = 0; i <= static_cast<int>(Pose::Fly); ++i)
        EXPECT_EQ(PoseFromName(PoseName(static_cast<Pose>(i))), static_cast<Pose>(i));
}

// Each document has a single mistake and must give a single error. A wrong value is reported at
// its own key, an unknown key at that key, and a missing required key at the object that lacks it,
// because there is no value to point to.
TEST(SpriteLibraryTest, BadDescriptionsNameFileAndPointerAndAddNothing) {
    struct Case {
        const char* json;
        // JSON pointer to the mistake, compared exactly. Items of a list are named by index from
        // 0, so the second part of a picture is "/sprites/a/picture/1".
        const char* path;
        // A fragment looked for inside the message, so the wording around it can change without
        // breaking the case.
        const char* message;
    };
    // The sprite named "a/b" checks escaping: a slash inside a key is written "~1" in a JSON
    // pointer, giving "/sprites/a~1b/caption". Range cases use a value just outside or well
    // outside the limits the message quotes, such as a corner of 0.9 against 0 to 0.5.
    const Case cases[] = {
        {R"({"sprites": {"a": {"shape": "square"}}})", "/sprites/a/shape", "unknown shape \"square\""},
        {R"({"sprites": {"a": {"size": [1, 1]}}})", "/sprites/a", "needs a \"shape\""},
        {R"({"sprites": {"a": {"shape": "rect", "colour": "#fff"}}})", "/sprites/a/colour", "unknown key \"colour\""},
        {R"({"sprites": {"a": {"shape": "rect", "fill": "red"}}})", "/sprites/a/fill", "expected a colour"},
        {R"({"sprites": {"a": {"shape": "rect", "size": [2, 0]}}})", "/sprites/a/size", "above 0"},
        {R"({"sprites": {"a": {"shape": "rect", "size": [2]}}})", "/sprites/a/size", "expected a list of 2 numbers"},
        {R"({"sprites": {"a": {"shape": "rect", "corner": 0.9}}})", "/sprites/a/corner", "from 0 to 0.5"},
        {R"({"sprites": {"a": {"shape": "rect", "pattern": "zigzag"}}})", "/sprites/a/pattern", "unknown pattern"},
        {R"({"sprites": {"a": {"shape": "rect", "reach": "left"}}})", "/sprites/a/reach",
         "\"down\", \"up\" or \"both\""},
        {R"({"sprites": {"a": {"shape": "rect", "light": "yes"}}})", "/sprites/a/light", "true or false"},
        {R"({"sprites": {"a": {"shape": "rect", "patternWeight": 9}}})", "/sprites/a/patternWeight", "from 0.05 to 3"},
        {R"({"sprites": {"a/b": {"shape": "rect", "caption": 3}}})", "/sprites/a~1b/caption", "expected a string"},
        {R"({"sprites": {"a": "rect"}})", "/sprites/a", "expected a sprite description"},
        {R"({"sprites": ["a"]})", "/sprites", "expected an object of sprite descriptions"},
        {R"({"sprite": {}})", "/sprite", "unknown key \"sprite\""},
        {R"({"figureScale": 4, "sprites": {}})", "/figureScale", "from 0.5 to 3"},
        {R"({"figureScale": "big", "sprites": {}})", "/figureScale", "from 0.5 to 3"},
        {R"({"sprites": {"a": {"shape": "rect", "glyph": "ab"}}})", "/sprites/a/glyph",
         "one character of the emoji font"},
        {R"({"sprites": {"a": {"shape": "rect", "glyph": "U+12G"}}})", "/sprites/a/glyph", "one character"},
        {R"({"sprites": {"a": {"shape": "rect", "faces": "up"}}})", "/sprites/a/faces", "\"left\" or \"right\""},
        {R"({"sprites": {"a": {"shape": "rect", "developer": 1}}})", "/sprites/a/developer", "true or false"},
        {R"({"sprites": {"a": {"shape": "rect", "person": {}}}})", "/sprites/a/person", "needs \"shape\": \"person\""},
        {R"({"sprites": {"a": {"shape": "person", "person": {"hat": "tophat"}}}})", "/sprites/a/person/hat",
         "unknown hat"},
        {R"({"sprites": {"a": {"shape": "person", "person": {"hairStyle": "mohawk"}}}})", "/sprites/a/person/hairStyle",
         "unknown hair style"},
        {R"({"sprites": {"a": {"shape": "person", "person": {"shirt": "blue"}}}})", "/sprites/a/person/shirt",
         "expected a colour"},
        {R"({"sprites": {"a": {"shape": "person", "person": {"build": 3}}}})", "/sprites/a/person/build", "0.6 to 1.6"},
        {R"({"sprites": {"a": {"shape": "person", "person": {"wings": true}}}})", "/sprites/a/person/wings",
         "unknown key"},
        {R"({"sprites": {"a": {"shape": "person", "poses": {"Idle": "dance"}}}})", "/sprites/a/poses/Idle",
         "unknown pose"},
        {R"({"sprites": {"a": {"shape": "person", "person": {"head": 0.9}}}})", "/sprites/a/person/head",
         "0.15 to 0.5"},
        {R"({"sprites": {"a": {"shape": "rect", "picture": []}}})", "/sprites/a/picture",
         "a list of the picture's parts"},
        {R"({"sprites": {"a": {"shape": "rect", "picture": [{"at": [0, 0]}]}}})", "/sprites/a/picture/0",
         "needs a \"sprite\""},
        {R"({"sprites": {"a": {"shape": "rect", "picture": [{"sprite": "b", "scale": 0}]}}})",
         "/sprites/a/picture/0/scale", "above 0.01"},
        {R"({"sprites": {"a": {"shape": "rect", "picture": [{"sprite": "b", "pose": "dance"}]}}})",
         "/sprites/a/picture/0/pose", "unknown pose"},
        {R"({"sprites": {"a": {"shape": "rect", "picture": [{"sprite": "b", "props": ["wings"]}]}}})",
         "/sprites/a/picture/0/props/0", "unknown prop"},
        {R"({"sprites": {"a": {"shape": "rect", "picture": [{"sprite": "b"}, {"sprite": "b", "tilt": 3}]}}})",
         "/sprites/a/picture/1/tilt", "unknown key \"tilt\" of a picture's part"},
    };
    for (const Case& c : cases) {
        // A fresh library for each case, so the size of 0 checked at the end speaks for this
        // document alone.
        SpriteLibrary lib;
        // A good sprite beside the bad one: the file is refused whole.
        Json json = Json::parse(c.json);
        // Not every case has an object under "sprites": one holds a list and one misspells the
        // key. Indexing a list by a name would throw, and indexing a missing key would create it
        // and change the mistake under test.
        if (json.contains("sprites") && json["sprites"].is_object()) json["sprites"]["good"] = {{"shape", "rect"}};
        auto errors = lib.LoadJson(json, "assets/Sprites/Bad.json");
        // Stops here on any other count, since errors[0] is read below and would not exist in an
        // empty list.
        ASSERT_EQ(errors.size(), 1u) << c.json << "\n" << Describe(errors);
        EXPECT_EQ(errors[0].file, "assets/Sprites/Bad.json");
        EXPECT_EQ(errors[0].path, c.path) << c.json;
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << c.json << ": " << errors[0].message;
        EXPECT_EQ(lib.Size(), 0u) << c.json;
    }
}

// Files are read in name order, which decides who owns a name: the first file to describe it keeps
// it, and the later file is the one refused.
TEST(SpriteLibraryTest, FolderLoadsInNameOrderAndRefusesDuplicatesAndBrokenFiles) {
    zqtest::TempDir dir;
    zqtest::WriteFile(dir.Path() / "A_Common.json", R"({"sprites": {"ground": {"shape": "rect"}}})");
    // "ground" repeats A_Common, and "dog" is valid but goes down with its file; that is why "dog"
    // is absent from the names at the end.
    zqtest::WriteFile(dir.Path() / "B_Level.json",
                      R"({"sprites": {"ground": {"shape": "rect"}, "dog": {"shape": "figure"}}})");
    // Cut off after the key "cat". A file that does not parse claims no names, so D_Fine can still
    // describe "cat" without being called a duplicate.
    zqtest::WriteFile(dir.Path() / "C_Broken.json", R"({"sprites": {"cat": )");
    zqtest::WriteFile(dir.Path() / "D_Fine.json", R"({"sprites": {"cat": {"shape": "figure"}}})");
    // Must be skipped for its extension: were it read as JSON, there would be a third error.
    zqtest::WriteFile(dir.Path() / "notes.txt", "not a sprite file");
    SpriteLibrary lib;
    auto errors = lib.LoadDirectory(dir.Path());
    ASSERT_EQ(errors.size(), 2u) << Describe(errors);
    // Errors give the path under assets/Sprites although the files lie in a temporary folder, so
    // the label is built from the file name and not from the folder that was read.
    EXPECT_EQ(errors[0].file, "assets/Sprites/B_Level.json");
    EXPECT_EQ(errors[0].path, "/sprites/ground");
    EXPECT_NE(errors[0].message.find("already described in assets/Sprites/A_Common.json"), std::string::npos);
    EXPECT_EQ(errors[1].file, "assets/Sprites/C_Broken.json");
    EXPECT_NE(errors[1].message.find("malformed JSON"), std::string::npos);
    // The names come back sorted, not in loading order: "ground" was loaded first, from A_Common,
    // yet "cat" leads.
    EXPECT_EQ(lib.Names(), (std::vector<std::string>{"cat", "ground"})) << "the good files stay usable";

    SpriteLibrary none;
    // A folder that does not exist is reported as an error and not taken for an empty one.
    auto missing = none.LoadDirectory(dir.Path() / "nope");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_NE(missing[0].message.find("missing folder"), std::string::npos);
}

// One file of the folder says how much larger people are drawn; a second one saying it too is
// refused whole, naming the first, and a refused file changes nothing.
TEST(SpriteLibraryTest, OneFileGivesTheFigureScale) {
    zqtest::TempDir dir;
    // The scale here is valid, but the shape is not. Being refused, the file must neither leave
    // its 2 behind nor count as the one that gave the scale, or B_Common would be turned down too.
    zqtest::WriteFile(dir.Path() / "A_Broken.json", R"({"figureScale": 2, "sprites": {"a": {"shape": "cube"}}})");
    zqtest::WriteFile(dir.Path() / "B_Common.json", R"({"figureScale": 1.5, "sprites": {"b": {"shape": "rect"}}})");
    zqtest::WriteFile(dir.Path() / "C_Level.json", R"({"figureScale": 1.2, "sprites": {"c": {"shape": "rect"}}})");
    SpriteLibrary lib;
    EXPECT_EQ(lib.FigureScale(), 1) << "people as described until a file says otherwise";
    auto errors = lib.LoadDirectory(dir.Path());
    ASSERT_EQ(errors.size(), 2u) << Describe(errors);
    EXPECT_EQ(errors[0].file, "assets/Sprites/A_Broken.json");
    EXPECT_EQ(errors[1].file, "assets/Sprites/C_Level.json");
    EXPECT_EQ(errors[1].path, "/figureScale");
    EXPECT_NE(errors[1].message.find("already given in assets/Sprites/B_Common.json"), std::string::npos)
        << errors[1].message;
    // Of the three values, 2 went with the broken file, 1.5 was taken, and 1.2 was refused as a
    // second scale; sprite "c" went with it.
    EXPECT_FLOAT_EQ(lib.FigureScale(), 1.5f);
    EXPECT_EQ(lib.Names(), (std::vector<std::string>{"b"}));
    // Clearing also puts the scale back to its default, so a later load does not inherit it.
    lib.Clear();
    EXPECT_EQ(lib.FigureScale(), 1);
}

// Parts can name sprites of files read later, so they can be tied to their descriptions only once
// the whole folder is in.
TEST(SpriteLibraryTest, APictureIsMadeOfSpritesOfAnyFileAndNamesTheOnesNoFileDescribes) {
    zqtest::TempDir dir;
    // The card is read before the duck it shows, and names a sprite described nowhere.
    zqtest::WriteFile(dir.Path() / "A_Cards.json", R"({"sprites": {"card": {"shape": "roundrect", "size": [2.4, 2.4],
        "picture": [{"sprite": "duck", "at": [0.5, 0.25], "scale": 0.8, "rotate": 15, "flip": true},
                    {"sprite": "hero", "pose": "run", "props": ["skates"]}, {"sprite": "goose"}]}}})");
    zqtest::WriteFile(dir.Path() / "B_Level.json", R"({"sprites": {"duck": {"shape": "ellipse", "glyph": "🦆"},
        "hero": {"shape": "person", "person": {"head": 0.37}}}})");
    SpriteLibrary lib;
    auto errors = lib.LoadDirectory(dir.Path());
    // Only "goose" is an error; "duck" and "hero" are found although B_Level is read after the
    // card. Unlike a bad value, an unknown part does not cost the file its sprites.
    ASSERT_EQ(errors.size(), 1u) << Describe(errors);
    EXPECT_EQ(errors[0].ToString(),
              "assets/Sprites/A_Cards.json: /sprites/card/picture/2/sprite: unknown sprite \"goose\"");
    const SpriteDesc* card = lib.Find("card");
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->picture.size(), 3u);
    const SpritePart& duck = card->picture[0];
    // The part points at the library's own entry, the same address Find returns, and not at a
    // copy.
    EXPECT_EQ(duck.desc, lib.Find("duck"));
    EXPECT_EQ(duck.at, (Vec2{0.5f, 0.25f}));
    EXPECT_FLOAT_EQ(duck.scale, 0.8f);
    EXPECT_FLOAT_EQ(duck.rotation, 15);
    EXPECT_TRUE(duck.flip);
    EXPECT_EQ(card->picture[1].desc, lib.Find("hero"));
    EXPECT_EQ(card->picture[1].pose, Pose::Run);
    EXPECT_TRUE(Has(card->picture[1].props, Prop::Skates));
    EXPECT_FLOAT_EQ(lib.Find("hero")->person.head, 0.37f);
    // The unknown part keeps its place in the list with a null description, so code that walks a
    // picture has to allow for null.
    EXPECT_EQ(card->picture[2].desc, nullptr);
}

TEST(SpriteLibraryTest, ValidateNamesUnknownSpritesWhereTheyWereMet) {
    SpriteLibrary lib;
    ASSERT_TRUE(lib.LoadJson(Json::parse(R"({"sprites": {"known": {"shape": "rect"}}})"), "x.json").empty());
    // Pairs of a sprite name and the JSON pointer where it was met; the pointer is passed through
    // to the error unchanged.
    const std::vector<std::pair<std::string, std::string>> seen{{"known", "/behaviours/0/m_Sprite"},
                                                                {"", "/behaviours/1/m_Sprite"},
                                                                {"unknwn", "/children/2/behaviours/0/m_Sprite"}};
    // The label is the file that uses the names, here a level, not the sprite file loaded above.
    auto errors = lib.Validate(seen, "assets/Levels/Level_1.json");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToString(),
              "assets/Levels/Level_1.json: /children/2/behaviours/0/m_Sprite: unknown sprite \"unknwn\"");
    // The form without places reports each unknown name: "a" and "b" give two errors, "known"
    // none.
    EXPECT_EQ(lib.ValidateNames({"known", "a", "b"}).size(), 2u);
}

// Runs the game's own sprite folder through the loader, so a mistake in a shipped description
// fails here with its file and place.
TEST(SpriteLibraryTest, ShippedSpritesLoadCleanly) {
    SpriteLibrary lib;
    auto errors = lib.LoadDirectory(std::filesystem::path(ZQ_ASSETS_DIR) / "Sprites");
    EXPECT_TRUE(errors.empty()) << Describe(errors);
    // A few names are looked up as well, because an empty folder could also load without errors.
    for (const char* name : {"bg_street", "ground", "bubble_think", "bubble_talk", "marker_start"})
        EXPECT_TRUE(lib.Contains(name)) << name;
}
