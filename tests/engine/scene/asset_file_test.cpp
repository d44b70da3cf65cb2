// Reading the JSON text of asset files: never an exception, one error with the place it broke.
#include <gtest/gtest.h>

#include "engine/scene/AssetFile.h"

namespace {

TEST(AssetFile, BadTextIsOneErrorNamingFileAndPath) {
    struct Case { const char* text; const char* path; const char* message; };
    // A number out of range is placed by its JSON Pointer, where a slash inside a key is written
    // ~1, so key "b/c" under "a" gives /a/b~1c. Broken syntax leaves the path empty and puts line
    // and column in the message: the first broken text has 14 characters, so its end is column 15.
    const Case cases[] = {
        {R"({"a": [1, 1e999]})", "/a/1", "number overflow parsing '1e999'"},
        {R"({"a": {"b/c": -1e999}})", "/a/b~1c", "number overflow"},
        {R"([{"x": 1}, {"y": [2, 3, 4e400]}])", "/1/y/2", "number overflow"},
        {R"({"name": "L", )", "", "parse error at line 1, column 15"},
        {"{\"a\": \"\xff\"}", "", "line 1, column 8: syntax error while parsing value - invalid string"},
        {"", "", "parse error"},
    };
    for (const Case& c : cases) {
        zq::Json out;
        std::vector<zq::AssetError> errors;
        EXPECT_FALSE(zq::ParseJsonText(c.text, "assets/X.json", out, errors)) << c.text;
        // Has to be fatal, since the checks below index errors[0].
        ASSERT_EQ(errors.size(), 1u) << c.text;
        EXPECT_EQ(errors[0].file, "assets/X.json");
        EXPECT_EQ(errors[0].path, c.path) << c.text;
        EXPECT_NE(errors[0].message.find("malformed JSON: "), std::string::npos) << errors[0].message;
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].message;
        EXPECT_EQ(errors[0].message.find("[json.exception"), std::string::npos) << errors[0].message;
    }
}

TEST(AssetFile, CommentsAndLargeButFiniteNumbersAreRead) {
    zq::Json out;
    std::vector<zq::AssetError> errors;
    // 1e308 still fits a double, and -1e-999 underflows to a zero that equals 0.0 whatever its
    // sign.
    ASSERT_TRUE(zq::ParseJsonText("// a note\n{\"a\": 1e308, /* here */ \"b\": -1e-999}", "f", out, errors));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(out["a"].get<double>(), 1e308);
    EXPECT_EQ(out["b"].get<double>(), 0.0);
}

}  // namespace
