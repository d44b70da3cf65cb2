/*
 * Gathers stateless helpers for geometry, level numbers, clock texts, colours, text encoding and a
 * text cipher, plus a few queries to the running engine. The only state kept between calls is the
 * seed counter and two generators, each seeded on first use. The clock texts all pass through
 * WholeSeconds, which settles odd input once for all of them. The cipher is a chain: encryption
 * runs digest, cipher and Base64, and decryption undoes it in reverse, checking at each stage and
 * giving up with an empty string.
 */
#include "game/common/Utilss.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>

#include <fmt/format.h>

#include "engine/application/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Utf8.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/common/Crypto.h"

namespace game {

// ---- generators ---------------------------------------------------------------------------------

uint32_t Utilss::FreshSeed() {
    // Time-based, with a counter so that two seeds taken in the same clock tick still differ.
    static uint32_t counter = 0;
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    // Folds the clock count into 32 bits. Multiplying by an odd constant maps different counter
    // values to different results modulo 2^32, so equal clock readings still produce different
    // seeds.
    return static_cast<uint32_t>(now) ^ static_cast<uint32_t>(now >> 32) ^ (++counter * 0x9E3779B9u);
}

// Shuffle and GetPointOnRing draw from this generator and RandomString from the other, so draws on
// one side do not shift the sequence of the other.
std::mt19937& Utilss::rng() {
    static std::mt19937 gen(FreshSeed());
    return gen;
}

std::mt19937& Utilss::random() {
    static std::mt19937 gen(FreshSeed());
    return gen;
}

bool Utilss::EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal is given no end for b. The casts matter too:
    // tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// ---- angles and vectors -------------------------------------------------------------------------

float Utilss::Get360Angle(float angle) {
    // The remainder is what repeated steps of 360 would reach, without a loop that never ends for
    // huge or infinite angles.
    if (angle < 0) {
        // fmod keeps the sign of the angle: -450 leaves -90, which becomes 270.
        float r = std::fmod(angle, 360.0f);
        if (r < 0) r += 360.0f;
        // A tiny negative remainder such as -1e-9 rounds to exactly 360 when 360 is added, and is
        // returned as 0. Adding 0.0f turns the negative zero left by -360 or -720 into plain zero.
        return r == 360.0f ? 0.0f : r + 0.0f;
    }
    if (angle > 360.0f) {
        // 725 gives 5, while whole turns such as 720 give 360 and not 0, in keeping with 360
        // itself being left alone.
        const float r = std::fmod(angle, 360.0f);
        return r == 0 ? 360.0f : r;
    }
    return angle;
}

float Utilss::GetShiftedAngle(int wayIndex, float baseAngle, float betweenAngle) {
    // Odd indices go up and even ones down. With base 90 and step 10, index 3 gives 90 + ceil(1.5)
    // * 10 = 110 and index 4 gives 90 - 4 * 10 * 0.5 = 70.
    if (wayIndex % 2 != 0) return baseAngle + std::ceil(wayIndex * 0.5f) * betweenAngle;
    return baseAngle - wayIndex * betweenAngle * 0.5f;
}

zq::Vec2 Utilss::GetPointOnRing(float aMinRadius, float aMaxRadius) {
    auto unit = [] { return zq::UniformReal(rng(), -1.0f, 1.0f); };
    zq::Vec2 p;
    // Points of the square outside the unit circle are thrown away and drawn again, so every
    // direction is equally likely. One call therefore uses a varying number of draws from rng().
    do p = {unit(), unit()};
    while (p.x * p.x + p.y * p.y > 1.0f);
    const float len = p.Length();
    const zq::Vec2 n = len > 0 ? p * (1.0f / len) : zq::Vec2{};
    // Stretches the length from [0, 1] to the ring: with radii 2 and 6, a point of length 0.5 ends
    // at 0.5 * 4 + 2 = 4. When the inner radius is above 0, points are thinner towards the inner
    // edge than an even spread over the area would be.
    return p * (aMaxRadius - aMinRadius) + n * aMinRadius;
}

namespace {

// The unsigned angle between p and q in degrees; 0 when either is (nearly) zero.
float UnsignedAngle(zq::Vec2 p, zq::Vec2 q, bool& degenerate) {
    const float d = std::sqrt((p.x * p.x + p.y * p.y) * (q.x * q.x + q.y * q.y));
    degenerate = d < 1e-15f;
    if (degenerate) return 0;
    // Rounding can push the quotient just past 1 or -1, where acos has no result, hence the clamp.
    return std::acos(std::clamp((p.x * q.x + p.y * q.y) / d, -1.0f, 1.0f)) * 57.29578f;
}

}  // namespace

float Utilss::AngleBetweenVectorsNegative(zq::Vec2 p, zq::Vec2 q) {
    bool degenerate;
    return UnsignedAngle(p, q, degenerate);
}

float Utilss::AngleBetweenVectors(zq::Vec2 p, zq::Vec2 q) {
    bool degenerate;
    const float a = UnsignedAngle(p, q, degenerate);
    // Nearly zero vectors can still have a positive cross product, which would turn the 0 into 360
    // below.
    if (degenerate) return 0;
    // The order of the arguments matters: from (1, 0) to (0, 1) the cross product is 1 and the
    // result 270, while the other way round it is 90.
    return p.x * q.y - p.y * q.x > 0 ? 360.0f - a : a;
}

zq::Vec3 Utilss::RotateVector(zq::Vec3 v, float angle) {
    // The vector (1, 0, 0) turned by 90 becomes (0, 0, 1); the height y is left as it is.
    const float c = CosDeg(angle), s = SinDeg(angle);
    return {v.x * c - v.z * s, v.y, v.x * s + v.z * c};
}

bool Utilss::isLeft(zq::Vec3 a, zq::Vec3 b, zq::Vec3 c) {
    // The sign of the cross product of ab and ac, looking at x and y only. With a at the origin
    // and b at (1, 0), the point (0, 1) is on the left; a point exactly on the line is not.
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) > 0;
}

