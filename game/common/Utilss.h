#pragma once
// A toolbox of small self-contained functions: angles and vectors, ranges, clock-style time
// texts, colours, list helpers and random picks, UTF-16 bytes of text, a symmetric text cipher,
// the app's package version and two interface queries. Pure unless noted; the random helpers
// share two generators that belong to the main thread.
//
// Inputs outside a function's stated range give a defined, harmless answer rather than a crash
// (noted per function); the cipher functions answer "" to anything they cannot process.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace zq {
class Text;
}

namespace game {

class Utilss {
public:
    // ---- angles and vectors (degrees) ----
    // Into (0, 360] from above, [0, 360) from below; 360 stays 360.
    static float Get360Angle(float angle);
    // Index 0, 1, 2, 3, 4 → base, base + step, base − step, base + 2 steps, base − 2 steps.
    static float GetShiftedAngle(int wayIndex, float baseAngle, float betweenAngle);
    // A random point between the two radii (reads `rng`).
    static zq::Vec2 GetPointOnRing(float aMinRadius, float aMaxRadius);
    static zq::Vec3 ToXZ(zq::Vec2 aVec) { return {aVec.x, 0, aVec.y}; }
    static zq::Vec3 ToXZ(zq::Vec2 aVec, float aYValue) { return {aVec.x, aYValue, aVec.y}; }
    static float SinDeg(float deg) { return std::sin(deg * kDegToRad); }
    static float CosDeg(float deg) { return std::cos(deg * kDegToRad); }
    // 0 to 360: the unsigned angle a, or 360 − a when the z of the cross product p × q is above 0.
    static float AngleBetweenVectors(zq::Vec2 p, zq::Vec2 q);
    // The unsigned angle, 0 to 180.
    static float AngleBetweenVectorsNegative(zq::Vec2 p, zq::Vec2 q);
    // Rotated about the y axis by −angle degrees.
    static zq::Vec3 RotateVector(zq::Vec3 v, float angle);
    static bool isLeft(zq::Vec3 a, zq::Vec3 b, zq::Vec3 c);
    static zq::Vec2 PerpendicularClockwise(zq::Vec2 v) { return {-v.y, v.x}; }
    static zq::Vec2 PerpendicularCounterClockwise(zq::Vec2 v) { return {v.y, -v.x}; }
    static float CountLength(const std::vector<zq::Vec3>& positions);
    // Length of the cubic Bézier curve b[0..3]; 0 for fewer than four points.
    static float bezLength3(const std::vector<zq::Vec3>& b);
    // Keeps a position near the main camera: x within 5 of it, y at most 9 above it. Unchanged
    // when there is no main camera.
    static zq::Vec3 ClampCamera(zq::Vec3 pos);

    // ---- numbers and ranges ----
    static bool IsInRange(int value, int min, int max) { return min <= value && value <= max; }
    static bool IsInRange(float value, float min, float max) { return min <= value && value <= max; }
    static bool IsBetween(float value, float bound1, float bound2);
    static bool IsBetween(zq::Vec3 from, zq::Vec3 to, float v) { return v >= std::fabs(from.x - to.x); }
    static bool RoughlyEqual(float a, float b) { return std::fabs(a - b) <= 1e-5f; }
    static float GetBiger(float a, float b) { return a > b ? a : b; }
    static int GetBiger(int a, int b) { return a > b ? a : b; }
    static float GetMax(const std::vector<float>& list);  // 0 for an empty list
    static float GetMin(const std::vector<float>& list);  // 0 for an empty list
    // num1 / num2 × 100, truncated; 0 when num2 is 0 or the result is not a number.
    static int GetPercentageRemaining(float num1, float num2);
    static int GetTotalZero(int number);
    static int GetWorldByLevel(int level);
    static int GetMilestone(int level);
    // Two roots (+√d first), one root, or [90] when there is no real root.
    static std::vector<float> SolveQuadratic(float a, float b, float c);

    // ---- time texts (seconds, truncated; below zero counts as zero) ----
    static std::string GetTimeStringFromSecond(double time);   // 01:02:05
    static std::string GetTimeStringFromSecond2(double time);  // 02:05
    static std::string GetTimeStringFromSecond3(double time);  // 02':05"
    static std::string GetTextCoolDown(double secondTotal);    // 1D:01H:01M:01S
    static std::string GetTextCoolDown2(double secondTotal);   // 1:01:01:01

