#pragma once
// How an actor that is not a posed person acts: animals, vehicles and things have no limbs to
// pose, so the state they are in moves them as a whole. An animator state names its motions
// ("motion" in the animator file, see engine/animation/Animator.h) and the painter draws the
// actor moved by them for as long as the state plays, from the state's time:
//
//   "motion": "lunge"                                   the actor itself
//   "motion": { "name": "tipOver", "angle": 40, "on": "../Lever/Stick", "from": 0.3 }
//   "motion": [ { "name": "lunge" }, { "name": "drop", "on": "../GlassCage", "from": 1.0 } ]
//
// Keys of one motion (all but "name" optional):
//   name    lunge (darts forward and back), snap (quick jerks forward, jaws first), hop (bounces
//           up), shake (shudders on the spot), spin (turns round and round), tipOver (keels over
//           and stays down), squash (flattens and springs back), flyOff (rises away, turning,
//           shrinking), breakApart (its pieces burst apart and drop), sail (glides steadily
//           forwards), stall (sputters and drops back), drop (falls in from above and lands)
//   on      what moves, from the animator's object: ".." its parent, "^Name" its nearest
//           ancestor of that name (the bike a rider sits on), any other word the first
//           descendant of that name; joined by "/" ("../Lever/Stick"). Default: the actor.
//           Everything under the moved object moves with it, about the object's position.
//   from    seconds of state time before the motion starts (it is not drawn before); default 0
//   to      seconds of state time at which it ends; default the state's end. Motions that end
//           down (tipOver, flyOff, breakApart, sail, stall, drop) keep their last pose after
//           it, as does swing; the others come back to rest.
//   reach   how far it goes, in world units (a lunge's dart, a sail's way, a drop's fall, a
//           stall's drop back); 0: the kind's usual
//   angle   degrees (how far a tipOver keels over, forwards when positive; a spin's turns a
//           second); 0: the kind's usual
//   size    the actor's height in world units, which scales the bounces and is where a spin
//           turns about (half of it up); default 1.5
//   pivot   [x, y] world units from the moved object's position (x forwards) that it turns and
//           scales about, where the kind's usual one will not do (a lever's foot)
//   shift   [x, y] world units the moved thing stands off its place all through (x forwards),
//           for a state that carries on from where the one before it left off
//
// A state also names the props its figure holds or wears while it plays ("props": ["skates",
// "gun"]); a person figure draws them (engine/draw/PersonPainter.h).
//
// Nothing here touches the scene: it is the vocabulary, read from data, and its evaluation at a
// time, which tests can check without a window.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Registry.h"

namespace zq {

enum class Motion : uint8_t {
    Lunge,
    Snap,
    Hop,
    Shake,
    Spin,
    TipOver,
    Squash,
    FlyOff,
    BreakApart,
    Sail,
    Stall,
    Drop,
    Swing
};

std::string_view MotionName(Motion motion);
std::optional<Motion> MotionFromName(std::string_view name);
std::string MotionNames();  // "lunge, snap, ...", for messages

// Props a figure can show, as bits of a state's prop set.
enum class Prop : uint8_t { Skates = 1, GasMask = 2, Lantern = 4, Gun = 8, Stick = 16 };
using PropSet = uint8_t;
inline bool Has(PropSet set, Prop prop) { return (set & static_cast<PropSet>(prop)) != 0; }
std::optional<Prop> PropFromName(std::string_view name);
std::string PropNames();

struct StateMotion {
    Motion kind = Motion::Lunge;
    std::string on;  // path from the animator's object; empty: the actor
    float from = 0;
    float to = -1;    // < 0: the state's end
    float reach = 0;  // 0: the kind's usual
    float angle = 0;
    float size = 1.5f;
    Vec2 shift{};
    Vec2 pivot{};
    bool operator==(const StateMotion&) const = default;
};

// Where a motion puts what it moves, against its place: about the pivot (the moved object's
// position, moved by `pivot`), scaled, then turned, then shifted. x is forwards:
// the painter mirrors it for an actor that faces -x.
struct MotionPose {
    Vec2 shift{};    // world units
    float turn = 0;  // degrees counter-clockwise for an actor facing +x (a forward tip is negative)
    Vec2 scale{1, 1};
    Vec2 pivot{};         // world units from the object's position (x forwards) it turns about
    float spread = 0;     // pieces stand this share further from the pivot (breaking apart)
    float pieceTurn = 0;  // degrees each piece turns on its own, alternating in sign
    float alpha = 1;
    bool active = false;  // false: before the motion starts, nothing changes
};

// Reads a state's "motion" (a name, one motion or a list) and "props" (a list of prop names) at
// JSON pointer `path`; every fault goes to `fail` (pointer, message) and is left out.
using MotionFail = std::function<void(const std::string& path, std::string message)>;
void ParseMotions(const Json& value, const std::string& path, std::vector<StateMotion>& out, const MotionFail& fail);
void ParseProps(const Json& value, const std::string& path, PropSet& out, const MotionFail& fail);

// The pose of `motion` at `time` seconds of a state that lasts `stateLength` seconds (0 for a
// state that never ends by itself). Turning is counter-clockwise for an actor facing +x, so a
// forward tip is negative.
MotionPose EvaluateMotion(const StateMotion& motion, float time, float stateLength);

}  // namespace zq
