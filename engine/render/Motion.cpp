/*
 * Reads motions and props from JSON and works out the pose a motion gives at a moment.
 * ParseMotions and ParseProps report problems through the caller's fail callback, with the path of
 * the value at fault. EvaluateMotion depends only on the motion, the time and the state's length;
 * it keeps nothing between calls, so times may be asked for in any order.
 */
#include "engine/render/Motion.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/NameList.h"
#include "engine/scene/AssetFile.h"

namespace zq {

namespace {

constexpr float kPi = 3.14159265358979f;

// The order must match the Motion enum: MotionName indexes this list by the enum's value, and
// MotionFromName casts the index back.
constexpr std::array<std::string_view, 13> kMotionNames{"lunge",   "snap",   "hop",    "shake",      "spin",
                                                        "tipOver", "squash", "flyOff", "breakApart", "sail",
                                                        "stall",   "drop",   "swing"};
// The position is the bit of the Prop: skates is 1, gasMask 2, lantern 4, gun 8, stick 16.
// Reordering changes which prop a name selects.
constexpr std::array<std::string_view, 5> kPropNames{"skates", "gasMask", "lantern", "gun", "stick"};

float Ease(float t) {
    // The clamp lets callers pass values outside 0 to 1: early ones give 0, late ones hold at 1.
    // The curve starts and ends with no speed; 0.25 gives about 0.16.
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Up over the first quarter, held, and back over the last third: a move out and home again.
float OutAndBack(float u, float d) {
    if (d <= 0) d = 1;
    // With d = 2 the move is fully out at 0.5 s, starts home at 1.34 s and is back at 2 s.
    const float k = u / d;
    if (k < 0.25f) return Ease(k / 0.25f);
    if (k < 0.67f) return 1;
    return 1 - Ease((k - 0.67f) / 0.33f);
}

}  // namespace

std::string_view MotionName(Motion motion) { return kMotionNames[static_cast<size_t>(motion)]; }

std::optional<Motion> MotionFromName(std::string_view name) {
    for (size_t i = 0; i < kMotionNames.size(); ++i)
        if (kMotionNames[i] == name) return static_cast<Motion>(i);
    return std::nullopt;
}

std::string MotionNames() { return JoinNames(kMotionNames); }

std::optional<Prop> PropFromName(std::string_view name) {
    for (size_t i = 0; i < kPropNames.size(); ++i)
        if (kPropNames[i] == name) return static_cast<Prop>(1u << i);
    return std::nullopt;
}

std::string PropNames() { return JoinNames(kPropNames); }

namespace {

bool ReadNumber(const Json& j, const std::string& p, float& out, const MotionFail& fail) {
    if (!j.is_number()) return fail(p, "expected a number, got " + JsonKind(j)), false;
    out = j.get<float>();
    // Checked after narrowing to float, so a number too large for one, such as 1e40, is refused as
    // well.
    if (!std::isfinite(out)) return fail(p, "expected a finite number"), false;
    return true;
}

void ParseOne(const Json& j, const std::string& p, std::vector<StateMotion>& out, const MotionFail& fail) {
    StateMotion m;
    // Shared by the short form, a bare name, and the object form; on success it sets the kind of
    // m.
    const auto kind = [&](const Json& name, const std::string& np) {
        if (!name.is_string()) return fail(np, "expected a motion's name, got " + JsonKind(name)), false;
        const auto k = MotionFromName(name.get<std::string>());
        if (!k)
            return fail(np, "unknown motion \"" + name.get<std::string>() + "\" (known: " + MotionNames() + ")"), false;
        m.kind = *k;
        return true;
    };
    if (j.is_string()) {
        if (kind(j, p)) out.push_back(m);
        return;
    }
    if (!j.is_object()) return fail(p, "expected a motion: a name or {\"name\": ...}, got " + JsonKind(j));
    if (!j.contains("name")) return fail(p, "a motion needs a \"name\" (" + MotionNames() + ")");
    bool ok = true;
    // Errors do not stop the loop, so one pass reports all bad keys of a motion. Each reader is
    // called before "&& ok", since the other order would skip it after the first error. Keys
    // beginning with // are passed over as notes; other unknown keys are refused.
    for (auto& [key, value] : j.items()) {
        const std::string kp = p + "/" + PointerToken(key);
        if (key == "name") ok = kind(value, kp) && ok;
        else if (key == "on") {
            if (!value.is_string() || value.get<std::string>().empty())
                fail(kp, "expected a path such as \"../Lever\" or \"^Bike\""), ok = false;
            else m.on = value.get<std::string>();
        } else if (key == "from") ok = ReadNumber(value, kp, m.from, fail) && ok;
        else if (key == "to") ok = ReadNumber(value, kp, m.to, fail) && ok;
        else if (key == "reach") ok = ReadNumber(value, kp, m.reach, fail) && ok;
        else if (key == "angle") ok = ReadNumber(value, kp, m.angle, fail) && ok;
        else if (key == "size") ok = ReadNumber(value, kp, m.size, fail) && ok;
        else if (key == "shift" || key == "pivot") {
            if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
                fail(kp, "expected [x, y] in world units"), ok = false;
            else (key == "shift" ? m.shift : m.pivot) = {value[0].get<float>(), value[1].get<float>()};
        } else if (key.rfind("//", 0) != 0) fail(kp, "unknown key \"" + key + "\" of a motion"), ok = false;
    }
    // A negative end means the end of the state, so it is not compared. An end equal to the start
    // is refused too.
    if (ok && m.to >= 0 && m.to <= m.from) fail(p + "/to", "a motion must end after it starts"), ok = false;
    // A motion with any error is left out whole.
    if (ok) out.push_back(std::move(m));
}

}  // namespace

void ParseMotions(const Json& value, const std::string& path, std::vector<StateMotion>& out, const MotionFail& fail) {
    if (!value.is_array()) return ParseOne(value, path, out, fail);
    // The index is added to the path only for a list; a single motion is reported under the path
    // itself.
    for (size_t i = 0; i < value.size(); ++i) ParseOne(value[i], path + "/" + std::to_string(i), out, fail);
}

void ParseProps(const Json& value, const std::string& path, PropSet& out, const MotionFail& fail) {
    if (!value.is_array()) return fail(path, "expected a list of props (" + PropNames() + "), got " + JsonKind(value));
    for (size_t i = 0; i < value.size(); ++i) {
        const std::string p = path + "/" + std::to_string(i);
        // A value that is not a string is reported like an unknown name. Good props beside a bad
        // one are still added, and a repeated one changes nothing.
        const auto prop = value[i].is_string() ? PropFromName(value[i].get<std::string>()) : std::nullopt;
        if (!prop) fail(p, "unknown prop (known: " + PropNames() + ")");
        else out |= static_cast<PropSet>(*prop);
    }
}

MotionPose EvaluateMotion(const StateMotion& m, float time, float stateLength) {
    MotionPose p;
    if (time < m.from) return p;
    p.active = true;
    const float end = m.to >= 0 ? m.to : stateLength;
    const float d = end > m.from ? end - m.from : 1.0f;  // how long it plays; a state without end: a second
    // With an end, time stops there and the last pose is held: from 0.2 to 1.2, u stays at 1
    // afterwards. Without one, u keeps growing while d is 1.
    const float u = end > m.from ? std::min(time, end) - m.from : time - m.from;
    const float h = m.size > 0 ? m.size : 1.5f;
    // Zero means "the usual amount" for reach and angle, so writing 0 does not switch a movement
    // off.
    const auto reach = [&](float usual) { return m.reach != 0 ? m.reach : usual; };
    const auto angle = [&](float usual) { return m.angle != 0 ? m.angle : usual; };
    switch (m.kind) {
        case Motion::Lunge: {
            const float k = OutAndBack(u, d);
            p.shift = {reach(0.7f) * k, 0.08f * h * k};
            p.turn = -angle(12) * k;
            break;
        }
        case Motion::Snap: {
            // Two bites a second, each a quick dart and a slower pull back.
            const float ph = std::fmod(u * 2, 1.0f);
            // The dart takes 0.15 s and the pull back 0.35 s. k is 1 where they meet and 0 at both
            // ends, so bites join without a jump.
            const float k = ph < 0.3f ? Ease(ph / 0.3f) : 1 - Ease((ph - 0.3f) / 0.7f);
            p.shift = {reach(0.35f) * k, -0.04f * h * k};
            p.turn = -angle(10) * k;
            p.scale = {1 + 0.06f * k, 1 - 0.04f * k};
            break;
        }
        case Motion::Hop:
            // One hop lasts 0.4 s. The stretch runs through a whole wave in that time: taller on
            // the way up, shorter on the way down.
            p.shift = {0, reach(0.3f * h) * std::fabs(std::sin(u * kPi * 2.5f))};
            p.scale = {1, 1 + 0.05f * std::sin(u * kPi * 5)};
            break;
        case Motion::Shake:
            // Shift and turn run at different rates so that they do not swing in step.
            p.shift = {reach(0.05f * h) * std::sin(u * 60), 0};
            p.turn = angle(3) * std::sin(u * 47);
            break;
        case Motion::Spin:
            p.pivot = {0, h * 0.5f};
            // The angle here is per second, one full turn by default, whereas FlyOff spreads its
            // angle over the whole motion.
            p.turn = -angle(360) * u;
            break;
        case Motion::TipOver: {
            // The fall takes at most 0.45 s, and the tipped pose is held for the rest. It slides
            // sideways only if a reach is given.
            const float k = Ease(u / std::min(d, 0.45f));
            p.turn = -angle(90) * k;
            p.shift = {reach(0) * k, 0};
            break;
        }
        case Motion::Squash: {
            const float k = std::fabs(std::sin(u * kPi * 2));
            p.scale = {1 + 0.3f * k, 1 - 0.35f * k};
            break;
        }
        case Motion::FlyOff: {
            const float k = u / d;
            p.pivot = {0, h * 0.5f};
            // The climb slows down and reaches 1.5 times h at k = 1.
            p.shift = {reach(4) * k, 3 * h * k * (2 - k) * 0.5f};
            p.turn = -angle(540) * k;
            const float s = 1 - 0.5f * Ease(k);
            p.scale = {s, s};
            // Fully visible up to k = 0.6, because Ease clamps the negative value; half faded at
            // 0.8 and gone at 1.
            p.alpha = 1 - Ease((k - 0.6f) / 0.4f);
            break;
        }
        case Motion::BreakApart: {
            const float k = Ease(u / std::min(d, 0.6f));
            p.spread = reach(1.2f) * k;
            p.pieceTurn = angle(70) * k;
            p.shift = {0, -0.15f * h * k};
            break;
        }
        case Motion::Sail:
            p.shift = {reach(4) * (u / d), 0.04f * h * std::sin(u * 3)};
            p.turn = angle(2) * std::sin(u * 2.3f);
            break;
        case Motion::Stall: {
            const float k = Ease(u / d);
            // The sputter weakens from full strength to 0.4 of it as the motion runs out.
            const float sputter = (1 - 0.6f * k) * std::sin(u * 45);
            p.shift = {-reach(3) * k, 0.04f * h * sputter};
            p.turn = angle(6) * sputter * 0.5f + 4 * k;
            break;
        }
        case Motion::Swing: {
            const float k = Ease(u / std::min(d, 0.5f));
            // Here the reach is the share of the width taken away: 0.6 leaves 0.4. The clamp keeps
            // the width from reaching zero or turning negative, which would mirror the picture.
            p.scale = {1 - std::clamp(reach(0.6f), 0.0f, 0.95f) * k, 1};
            break;
        }
        case Motion::Drop: {
            const float fall = std::min(d, 0.45f);
            const float k = u / fall;
            float y = 0;
            // Starts at the full reach above the resting place; halfway through the fall, 4.5 of 6
            // units are left. After landing there is one small bounce of 0.25 s, since the damping
            // reaches zero before the sine turns positive again.
            if (k < 1) y = reach(6) * (1 - k * k);  // falling, faster and faster
            else y = 0.12f * h * std::max(0.0f, std::sin((u - fall) * kPi * 4)) * std::max(0.0f, 1 - (u - fall) * 2);
            p.shift = {0, y};
            break;
        }
    }
    // The motion's own shift and pivot are added in full from its first moment, not eased in.
    p.shift = p.shift + m.shift;
    p.pivot = p.pivot + m.pivot;
    return p;
}

}  // namespace zq