float Utilss::CountLength(const std::vector<zq::Vec3>& positions) {
    float total = 0;
    // Starts at the second point, so an empty list and a single point both have length 0.
    for (size_t i = 1; i < positions.size(); ++i) total += zq::Vec3::Distance(positions[i - 1], positions[i]);
    return total;
}

namespace {

float Dot(zq::Vec3 a, zq::Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

zq::Vec3 Mid(zq::Vec3 a, zq::Vec3 b) { return (a + b) * 0.5f; }

// Approximates the curve by the length of its control polygon, halving the curve until each piece
// is straight or short enough for that to do.
float BezierLength(const std::array<zq::Vec3, 4>& b, int depth) {
    zq::Vec3 d1 = b[1] - b[0], d2 = b[2] - b[1], d3 = b[3] - b[2];
    const float l1 = d1.Length(), l2 = d2.Length(), l3 = d3.Length();
    // A leg of zero length stays a zero vector instead of being divided by zero, and adds nothing
    // to the flatness.
    if (l1 > 0) d1 = d1 * (1.0f / l1);
    if (l2 > 0) d2 = d2 * (1.0f / l2);
    if (l3 > 0) d3 = d3 * (1.0f / l3);
    // Reaches 2 when all three legs lie along one line and 0 when each is at right angles to the
    // next. The length limit below shrinks from 32 to 16 as this value rises from 0 to 2.
    const float flat = std::fabs(Dot(d1, d2)) + std::fabs(Dot(d2, d3));
    const float sum = l1 + l2 + l3;
    // Written so that points that are not numbers end here too. The depth cap bounds the work for
    // enormous curves (2^20 pieces at most), where halving would otherwise go on and on.
    if (!(flat <= 1.98f) || sum < (4.0f - flat) * 8.0f || depth >= 20) return sum;
    // de Casteljau at t = 0.5.
    const zq::Vec3 p01 = Mid(b[0], b[1]), p12 = Mid(b[1], b[2]), p23 = Mid(b[2], b[3]);
    const zq::Vec3 p012 = Mid(p01, p12), p123 = Mid(p12, p23);
    // This point lies on the curve and is shared by both halves, so their lengths join without a
    // gap.
    const zq::Vec3 mid = Mid(p012, p123);
    return BezierLength({b[0], p01, p012, mid}, depth + 1) + BezierLength({mid, p123, p23, b[3]}, depth + 1);
}

}  // namespace

float Utilss::bezLength3(const std::vector<zq::Vec3>& b) {
    if (b.size() < 4) return 0;
    // Only the first four points count; further ones are ignored.
    return BezierLength({b[0], b[1], b[2], b[3]}, 0);
}

// ---- numbers and ranges -------------------------------------------------------------------------

bool Utilss::IsBetween(float value, float bound1, float bound2) {
    // The bounds may come in either order, and both belong to the range.
    return std::min(bound1, bound2) <= value && value <= std::max(bound1, bound2);
}

float Utilss::GetMax(const std::vector<float>& list) {
    return list.empty() ? 0.0f : *std::max_element(list.begin(), list.end());
}

float Utilss::GetMin(const std::vector<float>& list) {
    return list.empty() ? 0.0f : *std::min_element(list.begin(), list.end());
}

int Utilss::GetPercentageRemaining(float num1, float num2) {
    // 2 of 3 gives 66.67 and so 66. Dividing by zero gives an infinity or not-a-number, and both
    // fail the range check below.
    const float p = num1 / num2 * 100.0f;
    // A float outside int's range (or not a number) has no int to truncate to.
    if (!(p > -2147483520.0f && p < 2147483520.0f)) return 0;
    return static_cast<int>(p);
}

// The number of digits less one, whatever the digits are: 10 gives 1, 999 gives 2 and 1234 gives
// 3. Anything below 10, negatives included, gives 0.
int Utilss::GetTotalZero(int number) {
    if (number < 10) return 0;
    int digits = 0;
    for (; number > 0; number /= 10) ++digits;
    return digits - 1;
}

int Utilss::GetWorldByLevel(int level) {
    // Division truncates towards zero, so levels from -23 to 0 already land in world 1; this line
    // holds lower ones there too.
    if (level - 1 <= -25) return 1;
    // Each world spans 25 levels: 25 gives 24 / 25 + 1 = 1 and 26 gives 2.
    return (level - 1) / 25 + 1;
}

// Steps of ten levels after the first ten: 11 to 20 give 1, and 21 gives 2.
int Utilss::GetMilestone(int level) { return level <= 10 ? 0 : (level - 11) / 10 + 1; }

std::vector<float> Utilss::SolveQuadratic(float a, float b, float c) {
    // For 1, -5, 6 this is 25 - 24 = 1 and the roots are 3 and 2. The coefficient a must not be 0,
    // since the roots are divided by 2a. With a negative a the first root is the smaller one.
    const float d = b * b - 4 * a * c;
    if (d > 0) {
        const float root = std::sqrt(d);
        return {(-b + root) / (2 * a), (-b - root) / (2 * a)};
    }
    if (d == 0) return {-b / (2 * a)};
    return {90.0f};
}

// ---- time texts ---------------------------------------------------------------------------------

namespace {

int64_t WholeSeconds(double time) {
    // A countdown that overshoots reads as zero, not as "-1".
    if (!(time > 0)) return 0;
    // The cap keeps the conversion defined, as a double beyond the range of int64_t has no valid
    // integer value. The negated test above also sends not-a-number to 0.
    return static_cast<int64_t>(std::min(time, 1e15));
}

std::string TwoDigits(int64_t v) { return fmt::format("{:02}", v); }

}  // namespace

std::string Utilss::GetTimeStringFromSecond(double time) {
    const int64_t t = WholeSeconds(time);
    // Minutes are the total minutes less those already counted as hours: 3725 seconds give h = 1,
    // m = 62 - 60 = 2 and s = 5. Hours are not wrapped and may take more than two digits.
    const int64_t h = t / 3600, m = t / 60 - h * 60, s = t % 60;
    return TwoDigits(h) + ":" + TwoDigits(m) + ":" + TwoDigits(s);
}

std::string Utilss::GetTimeStringFromSecond2(double time) {
    const int64_t t = WholeSeconds(time);
    const int64_t h = t / 3600, m = t / 60 - h * 60, s = t % 60;
    // Whole hours are left out, so 3725 seconds read the same as 125.
    return TwoDigits(m) + ":" + TwoDigits(s);
}

std::string Utilss::GetTimeStringFromSecond3(double time) {
    const int64_t t = WholeSeconds(time);
    const int64_t h = t / 3600, m = t / 60 - h * 60, s = t % 60;
    return TwoDigits(m) + "':" + TwoDigits(s) + "\"";
}

std::string Utilss::GetTextCoolDown(double secondTotal) {
    const int64_t t = WholeSeconds(secondTotal);
    // Here h is the total number of hours, and the days are taken off when it is printed: 90061
    // seconds give d = 1 and h = 25, shown as 1D:01H. Below 86400 seconds the day part is left
    // out.
    const int64_t d = t / 86400, h = t / 3600, m = t / 60 - h * 60, s = t % 60;
    std::string out = t >= 86400 ? std::to_string(d) + "D:" : "";
    return out + TwoDigits(h - d * 24) + "H:" + TwoDigits(m) + "M:" + TwoDigits(s) + "S";
}

std::string Utilss::GetTextCoolDown2(double secondTotal) {
    const int64_t t = WholeSeconds(secondTotal);
    const int64_t d = t / 86400, h = t / 3600, m = t / 60 - h * 60, s = t % 60;
    std::string out = t >= 86400 ? std::to_string(d) + ":" : "";
    return out + TwoDigits(h - d * 24) + ":" + TwoDigits(m) + ":" + TwoDigits(s);
}

// ---- colours ------------------------------------------------------------------------------------

zq::Color Utilss::GetColor(std::string_view hex) {
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    if (!hex.empty() && hex[0] == '#') {
        const std::string_view digits = hex.substr(1);
        const size_t n = digits.size();
        if (n != 3 && n != 4 && n != 6 && n != 8) return {0, 0, 0, 0};
        const bool shortForm = n <= 4;
        // Channels start at full value, so a text without alpha digits comes out opaque.
        float channel[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < (shortForm ? n : n / 2); ++i) {
            int v;
            if (shortForm) {
                const int x = nibble(digits[i]);
                if (x < 0) return {0, 0, 0, 0};
                // Multiplying by 17 repeats the digit, as the short form means: 8 becomes 136,
                // which is 0x88, and f becomes 255.
                v = x * 17;
            } else {
                const int hi = nibble(digits[2 * i]), lo = nibble(digits[2 * i + 1]);
                // One bad digit rejects the whole text instead of yielding a partly read colour.
                if (hi < 0 || lo < 0) return {0, 0, 0, 0};
                v = hi * 16 + lo;
            }
            channel[i] = v / 255.0f;
        }
        return {channel[0], channel[1], channel[2], channel[3]};
    }
    struct Named {
        std::string_view name;
        uint32_t rgb;
    };
    static constexpr Named kNames[] = {
        {"red", 0xFF0000},       {"cyan", 0x00FFFF},   {"blue", 0x0000FF},    {"darkblue", 0x0000A0},
        {"lightblue", 0xADD8E6}, {"purple", 0x800080}, {"yellow", 0xFFFF00},  {"lime", 0x00FF00},
        {"fuchsia", 0xFF00FF},   {"white", 0xFFFFFF},  {"silver", 0xC0C0C0},  {"grey", 0x808080},
        {"gray", 0x808080},      {"black", 0x000000},  {"orange", 0xFFA500},  {"brown", 0xA52A2A},
        {"maroon", 0x800000},    {"green", 0x008000},  {"olive", 0x808000},   {"navy", 0x000080},
        {"teal", 0x008080},      {"aqua", 0x00FFFF},   {"magenta", 0xFF00FF},
    };
    // Text without a leading # is looked up by name in any letter case, and a match is opaque. Hex
    // digits without the # match no name and fall through to transparent black.
    for (const Named& c : kNames)
        if (EqualsIgnoringCase(c.name, hex))
            return {((c.rgb >> 16) & 0xFF) / 255.0f, ((c.rgb >> 8) & 0xFF) / 255.0f, (c.rgb & 0xFF) / 255.0f, 1.0f};
    return {0, 0, 0, 0};
}

// ---- lists and randomness -----------------------------------------------------------------------

std::string Utilss::RandomString(int length) {
    static constexpr std::string_view kChars = "0123456789ABCDEFGHIJKLMNOPQRSTabcdefghijklmnopqrst";
    std::string out;
    // Has to come before the cast below, which would turn a negative length into an enormous
    // reservation.
    if (length <= 0) return out;
    out.reserve(static_cast<size_t>(length));
    // UniformInt includes its upper end, hence the size less one.
    for (int i = 0; i < length; ++i) out.push_back(kChars[zq::UniformInt(random(), size_t{0}, kChars.size() - 1)]);
    return out;
}

// ---- text and bytes -----------------------------------------------------------------------------

std::string Utilss::TrimString(std::string_view s) {
    // Lengths are in bytes and the removed characters are not looked at, so this suits ASCII
    // delimiters such as quotes.
    if (s.size() < 2) return "";
    return std::string(s.substr(1, s.size() - 2));
}

namespace {

constexpr char32_t kReplacement = 0xFFFD;

using zq::AppendUtf8;
using zq::DecodeUtf8;

}  // namespace

std::vector<uint8_t> Utilss::GetBytes(std::string_view str) {
    std::vector<uint8_t> out;
    auto unit = [&](uint32_t u) {
        out.push_back(static_cast<uint8_t>(u & 0xFF));
        out.push_back(static_cast<uint8_t>(u >> 8));
    };
    // Code points from 0x10000 up take a surrogate pair: U+1F600 leaves v = 0xF600, which splits
    // into 0xD83D and 0xDE00 and is stored as 3D D8 00 DE. The letter A is stored as 41 00.
    for (char32_t cp : DecodeUtf8(str)) {
        if (cp < 0x10000) {
            unit(cp);
        } else {
            const uint32_t v = cp - 0x10000;
            unit(0xD800 | (v >> 10));
            unit(0xDC00 | (v & 0x3FF));
        }
    }
    return out;
}

std::string Utilss::GetString(const std::vector<uint8_t>& bytes) {
    std::string out;
    const size_t units = bytes.size() / 2;
    for (size_t i = 0; i < units; ++i) {
        const uint32_t u = bytes[2 * i] | (bytes[2 * i + 1] << 8);
        // The bound on i + 1 keeps a high surrogate at the very end from reading past the buffer.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            const uint32_t low = bytes[2 * i + 2] | (bytes[2 * i + 3] << 8);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                // The low half has been used up together with the high one, so it is stepped over
                // here.
                ++i;
                continue;
            }
        }
        // A surrogate without its partner has no UTF-8 form and is replaced; the unit after it is
        // still read on its own.
        AppendUtf8(out, u >= 0xD800 && u <= 0xDFFF ? kReplacement : u);
    }
    if (bytes.size() % 2) AppendUtf8(out, kReplacement);  // a lone trailing byte
    return out;
}

