#pragma once
// The animator: a state machine built from data that plays an actor's animations, driven by named
// triggers, booleans and floats, calling state behaviours when states are entered and left and
// delivering animation events to the behaviours on its own object.
//
// The file, assets/Animators/<Name>.json (resource path "Animators/<Name>"):
//
//   {
//     "parameters": {
//       "triggers": ["Rescue", "Tease", "Idle"],
//       "booleans": { "Walk": false },            // name: starting value
//       "floats":   { "Speed": 1 }
//     },
//     "entry": "Idle",                            // where an animator starts; default the first state
//     "states": [
//       { "name": "Idle",   "length": 1.0, "loop": true },
//       { "name": "Walk",   "length": 0.6, "loop": true,
//         "events": [ { "time": 0.3, "call": "step" } ] },
//       { "name": "Rescue", "length": 1.5, "next": "Idle",
//         "speedParameter": "Speed",              // state time runs at speed × Speed
//         "behaviours": [ { "type": "CharacterAnimationState" } ],
//         "events": [ { "time": 0.8, "call": "catch" } ] }
//     ],
//     "transitions": [                            // checked in this order; the first that holds wins
//       { "from": "*", "to": "Rescue", "trigger": "Rescue" },
//       { "from": ["Idle"], "to": "Walk", "when": { "Walk": true } },
//       { "from": "Walk", "to": "Idle", "when": { "Walk": false } }
//     ]
//   }
//
// States: "name" and "length" (seconds at speed 1) are required. "loop" (default false) repeats
// the state; a one-shot state that reaches its end moves to its "next" state, or, without one,
// holds its last frame until a transition takes it away. "speed" (default 1) and "speedParameter"
// (a float) scale how fast its time runs. "playsThrough" (default false) lets a one-shot state play
// to its end before a "*" transition on booleans alone may leave it: a throw made while running
// is seen whole, and the run takes over when it ends (triggers still cut it short). "behaviours" are state behaviours by registered type
// name with optional fields (StateBehaviour.h). "events" call a named operation at a time of the
// state: every enabled behaviour on the animator's own object whose type registered a method of
// that name (b.Method("catch", ...)) is called, in the object's behaviour order.
//
// Transitions: "from" is a state, a list of states, or "*" for any state; "to" a state; the
// condition is a "trigger", a "when" of booleans and the values they must have, or both (all must
// hold). A "*" transition guarded by booleans alone never re-enters the state it leads to (it
// would fire every frame); one with a trigger does, and restarts that state. For the same reason
// a file may not lead a state to itself on booleans alone.
//
// Extending a shared set-up: a file that starts with "base": "Animators/Zavo" holds only what
// differs from that file (which may itself extend another). Parameters merge by name (the later
// file's kind and starting value hold); a state with the name of a base state replaces it whole,
// where it stood, with its behaviours and events; new states follow the base's. Transitions are the
// base's, in order, then the file's; one with the same "from" (as a set of states, or "*"),
// "trigger" and "when" as a base transition takes that transition's place (its "to" may differ).
// "entry" names the state an animator starts in (default: the first state; the last file that
// names one decides). A parameter declared again with another kind (a trigger "Smile" over a base's
// boolean "Smile") drops the earlier files' transitions that used it as the old kind.
// Errors name the file and JSON path where the faulty part is written, base or extension.
//
// Running, in the animate phase of every frame (game time; at time scale 0 nothing happens):
//   1. the first transition out of the current state whose condition holds is taken (one a frame);
//   2. the state's time advances by frame time × speed; events whose time has come are delivered;
//      a looping state wraps, a one-shot state that ends moves to its "next" (the time left over
//      runs on in the new state).
// Leaving a state calls OnStateExit of its behaviours exactly once per visit, whether it ended or
// was cut short, after the transition out of it has been decided; then the new state's
// OnStateEnter runs (while OnStateExit runs, CurrentStateName is still the state being left). An
// animator enters its first state (OnStateEnter, a "state" trace) when it is created. Destroying
// or disabling an animator leaves no state: no exit is reported.
//
// Triggers stay set until a transition consumes them (or ResetTrigger clears them): a trigger that
// the current state has no transition for waits, and fires as soon as a state that has one is
// reached. Triggers and booleans set during a frame take effect in that frame's animate phase.
//
// A disabled animator (SetEnabled(false), or its object hidden) does not advance and takes no
// triggers: SetTrigger is dropped, without a trace. Booleans and floats are still stored.
//
// A state may also say how the actor acts while it plays, for the painter: "motion" and "props"
// (engine/render/Motion.h), and "pose" (engine/render/Pose.h) for a person whose state's name does
// not tell the pose ("StallFail" of a rider who stays in her seat: "sit").
//
// Bad data never crashes: a file that does not load is reported (file and JSON pointer) once per
// animator in the log and the animator stays inert; an unknown parameter named at run time is
// logged once per animator and name. Trace ("object" is the name of the animator's object):
// "trigger" {object, name} for every trigger taken, "bool" {object, name, value} when a boolean
// changes, "state" {object, name} on entering a state.
//
// In steady state (time running, events delivered, booleans set to the value they already have)
// the animator allocates nothing.
//
// Step 1 looks at transitions only when something they depend on changed since it last found
// none: a state entered, a trigger set, a boolean written with a new value, or a state that plays
// through reaching its end. After a change of parameters alone it looks only at the current
// state's own transitions and the "*" transitions that test a changed parameter (the controller
// keeps those by parameter); every other transition failed before and still does. The first in
// file order that holds is the one a full scan would find.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/StateBehaviour.h"
#include "engine/scene/Behaviour.h"

