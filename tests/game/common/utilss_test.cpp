/*
 * Checks the static helpers of Utilss, most of them through one table of edge cases. Each table
 * entry turns its result into text, so one loop can compare angles, vectors, colours, lists and
 * strings alike. Separate tests hold what does not fit a fixed expected text: cipher round trips,
 * random helpers whose output can only be bounded, and queries that need a running engine with a
 * camera, touches and controls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/application/Application.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/ads/WatchVideoRewardType.h"
#include "game/common/Utilss.h"
#include "tests/support/TestSupport.h"

using game::Utilss;

namespace {

// Whole floats print without a decimal part, so 330.0f is expected as "330". No rounding happens
// here; entries with float error round first.
std::string Num(float v) { return fmt::format("{}", v); }
std::string Nums(const std::vector<float>& v) { return fmt::format("{}", v); }
// A negative zero would print as "-0", so a caller whose result may hold one has to clear it
// before formatting.
std::string Vec(zq::Vec3 v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }
std::string Vec(zq::Vec2 v) { return fmt::format("({}, {})", v.x, v.y); }
std::string Flag(bool b) { return b ? "true" : "false"; }
// Three decimals hide the error of dividing by 255: 51 / 255 gives 0.200 and 128 / 255 gives
// 0.502.
std::string Col(zq::Color c) { return fmt::format("({:.3f}, {:.3f}, {:.3f}, {:.3f})", c.r, c.g, c.b, c.a); }

// The call text is only a label for the failure message, and nothing ties it to the lambda, so
// both must be changed together. The lambda runs in the loop, not while the table is built.
struct Case {
    const char* call;
    std::function<std::string()> result;
    std::string expected;
};

}  // namespace

// Levels come in worlds of 25, so 25 is still in world 1 and 26 opens world 2, and negative levels
// give 1. Milestones step after each ten: 10 gives 0, 11 gives 1. A quadratic without real roots
// yields the single value 90, not an empty list, and a double root is listed once. Times drop
// fractions: 3725.9 is 3600 + 2 * 60 + 5, hence 01:02:05. The cooldown text gains a day part from
// 86400 seconds on: 90061 is 86400 + 3600 + 60 + 1. A colour text that can't be read gives zero
// alpha too, unlike black.
TEST(UtilssTest, EdgeCases) {
    // Full turns are taken off until the angle fits: 725 - 720 = 5. The ends differ by sign, as
    // 360 and 720 stay at 360 while -360 becomes 0. The 1e30 entry mainly proves that the call
    // returns, because subtracting 360 from so large a float changes nothing. Shifted angles fan
    // out around the base, odd indices up and even ones down: with base 10 and step 20 they run
    // 10, 30, -10, 50, -30.
    const Case cases[] = {
        // Angles.
        {"Get360Angle(-30)", [] { return Num(Utilss::Get360Angle(-30)); }, "330"},
        {"Get360Angle(725)", [] { return Num(Utilss::Get360Angle(725)); }, "5"},
        {"Get360Angle(360)", [] { return Num(Utilss::Get360Angle(360)); }, "360"},
        {"Get360Angle(720)", [] { return Num(Utilss::Get360Angle(720)); }, "360"},
        {"Get360Angle(-360)", [] { return Num(Utilss::Get360Angle(-360)); }, "0"},
        {"Get360Angle(1e30) ends", [] { return Flag(Utilss::Get360Angle(1e30f) <= 360); }, "true"},
        {"GetShiftedAngle(0, 10, 20)", [] { return Num(Utilss::GetShiftedAngle(0, 10, 20)); }, "10"},
        {"GetShiftedAngle(1, 10, 20)", [] { return Num(Utilss::GetShiftedAngle(1, 10, 20)); }, "30"},
        {"GetShiftedAngle(2, 10, 20)", [] { return Num(Utilss::GetShiftedAngle(2, 10, 20)); }, "-10"},
        {"GetShiftedAngle(3, 10, 20)", [] { return Num(Utilss::GetShiftedAngle(3, 10, 20)); }, "50"},
        {"GetShiftedAngle(4, 10, 20)", [] { return Num(Utilss::GetShiftedAngle(4, 10, 20)); }, "-30"},
        {"AngleBetweenVectors(x, y)",
         [] {
             // The angle has a direction and covers the full turn: from x to y it is 270, and with
             // the arguments swapped it is 90. Rounding removes the float error.
             return Num(std::round(Utilss::AngleBetweenVectors({1, 0}, {0, 1})));
         },
         "270"},
        {"AngleBetweenVectors(y, x)",
         [] {
             return Num(std::round(Utilss::AngleBetweenVectors({0, 1}, {1, 0})));
         },
         "90"},
        {"AngleBetweenVectors(0, y)",
         [] {
             // A zero vector has no direction, and the answer is a plain 0 rather than NaN. It is
             // compared without rounding.
             return Num(Utilss::AngleBetweenVectors({0, 0}, {0, 1}));
         },
         "0"},
        {"AngleBetweenVectorsNegative(x, y)",
         [] {
             // The pair that gave 270 above gives 90 here, so this variant counts the turn the
             // other way round.
             return Num(std::round(Utilss::AngleBetweenVectorsNegative({1, 0}, {0, 1})));
         },
         "90"},
        {"AngleBetweenVectorsNegative(x, -x)",
         [] {
             // Opposite vectors sit where the sign could go either way; the half turn comes out as
             // 180, not -180.
             return Num(std::round(Utilss::AngleBetweenVectorsNegative({1, 0}, {-1, 0})));
         },
         "180"},
        {"RotateVector(forward, 90)",
         [] {
             // The turn is about the y axis: forward ends on negative x, and y is compared
             // unrounded.
             zq::Vec3 v = Utilss::RotateVector({0, 0, 1}, 90);
             // A quarter turn leaves tiny remainders in x and z, so they are rounded. Adding 0.0f
             // then turns a negative zero into 0, which would otherwise print as "-0".
             return Vec({std::round(v.x) + 0.0f, v.y, std::round(v.z) + 0.0f});
         },
         "(-1, 0, 0)"},
        {"isLeft",
         [] {
             // Only x and y count: the z values 5 and -5 lie far apart and must not change the
             // answer.
             return Flag(Utilss::isLeft({0, 0, 5}, {1, 0, -5}, {0, 1, 0}));
         },
         "true"},
        {"isLeft (on the line)",
         [] {
             // All three points lie on one line, and a point on the line does not count as left.
             return Flag(Utilss::isLeft({0, 0, 0}, {1, 0, 0}, {2, 0, 0}));
         },
         "false"},
        {"PerpendicularClockwise",
         [] {
             // The components swap and the new first one is negated, (x, y) to (-y, x). The
             // counterpart below negates the second instead, so the two results are opposite.
             return Vec(Utilss::PerpendicularClockwise({2, 3}));
         },
         "(-3, 2)"},
        {"PerpendicularCounterClockwise",
         [] {
             return Vec(Utilss::PerpendicularCounterClockwise({2, 3}));
         },
         "(3, -2)"},
        {"ToXZ",
         [] {
             // The vector's y becomes z, and the second argument is put in as the height.
             return Vec(Utilss::ToXZ({2, 3}, 7));
         },
         "(2, 7, 3)"},
        {"CountLength of one point",
         [] {
             // A single point has no segment to add up.
             return Num(Utilss::CountLength({{1, 1, 1}}));
         },
         "0"},
        {"CountLength",
         [] {
             // The first segment is a 3-4-5 triangle's long side and the second is 2 long: 5 + 2 =
             // 7.
             return Num(Utilss::CountLength({{0, 0, 0}, {3, 4, 0}, {3, 4, 2}}));
         },
         "7"},
        {"bezLength3 of a straight curve",
         [] {
             // Evenly spaced control points on a line make the curve as long as the distance
             // between its ends, 30.
             return Num(std::round(Utilss::bezLength3({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}})));
         },
         "30"},
        {"bezLength3 of a quarter circle (r = 100)",
         [] {
             return Num(std::round(Utilss::bezLength3({{100, 0, 0}, {100, 55.23f, 0}, {55.23f, 100, 0}, {0, 100, 0}})));
         },
         "157"},
        {"bezLength3 of three points",
         [] {
             // A cubic curve needs four control points; with fewer the length is 0.
             return Num(Utilss::bezLength3({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
         },
         "0"},
        {"bezLength3 of NaN ends",
         [] {
             // Comparisons with NaN are false, so a calculation that refines until an error is
             // small enough could go on without end. The call has to return and pass the NaN on.
             return Flag(std::isnan(Utilss::bezLength3({{NAN, 0, 0}, {100, 0, 0}, {0, 100, 0}, {0, 0, 0}})));
         },
         "true"},
        // Numbers and ranges.
        {"IsInRange(10, 1, 10)", [] { return Flag(Utilss::IsInRange(10, 1, 10)); }, "true"},
        {"IsInRange(0.5, 0.6, 1)", [] { return Flag(Utilss::IsInRange(0.5f, 0.6f, 1.0f)); }, "false"},
        {"IsBetween(5, 10, 1)", [] { return Flag(Utilss::IsBetween(5.0f, 10.0f, 1.0f)); }, "true"},
        {"IsBetween(from, to, v) counts x only",
         [] {
             // The y of 100 has no effect, and the 3 lies exactly on the limit, which still
             // counts.
             return Flag(Utilss::IsBetween(zq::Vec3{0, 0, 0}, zq::Vec3{3, 100, 0}, 3));
         },
         "true"},
        {"RoughlyEqual(1, 1.00001)", [] { return Flag(Utilss::RoughlyEqual(1.0f, 1.000009f)); }, "true"},
        {"RoughlyEqual(1, 1.0001)", [] { return Flag(Utilss::RoughlyEqual(1.0f, 1.0001f)); }, "false"},
        {"GetBiger(-1, -2)", [] { return std::to_string(Utilss::GetBiger(-1, -2)); }, "-1"},
        {"GetMax([])", [] { return Num(Utilss::GetMax({})); }, "0"},
        {"GetMax([-3, -1])",
         [] {
             // With only negative numbers the answer has to be one of them; a search starting from
             // 0 would wrongly return 0. Only the empty list gives 0.
             return Num(Utilss::GetMax({-3, -1}));
         },
         "-1"},
        {"GetMin([])", [] { return Num(Utilss::GetMin({})); }, "0"},
        {"GetMin([2, -3, 5])",
         [] {
             // The smallest value sits in the middle, so taking the first or the last element
             // would not pass.
             return Num(Utilss::GetMin({2, -3, 5}));
         },
         "-3"},
        {"GetPercentageRemaining(1, 3)", [] { return std::to_string(Utilss::GetPercentageRemaining(1, 3)); }, "33"},
        {"GetPercentageRemaining(1, 0)", [] { return std::to_string(Utilss::GetPercentageRemaining(1, 0)); }, "0"},
        {"GetTotalZero(9)", [] { return std::to_string(Utilss::GetTotalZero(9)); }, "0"},
        {"GetTotalZero(10)", [] { return std::to_string(Utilss::GetTotalZero(10)); }, "1"},
        {"GetTotalZero(999)", [] { return std::to_string(Utilss::GetTotalZero(999)); }, "2"},
        {"GetTotalZero(1000)", [] { return std::to_string(Utilss::GetTotalZero(1000)); }, "3"},
        {"GetWorldByLevel(1)", [] { return std::to_string(Utilss::GetWorldByLevel(1)); }, "1"},
        {"GetWorldByLevel(25)", [] { return std::to_string(Utilss::GetWorldByLevel(25)); }, "1"},
        {"GetWorldByLevel(26)", [] { return std::to_string(Utilss::GetWorldByLevel(26)); }, "2"},
        {"GetWorldByLevel(-24)", [] { return std::to_string(Utilss::GetWorldByLevel(-24)); }, "1"},
        {"GetWorldByLevel(-100)", [] { return std::to_string(Utilss::GetWorldByLevel(-100)); }, "1"},
        {"GetMilestone(10)", [] { return std::to_string(Utilss::GetMilestone(10)); }, "0"},
        {"GetMilestone(11)", [] { return std::to_string(Utilss::GetMilestone(11)); }, "1"},
        {"GetMilestone(20)", [] { return std::to_string(Utilss::GetMilestone(20)); }, "1"},
        {"GetMilestone(21)", [] { return std::to_string(Utilss::GetMilestone(21)); }, "2"},
        {"SolveQuadratic(1, 0, 1)", [] { return Nums(Utilss::SolveQuadratic(1, 0, 1)); }, "[90]"},
        {"SolveQuadratic(1, -3, 2)", [] { return Nums(Utilss::SolveQuadratic(1, -3, 2)); }, "[2, 1]"},
        {"SolveQuadratic(1, 2, 1)", [] { return Nums(Utilss::SolveQuadratic(1, 2, 1)); }, "[-1]"},
        // Time texts.
        {"GetTimeStringFromSecond(59)", [] { return Utilss::GetTimeStringFromSecond(59); }, "00:00:59"},
        {"GetTimeStringFromSecond(3725.9)", [] { return Utilss::GetTimeStringFromSecond(3725.9); }, "01:02:05"},
        {"GetTimeStringFromSecond(35999)", [] { return Utilss::GetTimeStringFromSecond(35999); }, "09:59:59"},
        {"GetTimeStringFromSecond(36000)", [] { return Utilss::GetTimeStringFromSecond(36000); }, "10:00:00"},
        {"GetTimeStringFromSecond(-5)", [] { return Utilss::GetTimeStringFromSecond(-5); }, "00:00:00"},
        {"GetTimeStringFromSecond2(3725)", [] { return Utilss::GetTimeStringFromSecond2(3725); }, "02:05"},
        {"GetTimeStringFromSecond3(125)", [] { return Utilss::GetTimeStringFromSecond3(125); }, "02':05\""},
        {"GetTextCoolDown(59)", [] { return Utilss::GetTextCoolDown(59); }, "00H:00M:59S"},
        {"GetTextCoolDown(86399)", [] { return Utilss::GetTextCoolDown(86399); }, "23H:59M:59S"},
        {"GetTextCoolDown(90061)", [] { return Utilss::GetTextCoolDown(90061); }, "1D:01H:01M:01S"},
        {"GetTextCoolDown2(86400)", [] { return Utilss::GetTextCoolDown2(86400); }, "1:00:00:00"},
        {"GetTextCoolDown2(59)", [] { return Utilss::GetTextCoolDown2(59); }, "00:00:59"},
        // Colours.
        {"GetColor(255, 0, 51)", [] { return Col(Utilss::GetColor(255, 0, 51)); }, "(1.000, 0.000, 0.200, 1.000)"},
        {"GetColor(\"#FF0033\")", [] { return Col(Utilss::GetColor("#FF0033")); }, "(1.000, 0.000, 0.200, 1.000)"},
        {"GetColor(\"#f03\")", [] { return Col(Utilss::GetColor("#f03")); }, "(1.000, 0.000, 0.200, 1.000)"},
        {"GetColor(\"#FF003380\")", [] { return Col(Utilss::GetColor("#FF003380")); }, "(1.000, 0.000, 0.200, 0.502)"},
        {"GetColor(\"Teal\")", [] { return Col(Utilss::GetColor("Teal")); }, "(0.000, 0.502, 0.502, 1.000)"},
        {"GetColor(\"#GG0000\")", [] { return Col(Utilss::GetColor("#GG0000")); }, "(0.000, 0.000, 0.000, 0.000)"},
        {"GetColor(\"FF0000\")", [] { return Col(Utilss::GetColor("FF0000")); }, "(0.000, 0.000, 0.000, 0.000)"},
        // Text and bytes.
        {"TrimString(\"[x]\")", [] { return Utilss::TrimString("[x]"); }, "x"},
        {"TrimString(\"ab\")", [] { return Utilss::TrimString("ab"); }, ""},
        {"TrimString(\"a\")", [] { return Utilss::TrimString("a"); }, ""},
        {"GetBytes(\"Aé\")", [] { return fmt::format("{}", Utilss::GetBytes("A\xC3\xA9")); }, "[65, 0, 233, 0]"},
        {"GetBytes of a character beyond 16 bits",
         [] { return fmt::format("{::02x}", Utilss::GetBytes("\xF0\x9F\x98\x80")); }, "[3d, d8, 00, de]"},
        {"GetString of an odd count",
         [] {
             // Bytes are read in pairs, low byte first, so 65, 0 is "A". The 66 left over has no
             // partner and becomes the replacement character U+FFFD, written here as its three
             // UTF-8 bytes.
             return Utilss::GetString({65, 0, 66});
         },
         "A\xEF\xBF\xBD"},
        {"RemoveItemFromArray([1, 2, 3], 1)",
         [] {
             // The second argument is a position, not a value: position 1 holds the 2. Removing
             // the value 1 would leave [2, 3].
             return fmt::format("{}", Utilss::RemoveItemFromArray<int>({1, 2, 3}, 1));
         },
         "[1, 3]"},
        {"RemoveItemFromArray([1, 2], 5)",
         [] {
             // A position past the end leaves the list as it was.
             return fmt::format("{}", Utilss::RemoveItemFromArray<int>({1, 2}, 5));
         },
         "[1, 2]"},
        {"ParseEnum(\"revive\")",
         [] {
             // The text matches REVIVE although the case differs. The candidates are passed in,
             // and the search covers just those.
             auto e =
                 Utilss::ParseEnum("revive", {game::WatchVideoRewardType::NONE, game::WatchVideoRewardType::REVIVE});
             return e ? std::string(ToString(*e)) : "none";
         },
         "REVIVE"},
        {"ParseEnum(\"skip\")",
         [] {
             // A name that fits no candidate gives an empty result; it does not fall back to NONE.
             auto e = Utilss::ParseEnum("skip", {game::WatchVideoRewardType::NONE, game::WatchVideoRewardType::REVIVE});
             return e ? std::string(ToString(*e)) : "none";
         },
         "none"},
        // The cipher.
        {"EnCryptMD5 (known answer)", [] { return Utilss::EnCryptMD5("Hello, Zavo!", "zavo-key"); },
         "U3/e4pUW5CCZ4LStO/ISbw=="},
        {"EnCryptMD5 of \"\" (one block of padding)", [] { return Utilss::EnCryptMD5("", "zavo-key"); },
         "F41RvfhQZl0="},
        {"DeCryptMD5 (known answer)", [] { return Utilss::DeCryptMD5("U3/e4pUW5CCZ4LStO/ISbw==", "zavo-key"); },
         "Hello, Zavo!"},
        {"DeCryptMD5 with another key", [] { return Utilss::DeCryptMD5("U3/e4pUW5CCZ4LStO/ISbw==", "zavo-kez"); }, ""},
        {"DeCryptMD5 of bad Base64", [] { return Utilss::DeCryptMD5("U3/e4pUW5CCZ4LSt*/ISbw==", "zavo-key"); }, ""},
        {"DeCryptMD5 of a cut text", [] { return Utilss::DeCryptMD5("U3/e4pUW5CCZ4LSt", "zavo-key"); }, ""},
        {"DeCryptMD5 of damaged data", [] { return Utilss::DeCryptMD5("U3/e4pUW5CCZ4LStO/ISbA==", "zavo-key"); }, ""},
        {"DeCryptMD5 of \"\"", [] { return Utilss::DeCryptMD5("", "zavo-key"); }, ""},
        // Friends lists.
        {"DeserializeJSONFriends",
         [] {
             // Both lists are joined: one entry from friends and two from invitable_friends make
             // 3. Text that does not parse gives an empty list instead of an exception.
             return fmt::format("{}", Utilss::DeserializeJSONFriends(
                                          R"({"friends": {"data": [3]}, "invitable_friends": {"data": [1, 2]}})")
                                          .size());
         },
         "3"},
        {"DeserializeJSONFriends of bad JSON",
         [] { return fmt::format("{}", Utilss::DeserializeJSONFriends("{").size()); }, "0"},
    };
    // EXPECT lets the loop go on after a failure, so one run reports every wrong entry, each with
    // its label.
    for (const Case& c : cases) EXPECT_EQ(c.result(), c.expected) << c.call;
}

