#pragma once
// The pose a person figure takes for what its animator is doing. A figure's animator state names
// what the actor does ("WalkDog", "PhoneTalk", "Hide"); the painter turns that into limbs: the
// legs swing while walking, the body leans while running, tips over when falling, crouches when
// hiding, lies flat in the water.
//
// PoseForState reads the state's name by the words in it (first match wins, in the order of the
// table in Pose.cpp); a sprite description can name poses for its own states ("poses"), which
// come first. A state no word matches stands.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zq {

enum class Pose : uint8_t {
    Stand,   // upright, arms at the sides, breathing
    Walk,    // legs and arms swing
    Run,     // leans forward, long strides, bent arms
    Fall,    // tips over backwards and stays down
    Lie,     // flat on the back (asleep, knocked out)
    Crouch,  // knees bent, head low (hiding, sneaking)
    Swim,    // flat on the belly, arms stroking
    Sit,     // thighs level, hands on the knees
    Jump,    // knees up, arms up, off the ground
    Cheer,   // both arms up, a little bounce
    Sad,     // head and shoulders down
    Fear,    // arms up before the face, shaking
    Talk,    // one hand to the ear (phone) or gesturing
    Think,   // one hand at the chin
    Punch,   // the front arm strikes forward
    Throw,   // the front arm swings over the head
    Hold,    // both arms forward, holding something
    Climb,   // arms up, legs stepping in turn
    Fly,     // arms spread, legs trailing
};

std::string_view PoseName(Pose pose);
std::optional<Pose> PoseFromName(std::string_view name);
// Every pose name, for messages ("stand, walk, run, ...").
std::string PoseNames();

using PoseOverrides = std::vector<std::pair<std::string, Pose>>;

Pose PoseForState(std::string_view state, const PoseOverrides* overrides = nullptr);

}  // namespace zq
