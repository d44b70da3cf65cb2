#include "engine/animation/Animator.h"

#include <algorithm>

#include "engine/animation/AnimationSystem.h"
#include "engine/log/Log.h"
#include "engine/log/Trace.h"
#include "engine/scene/SceneObject.h"

namespace zq {

ZQ_REGISTER_BEHAVIOUR(Animator);

namespace {

// State time is summed frame by frame in floats; a state of 1 s at 60 frames a second must end on
// its 60th frame, not its 61st, so ends and event times are met this much early.
constexpr float kTimeSlack = 1e-5f;
// Wraps of looping states and ends of one-shot states in one frame; only a frame far longer than
// the states it crosses reaches it (the time beyond is dropped rather than the frame hanging).
constexpr int kMaxHopsPerFrame = 64;

// Clears a flag on scope exit, however Advance returns.
struct Flag {
    bool& f;
    // Clears to false instead of restoring the old value, so two of these must not nest on one
    // flag. Advance and SetController both test m_Advancing first for that reason.
    explicit Flag(bool& flag) : f(flag) { f = true; }
    ~Flag() { f = false; }
};

}  // namespace

Animator::Animator() = default;
Animator::~Animator() = default;

// ---- loading -------------------------------------------------------------------------------------

void Animator::OnCreate() {
    // From here on SetController loads at once; before this it only stores the path, which the
    // Load below picks up.
    m_HasCreated = true;
    AnimationSystem::Get().Add(*this);
    Load();
}

void Animator::OnStart() {
    // Load accepts an empty path silently, since code may still set one after creation. By the
    // start it is reported.
    if (m_Controller.empty()) {
        Log::Error("the animator on " + Object().Path() + " has no controller (field m_Controller)");
        return;
    }
    if (!m_Data) return;
    // An event nobody on the object receives is a data mistake the player would only see as a
    // step that never happens; say so once, while the level is being built.
    for (auto& state : m_Data->States())
        for (auto& ev : state.events) {
            bool received = false;
            for (size_t i = 0; i < Object().BehaviourCount() && !received; ++i) {
                const TypeInfo* t = Object().BehaviourAt(i)->Type();
                // The same lookup as in Deliver, but without the enabled test: a receiver that is
                // disabled at the start still counts.
                received = t && t->methods.find(ev.call) != t->methods.end();
            }
            if (!received)
                Log::Error("animator on " + Object().Path() + ": no behaviour on the object receives the event \"" +
                           ev.call + "\" of state \"" + state.name + "\" (" + m_Data->File() + ")");
        }
}

void Animator::OnDestroy() {
    // Looks the engine and system up without creating them, unlike AnimationSystem::Get, because
    // either may already be gone during teardown.
    if (Engine* e = Engine::CurrentOrNull())
        if (auto* sys = e->FindSystem<AnimationSystem>()) sys->Remove(*this);
}

void Animator::SetController(std::string resourcePath) {
    if (m_Advancing) {
        Log::Error("animator on " + Object().Path() +
                   ": the controller cannot change while its own state behaviours or events run");
        return;
    }
    m_Controller = std::move(resourcePath);
    if (m_HasCreated && IsAlive()) Load();
}

void Animator::Unload() {
    m_Data = nullptr;
    for (int& r : m_Recent) r = -1;
    m_Values.clear();
    m_StateBehaviours.clear();
    m_StateFirst.clear();
    m_State = -1;
    m_Time = 0;
    m_NextEvent = 0;
    m_RecheckAll = false;
    m_ChangedParameters.clear();
}

void Animator::Load() {
    Unload();
    if (m_Controller.empty()) return;
    const auto& result = AnimationSystem::Get().Controllers().Load(m_Controller);
    if (!result) {
        Log::Error("the animator on " + Object().Path() + " does nothing: its controller \"" + m_Controller +
                   "\" does not load:\n" + result.ErrorText());
        return;
    }
    const AnimatorController& data = *result.value;
    m_Values.reserve(data.Parameters().size());
    m_ChangedParameters.reserve(data.Parameters().size());
    for (auto& p : data.Parameters())
        m_Values.push_back(p.kind == AnimatorParameterKind::Trigger ? 0.f : p.defaultValue);
    m_StateFirst.reserve(data.States().size() + 1);
    for (auto& state : data.States()) {
        m_StateFirst.push_back(static_cast<uint32_t>(m_StateBehaviours.size()));
        for (auto& desc : state.behaviours) {
            auto b = desc.type->create();
            b->m_Type = desc.type;
            BindStateBehaviour(*b, desc, data.File(), nullptr);  // validated when the file was parsed
            m_StateBehaviours.push_back(std::move(b));
        }
    }
    m_StateFirst.push_back(static_cast<uint32_t>(m_StateBehaviours.size()));
    m_Data = &data;
    Flag advancing(m_Advancing);
    EnterState(data.Entry());
}

// ---- parameters ----------------------------------------------------------------------------------

void Animator::Report(std::string_view name, std::string message) const {
    // One entry per name, whatever the problem: a name logged as unknown is not logged again for a
    // wrong kind.
    for (auto& r : m_Reported)
        if (r == name) return;
    m_Reported.emplace_back(name);
    Log::Error("animator on " + Object().Path() + " (" + m_Controller + "): " + message);
}

int Animator::Lookup(std::string_view name, AnimatorParameterKind kind) const {
    if (!m_Data) return -1;
    // Scripts name the same few parameters every frame; names are unique in a controller, so a
    // recent answer whose parameter has this name is the one the index would give.
    const auto& parameters = m_Data->Parameters();
    for (const int recent : m_Recent)
        if (recent >= 0 && parameters[recent].kind == kind && parameters[recent].name == name) return recent;
    const int index = m_Data->FindParameter(name);
    if (index < 0) {
        Report(name, std::string("no ") + ParameterKindName(kind) + " \"" + std::string(name) + "\"");
        return -1;
    }
    const AnimatorParameterKind actual = m_Data->Parameters()[index].kind;
    if (actual != kind) {
        Report(name, "\"" + std::string(name) + "\" is a " + ParameterKindName(actual) + ", not a " +
                         ParameterKindName(kind));
        return -1;
    }
    m_Recent[m_NextRecent++ % kRecent] = index;
    return index;
}

void Animator::SetTrigger(std::string_view name) {
    if (!m_Data || !IsActiveAndEnabled()) return;
    const int i = Lookup(name, AnimatorParameterKind::Trigger);
    if (i < 0) return;
    m_Values[i] = 1;
    Changed(i);
    Trace::Emit("trigger", {{"object", Object().Name()}, {"name", std::string(name)}});
}

void Animator::ResetTrigger(std::string_view name) {
    const int i = Lookup(name, AnimatorParameterKind::Trigger);
    if (i >= 0) m_Values[i] = 0;  // can only stop a transition from holding: nothing to look at again
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const int i = Lookup(name, AnimatorParameterKind::Trigger);
    return i >= 0 && m_Values[i] != 0;
}

void Animator::SetBool(std::string_view name, bool value) {
    const int i = Lookup(name, AnimatorParameterKind::Bool);
    if (i < 0 || (m_Values[i] != 0) == value) return;
    m_Values[i] = value ? 1.f : 0.f;
    Changed(i);
    Trace::Emit("bool", {{"object", Object().Name()}, {"name", std::string(name)}, {"value", value}});
}

bool Animator::GetBool(std::string_view name) const {
    const int i = Lookup(name, AnimatorParameterKind::Bool);
    return i >= 0 && m_Values[i] != 0;
}

void Animator::SetFloat(std::string_view name, float value) {
    const int i = Lookup(name, AnimatorParameterKind::Float);
    if (i >= 0) m_Values[i] = value;
}

float Animator::GetFloat(std::string_view name) const {
    const int i = Lookup(name, AnimatorParameterKind::Float);
    return i >= 0 ? m_Values[i] : 0.f;
}

bool Animator::HasParameter(std::string_view name) const { return m_Data && m_Data->FindParameter(name) >= 0; }

std::string_view Animator::CurrentStateName() const {
    return m_Data && m_State >= 0 ? std::string_view(m_Data->States()[m_State].name) : std::string_view();
}

// ---- running -------------------------------------------------------------------------------------

float Animator::StateSpeed() const {
    const AnimatorStateDesc& s = m_Data->States()[m_State];
    float speed = s.speed;
    if (s.speedParameter >= 0) speed *= m_Values[s.speedParameter];
    // Time never runs backwards: speed 2 with a parameter of -1 gives 0, which Advance treats as
    // standing still.
    return std::max(speed, 0.f);
}

void Animator::Changed(int parameter) {
    if (m_RecheckAll) return;
    if (m_ChangedParameters.size() == m_ChangedParameters.capacity()) {
        m_RecheckAll = true;  // more changes than parameters (some twice): look at everything
        return;
    }
    m_ChangedParameters.push_back(static_cast<uint32_t>(parameter));
}

// The first of `candidates` (in file order) that holds, if it comes before `best` (-1: none yet).
int Animator::FirstThatHolds(const std::vector<uint32_t>& candidates, int best) const {
    const auto& all = m_Data->Transitions();
    const AnimatorStateDesc& state = m_Data->States()[m_State];
    const bool playingThrough = state.playsThrough && m_Time < state.length;
    for (uint32_t ti : candidates) {
        if (best >= 0 && ti >= static_cast<uint32_t>(best)) break;
        const AnimatorTransitionDesc& t = all[ti];
        if (t.fromAny && t.to == m_State && t.trigger < 0) continue;
        if (t.fromAny && t.trigger < 0 && playingThrough) continue;
        if (t.trigger >= 0 && m_Values[t.trigger] == 0) continue;
        bool holds = true;
        for (auto& [param, want] : t.when)
            if ((m_Values[param] != 0) != want) {
                holds = false;
                break;
            }
        if (holds) return static_cast<int>(ti);
    }
    return best;
}

int Animator::PickTransition() {
    if (!m_RecheckAll && m_ChangedParameters.empty()) return -1;  // nothing it depends on changed
    const AnimatorStateDesc& state = m_Data->States()[m_State];
    int best = -1;
    if (m_RecheckAll) {
        best = FirstThatHolds(state.transitions, -1);
    } else {
        best = FirstThatHolds(state.own, -1);
        for (uint32_t p : m_ChangedParameters)
            best = FirstThatHolds(m_Data->AnyStateTransitionsOn(static_cast<int>(p)), best);
    }
    m_RecheckAll = false;
    m_ChangedParameters.clear();
    return best;
}

bool Animator::EnterState(int state) {
    m_State = state;
    m_Time = 0;
    m_NextEvent = 0;
    m_RecheckAll = true;
    Trace::Emit("state", {{"object", Object().Name()}, {"name", m_Data->States()[state].name}});
    for (uint32_t i = m_StateFirst[state]; i < m_StateFirst[state + 1]; ++i) {
        m_StateBehaviours[i]->OnStateEnter(*this);
        if (!IsAlive()) return false;
    }
    return StillRunning();
}

bool Animator::ChangeState(int to) {
    // m_State stays on the old state until EnterState, so OnStateExit still sees the state being
    // left.
    const int from = m_State;
    for (uint32_t i = m_StateFirst[from]; i < m_StateFirst[from + 1]; ++i) {
        m_StateBehaviours[i]->OnStateExit(*this);
        if (!IsAlive()) return false;
    }
    return EnterState(to);
}

bool Animator::Deliver(const std::string& call) {
    SceneObject& obj = Object();
    // By index: a receiver may add behaviours to the object while it runs.
    for (size_t i = 0; i < obj.BehaviourCount(); ++i) {
        Behaviour* b = obj.BehaviourAt(i);
        if (!b->IsActiveAndEnabled()) continue;
        const TypeInfo* type = b->Type();
        if (!type) continue;
        auto it = type->methods.find(call);
        if (it == type->methods.end()) continue;
        it->second(*b);
        // Disabling the animator does not cut delivery short: the remaining receivers still get
        // this event, and the result then ends the pass.
        if (!IsAlive()) return false;
    }
    return StillRunning();
}

bool Animator::FireEvents(float upTo) {
    const auto& events = m_Data->States()[m_State].events;
    const int state = m_State;
    // Stops at the first event not yet due, so events must be in time order. With the slack, one
    // at 0.3 is due from about 0.29999.
    while (m_NextEvent < events.size() && events[m_NextEvent].time <= upTo + kTimeSlack) {
        // The position moves on before delivery, so if a receiver disables the animator, the event
        // is not sent again when it resumes.
        const AnimatorEventDesc& ev = events[m_NextEvent++];
        if (!Deliver(ev.call)) return false;
        if (m_State != state) return true;  // cannot happen today: receivers only set parameters
    }
    return true;
}

void Animator::Advance(float dt) {
    if (dt <= 0 || !m_Data || m_Advancing || !IsActiveAndEnabled()) return;
    Flag advancing(m_Advancing);

    // 1. The parameters decide, before time moves: a trigger set this frame shows this frame.
    if (const int t = PickTransition(); t >= 0) {
        const AnimatorTransitionDesc& tr = m_Data->Transitions()[t];
        if (tr.trigger >= 0) m_Values[tr.trigger] = 0;
        m_RecheckAll = true;  // whatever the state's exit and entry do, the next frame looks again
        if (!ChangeState(tr.to)) return;
    }

    // 2. Time, in game seconds left of this frame; each hop crosses one state end or wrap.
    float remaining = dt;
    for (int hop = 0; hop < kMaxHopsPerFrame; ++hop) {
        const AnimatorStateDesc& s = m_Data->States()[m_State];
        const float speed = StateSpeed();
        const bool holding = !s.loop && s.next < 0 && m_Time >= s.length;
        if (speed <= 0 || holding) {
            FireEvents(m_Time);
            return;
        }
        const float toEnd = (s.length - m_Time) / speed;
        if (remaining < toEnd - kTimeSlack) {
            m_Time += remaining * speed;
            FireEvents(m_Time);
            return;
        }
        remaining = std::max(remaining - toEnd, 0.f);
        m_Time = s.length;
        if (s.playsThrough) m_RecheckAll = true;  // the "*" transitions on booleans may take it now
        if (!FireEvents(s.length)) return;
        if (s.loop) {
            m_Time = 0;
            m_NextEvent = 0;
        } else if (s.next >= 0) {
            if (!ChangeState(s.next)) return;
        } else {
            return;  // holds its last frame
        }
        if (remaining <= 0) {
            FireEvents(0);  // events at the very start of the new visit
            return;
        }
    }
}

// ---- asset checks --------------------------------------------------------------------------------

std::vector<AssetError> ValidateController(std::string_view resourcePath) {
    return AnimationSystem::Get().Controllers().Load(resourcePath).errors;
}

std::vector<AnimatorParameter> ControllerParameters(std::string_view resourcePath) {
    const auto& result = AnimationSystem::Get().Controllers().Load(resourcePath);
    // An empty result does not by itself mean failure: a file that loads but declares no
    // parameters gives the same.
    return result ? result.value->Parameters() : std::vector<AnimatorParameter>{};
}

}  // namespace zq