TEST(UtilssTest, TheCipherRoundTripsAndAnyOtherKeyGivesNothing) {
    // The lengths straddle the cipher's blocks of eight bytes: none, one, exactly eight, and many.
    // Padding is always added, so even the empty text seals to one block. The accented text checks
    // that UTF-8 bytes come back unchanged.
    const std::string texts[] = {"",
                                 "a",
                                 "exactly8",
                                 "a longer text over several blocks of eight bytes",
                                 "Zavo \xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80",
                                 std::string(1000, 'x')};
    for (const std::string& text : texts) {
        // Names the text in a failure message, cut to 20 bytes so that the thousand x's do not
        // flood it.
        SCOPED_TRACE(text.substr(0, 20));
        const std::string sealed = Utilss::EnCryptMD5(text, "key one");
        // Opening an empty text gives "" under any key, so an empty seal would let the wrong-key
        // checks below pass for nothing.
        ASSERT_FALSE(sealed.empty());
        EXPECT_EQ(Utilss::DeCryptMD5(sealed, "key one"), text);
        // Failure is reported as "", the same value a sealed empty text opens to, so a caller
        // can't tell the two apart by the result.
        EXPECT_EQ(Utilss::DeCryptMD5(sealed, "key two"), "");
        EXPECT_EQ(Utilss::DeCryptMD5(sealed, ""), "");
    }
    EXPECT_EQ(Utilss::DeCryptMD5(Utilss::EnCryptMD5("spaced", ""), ""), "spaced") << "an empty key is a key";
}