// ---- the cipher ---------------------------------------------------------------------------------

namespace {

// Two-key Triple DES takes the 16 bytes of the MD5 digest as K1 and K2.
bool RunCipher(std::string_view key, std::string_view in, bool encrypt, std::string& out) {
    unsigned char k[16];
    // The digest makes a key of any length fit the fixed 16 bytes. The cipher is not run when the
    // digest fails.
    return crypto::Md5(key, k) && crypto::TripleDesEcb(k, in, encrypt, out);
}

// Strict Base64: whitespace is skipped, anything else out of place refuses the whole text.
bool FromBase64(std::string_view text, std::string& out) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) clean.push_back(c);
    if (clean.empty() || clean.size() % 4 != 0) return false;
    // At most two padding signs are taken off the end. Any other = meets the loop below and is
    // refused, so QQ== passes and Q=== does not. The size is at least 4 here, so the index cannot
    // go below zero.
    size_t pad = 0;
    while (pad < 2 && clean[clean.size() - 1 - pad] == '=') ++pad;
    for (size_t i = 0; i < clean.size() - pad; ++i) {
        const char c = clean[i];
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/')) return false;
    }
    return crypto::DecodeBase64(clean, out);
}

}  // namespace

std::string Utilss::EnCryptMD5(std::string_view strEnCrypt, std::string_view key) {
    std::string cipher;
    if (!RunCipher(key, strEnCrypt, true, cipher)) return "";
    // Cipher bytes are arbitrary binary, so they are encoded to be carried as ordinary text.
    return crypto::EncodeBase64(cipher);
}

