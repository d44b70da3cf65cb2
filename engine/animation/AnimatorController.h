#pragma once
// The parsed form of an animator file (the format is described in Animator.h). One controller is
// shared by every animator that names the file; nothing in it changes after parsing, and every
// name in it has been resolved to an index, so the running animator never looks a name up.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/animation/DataCache.h"
#include "engine/animation/StateBehaviour.h"
#include "engine/render/Motion.h"
#include "engine/render/Pose.h"
#include "engine/scene/Registry.h"

namespace zq {

enum class AnimatorParameterKind : uint8_t { Trigger, Bool, Float };
const char* ParameterKindName(AnimatorParameterKind kind);  // "trigger", "boolean", "float"

struct AnimatorParameter {
    std::string name;
    AnimatorParameterKind kind = AnimatorParameterKind::Trigger;
    float defaultValue = 0;  // booleans and triggers: 0 or 1
};

struct AnimatorEventDesc {
    float time = 0;    // seconds of state time
    std::string call;  // the method name receivers register with b.Method(...)
};

struct StateBehaviourDesc {
    const StateBehaviourType* type = nullptr;
    Json fields = Json::object();
    std::string path;  // JSON pointer, for messages
    std::string file;  // the file it was written in (an extended set-up's base, or the file itself)
};

struct AnimatorStateDesc {
    std::string name;
    float length = 0;  // seconds at speed 1
    bool loop = false;
    int next = -1;  // state entered when a one-shot state ends; -1 holds the last frame
    float speed = 1;
    int speedParameter = -1;    // float parameter multiplying the speed, or -1
    bool playsThrough = false;  // a one-shot that "*" transitions on booleans alone do not cut short
    std::vector<StateBehaviourDesc> behaviours;
    std::vector<AnimatorEventDesc> events;  // sorted by time
    std::vector<uint32_t> transitions;      // the transitions that may leave this state, in file order
    std::vector<StateMotion> motions;       // how the actor moves as a whole while it plays (Motion.h)
    PropSet props = 0;                      // what its figure holds or wears meanwhile
    std::optional<Pose> pose;               // a person's pose, where the state's name does not tell it
    std::vector<uint32_t> own;              // those of them written for this state (not "*"), in file order
};

struct AnimatorTransitionDesc {
    bool fromAny = false;
    int to = -1;
    int trigger = -1;                        // trigger parameter, or -1
    std::vector<std::pair<int, bool>> when;  // boolean parameter and the value it must have
    std::string path;
};

class AnimatorController {
public:
    const std::string& File() const { return m_File; }
    const std::vector<AnimatorParameter>& Parameters() const { return m_Parameters; }
    const std::vector<AnimatorStateDesc>& States() const { return m_States; }
    const std::vector<AnimatorTransitionDesc>& Transitions() const { return m_Transitions; }
    int Entry() const { return m_Entry; }  // the state an animator starts in
    // The "*" transitions whose trigger or "when" tests the parameter, in file order.
    const std::vector<uint32_t>& AnyStateTransitionsOn(int parameter) const { return m_AnyByParameter[parameter]; }
    int FindParameter(std::string_view name) const;
    int FindState(std::string_view name) const;

    // `reader` reads the bases of an extended set-up ("base": "Animators/Zavo"); without one a
    // file that names a base is refused.
    static std::unique_ptr<AnimatorController> Parse(const Json& json, const std::string& file,
                                                     std::vector<AssetError>& errors,
                                                     const AssetReader* reader = nullptr);
    // The same for a file kept for the session (DataCache), which may be another's base too: what
    // reading it notes is shared with the files that extend it, and theirs with it.
    static std::unique_ptr<AnimatorController> Parse(const BaseFile& self, const std::string& file,
                                                     std::vector<AssetError>& errors, const AssetReader* reader);

private:
    friend struct ControllerBuilder;
    static std::unique_ptr<AnimatorController> Build(const Json& json, const BaseFile* self, const std::string& file,
                                                     std::vector<AssetError>& errors, const AssetReader* reader);

    std::string m_File;
    int m_Entry = 0;
    std::vector<AnimatorParameter> m_Parameters;
    std::vector<AnimatorStateDesc> m_States;
    std::vector<AnimatorTransitionDesc> m_Transitions;
    std::vector<std::vector<uint32_t>> m_AnyByParameter;  // per parameter
    std::map<std::string, int, std::less<>> m_ParameterIndex;
    std::map<std::string, int, std::less<>> m_StateIndex;
};

// Binds the fields of a state behaviour described in a controller; errors go to `errors` when given.
bool BindStateBehaviour(StateBehaviour& b, const StateBehaviourDesc& desc, const std::string& file,
                        std::vector<AssetError>* errors);

}  // namespace zq