TEST(UtilssTest, RandomHelpersDrawOnlyWhatTheyMay) {
    // The length matters for the count of 50 below: in 500 even draws a given character stays out
    // with a chance of 0.98 to the power 500, about 0.00004.
    const std::string s = Utilss::RandomString(500);
    ASSERT_EQ(s.size(), 500u);
    // Ten digits plus A to T and a to t make 50 characters; letters after T do not belong to the
    // set.
    EXPECT_EQ(s.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTabcdefghijklmnopqrst"), std::string::npos);
    EXPECT_EQ(std::set<char>(s.begin(), s.end()).size(), 50u) << "every one of the 50 characters can come";
    EXPECT_EQ(Utilss::RandomString(0), "");

    std::vector<int> list(20);
    // The values are all different, so the permutation check notices a lost or doubled element. It
    // does not ask for a changed order, which a fair shuffle can't promise.
    for (int i = 0; i < 20; ++i) list[i] = i;
    std::vector<int> shuffled = list;
    Utilss::Shuffle(shuffled);
    EXPECT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), list.begin()));

    std::map<std::string, int> dict{{"a", 1}, {"b", 2}, {"c", 3}};
    std::set<int> seen;
    int n = 0;
    for (int v : Utilss::RandomValues(dict)) {
        seen.insert(v);
        // The loop ends itself after 200 draws and does not rely on the sequence stopping; that
        // many draws make it very unlikely that one of three values never comes.
        if (++n == 200) break;
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    std::map<std::string, int> empty;
    // With nothing to draw from, the sequence must be empty at once, before a first value is asked
    // for.
    auto none = Utilss::RandomValues(empty);
    EXPECT_TRUE(none.begin() == none.end());

    for (int i = 0; i < 200; ++i) {
        const zq::Vec2 p = Utilss::GetPointOnRing(2, 3);
        // The small allowance covers rounding when a point on the very edge is measured again.
        ASSERT_GE(p.Length(), 2 - 1e-4f);
        ASSERT_LE(p.Length(), 3 + 1e-4f);
    }
}

