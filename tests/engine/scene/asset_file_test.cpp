// Reading the JSON text of asset files: never an exception, one error with the place it broke.
#include <gtest/gtest.h>

#include "engine/scene/AssetFile.h"

namespace {

TEST(AssetFile, BadTextIsOneErrorNamingFileAndPath) {
    struct Case {
        const char* text;
        const char* path;
        const char* message;
    };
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
    ASSERT_TRUE(zq::ParseJsonText("// a note\n{\"a\": 1e308, /* here */ \"b\": -1e-999}", "f", out, errors));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(out["a"].get<double>(), 1e308);
    EXPECT_EQ(out["b"].get<double>(), 0.0);
}

std::string Nested(size_t depth, const std::string& inside = "1") {
    return std::string(depth, '[') + inside + std::string(depth, ']');
}

// A file from outside chooses neither how deep its values nest nor how large it is: everything done
// with a value afterwards (writing it out, copying it, building from it) recurses once a level.
TEST(AssetFile, DepthAndSizeAreLimitedWhileReadingWithTheLineNamed) {
    struct Case {
        std::string text;
        bool ok;
        const char* message;
    };
    const Case cases[] = {
        {Nested(zq::kMaxJsonDepth), true, ""},
        {Nested(zq::kMaxJsonDepth + 1), false, "nested deeper than 128 arrays and objects, at line 1, column 129"},
        {"{\n  \"a\":\n" + Nested(100000), false, "at line 3, column 128"},  // far deeper: refused at once
        // Brackets inside strings and comments are text, not nesting.
        {"{\"a\": \"" + std::string(500, '[') + "\", // " + std::string(500, '{') + "\n \"b\": /* [[[[ */ 1}", true,
         ""},
        {"{\"a\": \"\\\"" + std::string(500, '[') + "\"}", true, ""},  // an escaped quote does not end the string
        {"[" + std::string(zq::kMaxJsonBytes, ' ') + "]", false, "larger than 16 MiB"},
    };
    for (const Case& c : cases) {
        zq::Json out;
        std::vector<zq::AssetError> errors;
        EXPECT_EQ(zq::ParseJsonText(c.text, "data/x.json", out, errors), c.ok) << c.text.substr(0, 80);
        if (c.ok) continue;
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].file, "data/x.json");
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].message;
    }
    // Inline values (script and trace lines) are held to the same limits, without comments.
    zq::Json out;
    std::string why;
    EXPECT_FALSE(zq::ParseJsonValue(Nested(200000), out, why));
    EXPECT_NE(why.find("nested deeper than 128"), std::string::npos) << why;
    EXPECT_FALSE(zq::ParseJsonValue("{\"a\": 1 // no\n}", out, why));
    EXPECT_TRUE(zq::ParseJsonValue("{\"a\": [[1]]}", out, why));
}

}  // namespace