std::string Utilss::DeCryptMD5(std::string_view strDecypt, std::string_view key) {
    std::string cipher, plain;
    // DES works in blocks of 8 bytes, so any other length cannot be a complete cipher text and is
    // turned away before the key is used.
    if (!FromBase64(strDecypt, cipher) || cipher.empty() || cipher.size() % 8 != 0) return "";
    if (!RunCipher(key, cipher, false, plain)) return "";
    // What comes out must be the UTF-8 text that went in; anything else is damage or a key that
    // happened to pass the padding check.
    return zq::IsValidUtf8(plain) ? plain : "";
}

std::vector<nlohmann::json> Utilss::DeserializeJSONFriends(std::string_view response) {
    std::vector<nlohmann::json> friends;
    // With exceptions switched off, broken JSON gives a discarded value, which is not an object
    // and so ends in the empty result.
    const nlohmann::json j = nlohmann::json::parse(response, nullptr, false);
    if (!j.is_object()) return friends;
    for (const char* list : {"invitable_friends", "friends"}) {
        auto it = j.find(list);
        // A missing or misshapen list is skipped by itself, so the other one is still collected.
        if (it == j.end() || !it->is_object()) continue;
        auto data = it->find("data");
        if (data == it->end() || !data->is_array()) continue;
        for (auto& f : *data) friends.push_back(f);
    }
    return friends;
}