    // ---- colours ----
    static zq::Color GetColor(float r, float g, float b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }
    // "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or a basic colour name ("red", "teal", …);
    // transparent black for anything else.
    static zq::Color GetColor(std::string_view hex);

    // ---- lists and randomness ----
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        size_t n = list.size();
        while (n > 1) {
            const size_t k = zq::UniformInt(rng(), size_t{0}, n - 1);
            --n;
            std::swap(list[k], list[n]);
        }
    }
    // A copy without the element at `index`; an index outside the array gives a plain copy.
    template <class T>
    static std::vector<T> RemoveItemFromArray(const std::vector<T>& source, size_t index) {
        std::vector<T> out;
        out.reserve(source.size());
        for (size_t i = 0; i < source.size(); ++i)
            if (i != index) out.push_back(source[i]);
        return out;
    }
    template <class Map>
    class RandomValueSequence;
    // An endless sequence of values of `dict` picked at random; every enumeration copies the
    // values when it starts and draws with a generator of its own. An empty dictionary gives an
    // empty sequence. The dictionary must outlive the sequence.
    template <class Map>
    static RandomValueSequence<Map> RandomValues(const Map& dict) {
        return RandomValueSequence<Map>(dict);
    }
    // Characters from "0123456789ABCDEFGHIJKLMNOPQRSTabcdefghijklmnopqrst" (reads `random`).
    static std::string RandomString(int length);
    // The value among `values` whose name (ToString, found by argument-dependent look-up) matches
    // `value` ignoring case; empty when none does.
    template <class E>
    static std::optional<E> ParseEnum(std::string_view value, std::initializer_list<E> values) {
        for (E e : values)
            if (EqualsIgnoringCase(ToString(e), value)) return e;
        return std::nullopt;
    }

    // ---- text and bytes ----
    // Without the first and the last character; "" for texts shorter than two.
    static std::string TrimString(std::string_view s);
    // UTF-16 little-endian code units of the (UTF-8) text, two bytes each.
    static std::vector<uint8_t> GetBytes(std::string_view str);
    static std::string GetString(const std::vector<uint8_t>& bytes);
    // Two-key Triple DES (ECB, PKCS #7) keyed by the MD5 digest of `key`, as Base64; "" on error.
    static std::string EnCryptMD5(std::string_view strEnCrypt, std::string_view key);
    static std::string DeCryptMD5(std::string_view strDecypt, std::string_view key);
    // The "data" lists under "invitable_friends" and then "friends" of a friends response, joined;
    // empty for a response that is not such JSON.
    static std::vector<nlohmann::json> DeserializeJSONFriends(std::string_view response);

    // ---- platform and interface ----
    static int GetVersionCode();
    static std::string GetVersionName();
    // The width `message` takes laid out with the label's own settings.
    static float CalculateTextSize(std::string_view message, const zq::Text& chatText);
    // Whether the first touch of this frame landed on an interface element.
    static bool IsPointerOverSceneObject();

private:
    static constexpr float kDegToRad = 0.017453292f;
    static std::mt19937& rng();
    static std::mt19937& random();
    static bool EqualsIgnoringCase(std::string_view a, std::string_view b);
    static uint32_t FreshSeed();
};

template <class Map>
class Utilss::RandomValueSequence {
public:
    using value_type = typename Map::mapped_type;

    class iterator {
    public:
        using value_type = typename Map::mapped_type;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        const value_type& operator*() const { return m_State->values[m_State->current]; }
        const value_type* operator->() const { return &**this; }
        iterator& operator++() {
            m_State->Draw();
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(std::default_sentinel_t) const { return !m_State || m_State->values.empty(); }

    private:
        friend class RandomValueSequence;
        struct State {
            std::vector<value_type> values;
            std::mt19937 gen;
            size_t current = 0;
            void Draw() { current = zq::UniformInt(gen, size_t{0}, values.size() - 1); }
        };
        std::shared_ptr<State> m_State;
    };

    explicit RandomValueSequence(const Map& dict) : m_Dict(&dict) {}
    iterator begin() const {
        iterator it;
        it.m_State = std::make_shared<typename iterator::State>();
        for (auto& [k, v] : *m_Dict) it.m_State->values.push_back(v);
        it.m_State->gen.seed(FreshSeed());
        if (!it.m_State->values.empty()) it.m_State->Draw();
        return it;
    }
    std::default_sentinel_t end() const { return {}; }

private:
    const Map* m_Dict;
};

}  // namespace game
