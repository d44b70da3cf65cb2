// The configuration of the service stand-ins is checked like any asset: every setting has a type
// and a range, and a file or script value outside them is refused with its path.
#include <gtest/gtest.h>

#include "sdk/core/ServiceConfig.h"
#include "tests/support/TestSupport.h"

namespace {

using sdk::Json;
using sdk::ServiceConfig;

// Runs one text through the file check and returns the errors found. The second argument of
// ReadFile is the name the errors carry, which is why they show the assets path and not the
// temporary one.
std::vector<zq::AssetError> CheckText(const std::string& text) {
    zqtest::TempDir dir;
    zqtest::WriteFile(dir.Path() / "services.json", text);
    Json out;
    return ServiceConfig::ReadFile(dir.Path() / "services.json", "assets/Config/services.json", out);
}

// Reads the real file from the assets folder, so a setting added there without a matching known
// type and range fails here.
TEST(ServiceConfig, TheGamesOwnFileIsValid) {
    Json out;
    EXPECT_TRUE(
        ServiceConfig::ReadFile(std::filesystem::path(ZQ_ASSETS_DIR) / "Config" / "services.json", "f", out).empty());
}

// Each text holds exactly one mistake and must give exactly one error. Paths are written with
// slashes from the root, and an empty path means the document as a whole. Messages are matched by
// a part of their text, so the wording around it may change.
TEST(ServiceConfig, BadFilesNameThePathOfEachBadSetting) {
    struct Case {
        const char* text;
        const char* path;
        const char* message;
    };
    // The bounds show in the numbers: 3000000000 is above 2147483647, the largest 32-bit signed
    // integer, and 1.5 is in range but not whole. The unfinished text is 19 characters long, so
    // its parse error is reported at column 20, just past the end.
    const Case cases[] = {
        {R"({"ads": {"fill": "lots"}})", "/ads/fill", "expected a number from 0 to 1, got a string"},
        {R"({"ads": {"fill": 2}})", "/ads/fill", "expected a number from 0 to 1, got 2"},
        {R"({"ads": {"video_seconds": -15}})", "/ads/video_seconds", "expected a number from 0 to 1000000, got -15"},
        {R"({"ads": {"reward_amount": 3000000000}})", "/ads/reward_amount", "from 0 to 2147483647, got 3000000000"},
        {R"({"ads": {"reward_amount": 1.5}})", "/ads/reward_amount", "expected a whole number"},
        {R"({"ads": {"reward": 1}})", "/ads/reward", "expected true or false, got an integer"},
        {R"({"ads": {"filll": 1}})", "/ads/filll", "unknown setting \"ads.filll\""},
        {R"({"ads": 3})", "/ads", "expected an object of settings"},
        {R"({"cloud": {"fetch": {"outcome": "maybe"}}})", "/cloud/fetch/outcome",
         "expected one of success, failure, pending"},
        {R"({"cloud": {"remote": [20]}})", "/cloud/remote", "expected an object of remote values"},
        {R"({"cloud": {"clock_start": 1e300}})", "/cloud/clock_start", "expected a whole number"},
        {R"({"notifications": {"clock_start": -1}})", "/notifications/clock_start", "got -1"},
        {R"({"ads": {"fill": 1e999}})", "/ads/fill", "number overflow"},
        {"{\"ads\": {\"fill\": 1,", "", "parse error at line 1, column 20"},
        {"[]", "", "expected an object of settings"},
    };
    for (const Case& c : cases) {
        const auto errors = CheckText(c.text);
        // An ASSERT, because the lines below read errors[0], which an empty list would not have.
        ASSERT_EQ(errors.size(), 1u) << c.text;
        EXPECT_EQ(errors[0].file, "assets/Config/services.json");
        EXPECT_EQ(errors[0].path, c.path) << c.text;
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << c.text << " -> " << errors[0].message;
    }
    // Comments, remote values of any kind and every known setting pass.
    EXPECT_TRUE(
        CheckText(R"({"//": "note", "cloud": {"remote": {"key_inters": "abc", "x": [1]}, "clock_start": 1000}})")
            .empty());
}

// The file has two bad settings and `why` must name both, so checking does not stop at the first.
// The earlier 0.25 must survive; the fallback passed to Number is 1, so a lost setting would not
// go unnoticed.
TEST(ServiceConfig, ARefusedFileLeavesTheConfigurationAsItWas) {
    ServiceConfig& config = ServiceConfig::Get();
    config.LoadJson({{"ads", {{"fill", 0.25}}}});
    zqtest::TempDir dir;
    zqtest::WriteFile(dir.Path() / "s.json", R"({"ads": {"fill": "lots", "video_seconds": -1}})");
    std::string why;
    EXPECT_FALSE(config.LoadFile(dir.Path() / "s.json", why));
    EXPECT_NE(why.find("/ads/fill: expected a number"), std::string::npos) << why;
    EXPECT_NE(why.find("/ads/video_seconds: expected a number"), std::string::npos) << why;
    EXPECT_EQ(config.Number("ads.fill", 1), 0.25);
    config.LoadJson(Json::object());
}

// The cases share one configuration and run in order, so accepted values build up from case to
// case. An empty refusal means that the value must be accepted.
TEST(ServiceConfig, ScriptValuesAreCheckedAndARefusedOneChangesNothing) {
    ServiceConfig& config = ServiceConfig::Get();
    config.LoadJson(Json::object());
    struct Case {
        const char* key;
        const char* value;
        const char* refusal;
    };
    // A bare word such as abc or missing is taken as text without JSON quotes. It is still checked
    // against the setting's type, so "lots" is refused for a number. An object given for a group
    // is checked member by member, and the refusal names the inner key, as with
    // cloud.fetch.outcome.
    const Case cases[] = {
        {"ads.fill", "0", ""},
        {"ads.fill", "lots", "ads.fill: expected a number from 0 to 1, got a string"},
        {"ads.reward_amount", "3000000000", "ads.reward_amount: expected a whole number from 0 to 2147483647"},
        {"ads.reward_amount", "-1", "ads.reward_amount: expected a whole number"},
        {"ads.nope", "1", "unknown service setting \"ads.nope\""},
        {"cloud.remote.key_inters", "abc", ""},
        {"cloud.dependencies", "missing", ""},
        {"cloud.dependencies", "gone", "cloud.dependencies: expected one of available"},
        {"cloud.fetch", R"({"outcome": "maybe"})", "cloud.fetch.outcome: expected one of"},
        {"ads", R"({"fill": 0.5})", ""},
    };
    for (const Case& c : cases) {
        // A copy of the whole configuration, found under the empty key. A mere pointer would
        // follow any change made by Set, and the comparison below would then prove nothing.
        const Json before = *config.Find("");
        std::string why;
        EXPECT_EQ(config.Set(c.key, c.value, why), *c.refusal == 0) << c.key << " " << c.value << " -> " << why;
        if (*c.refusal) {
            EXPECT_NE(why.find(c.refusal), std::string::npos) << c.key << " " << c.value << " -> " << why;
            EXPECT_EQ(*config.Find(""), before) << c.key;
        }
    }
    // The first case set this to 0 and the last one, given as an object for the whole group,
    // replaced it with 0.5.
    EXPECT_EQ(config.Number("ads.fill", 1), 0.5);
    EXPECT_EQ(config.Text("cloud.remote.key_inters", ""), "abc");
    config.LoadJson(Json::object());
}

}  // namespace