namespace zq {

class Animator : public Behaviour {
public:
    Animator();
    ~Animator() override;

    // Interface animators run on unscaled time: they keep moving while the game's time stands.
    bool m_UnscaledTime = false;

    template <class B>
    static void Describe(B& b) {
        b.Field("m_Controller", &Animator::m_Controller);
        b.Field("m_UnscaledTime", &Animator::m_UnscaledTime);
    }

    // The controller file (resource path such as "Animators/Zavo"); set in the template, or here
    // for animators made in code. Changing it starts over in the new file's first state.
    void SetController(std::string resourcePath);
    const std::string& ControllerPath() const { return m_Controller; }
    const AnimatorController* Controller() const { return m_Data; }
    bool IsReady() const { return m_Data != nullptr; }

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // Empty while the animator is inert.
    std::string_view CurrentStateName() const;
    float CurrentStateTime() const { return m_Time; }  // seconds of state time since it was entered
    // The description of the state it is in (its motions and props); null while inert.
    const AnimatorStateDesc* CurrentState() const {
        return m_Data && m_State >= 0 ? &m_Data->States()[m_State] : nullptr;
    }

    // Visits every state behaviour of type T on any state of this animator.
    template <class T, class F>
    void ForEachStateBehaviour(F&& fn) {
        for (auto& b : m_StateBehaviours)
            if (auto* t = dynamic_cast<T*>(b.get())) fn(*t);
    }

    // One animate phase; called by the animation system.
    void Advance(float dt);

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    friend class AnimationSystem;

    void Load();
    void Unload();
    int Lookup(std::string_view name, AnimatorParameterKind kind) const;
    void Report(std::string_view name, std::string message) const;
    int PickTransition();
    int FirstThatHolds(const std::vector<uint32_t>& candidates, int best) const;
    void Changed(int parameter);
    bool ChangeState(int to);
    bool EnterState(int state);
    bool FireEvents(float upTo);
    bool Deliver(const std::string& call);
    float StateSpeed() const;
    bool StillRunning() const { return IsAlive() && IsActiveAndEnabled(); }

    std::string m_Controller;
    const AnimatorController* m_Data = nullptr;
    std::vector<float> m_Values;  // one per parameter; booleans and triggers are 0 or 1
    std::vector<std::unique_ptr<StateBehaviour>> m_StateBehaviours;  // grouped by state
    std::vector<uint32_t> m_StateFirst;                              // per state + 1: start of its group
    int m_State = -1;
    float m_Time = 0;
    uint32_t m_NextEvent = 0;  // first event of the current visit not yet delivered
    // What changed since step 1 last found no transition: everything (a state was entered), or
    // the parameters listed (as many as there are parameters at most; beyond, everything).
    bool m_RecheckAll = false;
    std::vector<uint32_t> m_ChangedParameters;
    bool m_HasCreated = false;  // OnCreate ran: a new controller loads at once
    bool m_Advancing = false;
    uint32_t m_SystemIndex = UINT32_MAX;
    mutable std::vector<std::string> m_Reported;  // unknown names already logged
    static constexpr size_t kRecent = 4;
    mutable int m_Recent[kRecent] = {-1, -1, -1, -1};  // parameters found lately, -1 for none
    mutable uint8_t m_NextRecent = 0;
};

// For asset checks: every problem of an animator file, named by file and JSON pointer (empty when
// the file is good). Uses the current engine's assets folder and cache.
std::vector<AssetError> ValidateController(std::string_view resourcePath);
// The parameters an animator file declares (empty when it does not load), so that a checker can
// verify that every trigger a script names exists.
std::vector<AnimatorParameter> ControllerParameters(std::string_view resourcePath);

}  // namespace zq