// ---- platform and interface ---------------------------------------------------------------------

zq::Vec3 Utilss::ClampCamera(zq::Vec3 pos) {
    const zq::Camera* camera = zq::Engine::CurrentOrNull() ? zq::Camera::Main() : nullptr;
    if (!camera) return pos;
    const zq::Vec3 c = camera->Position();
    // The limits move with the camera. With it at the origin, (8, 12, 1) becomes (5, 9, 1); y has
    // no lower limit and z passes through.
    return {std::clamp(pos.x, c.x - 5.0f, c.x + 5.0f), std::min(pos.y, c.y + 9.0f), pos.z};
}

int Utilss::GetVersionCode() { return zq::Application::PackageVersionCode(); }

std::string Utilss::GetVersionName() { return zq::Application::PackageVersionName(); }

float Utilss::CalculateTextSize(std::string_view message, const zq::Text& chatText) {
    return chatText.PreferredWidth(message);
}

bool Utilss::IsPointerOverSceneObject() {
    zq::Engine* engine = zq::Engine::CurrentOrNull();
    if (!engine) return false;
    // Only touches that began in this frame count, so a finger held down from an earlier frame
    // gives false. So does a missing engine or interface system.
    const auto& touches = engine->GetInput().TouchesBegan();
    if (touches.empty()) return false;
    zq::UiSystem* ui = engine->FindSystem<zq::UiSystem>();
    return ui && ui->IsPointerOverInterface(touches.front());
}

}  // namespace game