TEST(UtilssTest, PlatformAndInterfaceQueries) {
    zqtest::EngineFixture fx;
    EXPECT_EQ(Vec(Utilss::ClampCamera({10, 20, 1})), "(10, 20, 1)") << "no camera, nothing to keep near";
    auto* cam = zq::SceneObject::Create("Main Camera")->Add<zq::Camera>();
    // The camera stands away from the origin, so limits measured from the origin would give other
    // numbers.
    cam->SetPosition({2, 3, -10});
    // x is held to 2 + 5 = 7 and y to 3 + 9 = 12, while z passes through unchanged.
    EXPECT_EQ(Vec(Utilss::ClampCamera({10, 20, 1})), "(7, 12, 1)");
    // On the other side x stops at 2 - 5 = -3, but y keeps its -20: it is not limited downwards.
    EXPECT_EQ(Vec(Utilss::ClampCamera({-10, -20, 1})), "(-3, -20, 1)");

    zq::Application::SetPackageVersion(42, "1.4.2");
    EXPECT_EQ(Utilss::GetVersionCode(), 42);
    EXPECT_EQ(Utilss::GetVersionName(), "1.4.2");

    EXPECT_FALSE(Utilss::IsPointerOverSceneObject()) << "no touch this frame";
    zq::SceneObject* button = zq::SceneObject::Create("Play");
    button->Add<zq::UiRect>()->SetRect({100, 100, 200, 100});
    button->Add<zq::Button>();
    // Both touches are queued before a single frame, so they arrive together and their queue order
    // decides which is first. The point (150, 150) lies on the button, (900, 900) beside it.
    fx.E().GetInput().QueueTouch({150, 150});
    fx.E().GetInput().QueueTouch({900, 900});
    fx.Frames(1);
    EXPECT_TRUE(Utilss::IsPointerOverSceneObject()) << "the first touch of the frame is on the button";
    // The same two touches in the opposite order: one is still on the button, but no longer the
    // first.
    fx.E().GetInput().QueueTouch({900, 900});
    fx.E().GetInput().QueueTouch({150, 150});
    fx.Frames(1);
    EXPECT_FALSE(Utilss::IsPointerOverSceneObject()) << "only the first touch counts";
    auto* label = zq::SceneObject::Create("Chat")->Add<zq::Text>();
    label->SetFontSize(40);
    // Compared with the label's own measure rather than a fixed number, so the check does not
    // depend on the font's widths.
    EXPECT_EQ(Utilss::CalculateTextSize("hello", *label), label->PreferredWidth("hello"));
    EXPECT_GT(Utilss::CalculateTextSize("hello there", *label), Utilss::CalculateTextSize("hello", *label));
}
