// Reading the JSON text of asset files: never an exception, one error with the place it broke.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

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
    // 1e308 still fits a double, and -1e-999 underflows to a zero that equals 0.0 whatever its
    // sign.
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

// What the full parser makes of `text` (nothing, when it or the limits refuse it), and the same
// value to the kind of every number: unsigned, signed and floating values are kept apart.
std::optional<zq::Json> FullParse(const std::string& text, bool comments) {
    if (!zq::JsonLimitProblem(text, comments).empty()) return std::nullopt;
    zq::Json j = zq::Json::parse(text, nullptr, false, comments);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

bool Same(const zq::Json& a, const zq::Json& b) {
    if (a.type() != b.type()) return false;
    if (a.is_number_float()) return std::signbit(a.get<double>()) == std::signbit(b.get<double>()) && a == b;
    if (a.is_array())
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](auto& x, auto& y) { return Same(x, y); });
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto i = a.begin(), k = b.begin(); i != a.end(); ++i, ++k)
            if (i.key() != k.key() || !Same(*i, *k)) return false;
        return true;
    }
    return a == b;
}

void ExpectReadAsTheFullParserDoes(const std::string& text) {
    for (const bool comments : {true, false}) {
        const auto full = FullParse(text, comments);
        zq::Json out;
        bool ok;
        if (comments) {
            std::vector<zq::AssetError> errors;
            ok = zq::ParseJsonText(text, "x.json", out, errors);
        } else {
            std::string why;
            ok = zq::ParseJsonValue(text, out, why);
        }
        ASSERT_EQ(ok, full.has_value()) << (comments ? "file: " : "value: ") << text.substr(0, 200);
        if (ok) {
            EXPECT_TRUE(Same(out, *full)) << text.substr(0, 200) << "\n" << out.dump() << "\n" << full->dump();
        }
    }
}

// Every text reads to the very value the full parser makes of it, or is refused as it refuses it:
// numbers at each edge of what the kinds hold, escapes, UTF-8, comments, a byte-order mark, text
// after the value, and the game's own files, whole and with one byte changed at many places.
TEST(AssetFile, EveryTextReadsAsTheFullParserReadsIt) {
    const std::string cases[] = {
        "0",
        "-0",
        "7",
        "-7",
        "18446744073709551615",
        "18446744073709551616",
        "-9223372036854775808",
        "-9223372036854775809",
        "9223372036854775808",
        "123456789012345678901234567890",
        "1.0",
        "-0.0",
        "1e5",
        "1E+5",
        "2.5e-3",
        "1e-320",
        "0.1",
        "123456789.123456789e-5",
        "1e308",
        "1e309",
        "-1e-999",
        "01",
        "1.",
        ".5",
        "-",
        "+1",
        "1e",
        "1e+",
        "-01",
        "0x10",
        "1.5e3.2",
        R"("\"\\\/\b\f\n\r\t")",
        R"("\u00e9")",
        R"("\ud83d\ude00")",
        R"("\udc00")",
        R"("\x")",
        "\"\xC3\xA9\"",
        "\"\xE2\x82\xAC\"",
        "\"\xF0\x9F\x98\x80\"",
        "\"\xC0\x80\"",
        "\"\xED\xA0\x80\"",
        "\"\xF4\x90\x80\x80\"",
        "\"\xE2\x82\"",
        "\"\x01\"",
        "\"a\tb\"",
        "\"\x7F\"",
        "\"\xFF\"",
        "\"unclosed",
        "// x\r{}",
        "// x\n[1]",
        "/* x */[1]",
        "/* unclosed",
        "/x",
        "[1,/* */2]",
        "{} //",
        "{}/",
        "/**/1",
        "/*/ 1",
        "// only",
        "\xEF\xBB\xBF{}",
        "\xEF\xBB{}",
        "true",
        "false",
        "null",
        "tru",
        "nulll",
        "[true,false,null]",
        "True",
        " [ 1 , 2 ] ",
        "[1,]",
        "{\"a\":1,}",
        "[1 2]",
        "{}{}",
        "{} x",
        std::string("{}\0x", 4),
        std::string("[\"a\0\"]", 6),
        "[[],{}]",
        "{\"a\":{}}",
        "{\"a\":1,\"a\":[2]}",
        "{\"b\":1,\"a\":2}",
        "{a:1}",
        "{\"a\" 1}",
        "[",
        "]",
        "{",
        "",
        "   ",
        "\t\r\n[ ]\n",
    };
    for (const std::string& text : cases) ExpectReadAsTheFullParserDoes(text);
    ExpectReadAsTheFullParserDoes(Nested(zq::kMaxJsonDepth));
    ExpectReadAsTheFullParserDoes(Nested(zq::kMaxJsonDepth + 1));

    std::vector<std::string> files;
    for (auto& e : std::filesystem::recursive_directory_iterator(ZQ_ASSETS_DIR))
        if (e.path().extension() == ".json") {
            std::ifstream in(e.path(), std::ios::binary);
            files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    ASSERT_GT(files.size(), 50u);
    for (const std::string& text : files) ExpectReadAsTheFullParserDoes(text);
    const char replacements[] = {'"', '}', ']', ',', '\\', '/', '*', '0', '-', 'e', '.', ' ', '\0', '\x80', '\xE2'};
    for (size_t f = 0; f < files.size(); f += 9) {
        const std::string& text = files[f];
        for (size_t at = 0; at < text.size(); at += 1 + text.size() / 97)
            for (char r : replacements) {
                std::string changed = text;
                changed[at] = r;
                ExpectReadAsTheFullParserDoes(changed);
            }
    }
}

}  // namespace
