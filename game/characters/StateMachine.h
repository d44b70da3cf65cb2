#pragma once
// A small state machine over an owner type. States hold no per-owner data, so one state object
// serves every owner; the machine only points at them and never owns them.
//
// Three slots run side by side on every Update: the global state (always), the current state, and
// an optional control state after it. ChangeState does not skip a change to the same state: the
// state's Exit and Enter both run, which is what restarting a walk relies on.

#include <string_view>

namespace game {

template <class T>
class State {
public:
    virtual ~State() = default;
    virtual void Enter(T& go) = 0;
    virtual void Execute(T& go) = 0;
    virtual void Exit(T& go) = 0;
    // For inspection only (an actor shows the name of its current state).
    virtual std::string_view Name() const { return "State"; }
};

template <class T>
class StateMachine {
public:
    explicit StateMachine(T& owner) : m_Owner(owner) {}

    void SetCurrentState(State<T>* s) { m_CurrentState = s; }
    void SetPreviousState(State<T>* s) { m_PreviousState = s; }
    void SetGlobalState(State<T>* s) { m_GlobalState = s; }
    void SetControlState(State<T>* s) { m_ControlState = s; }

    State<T>* CurrentState() const { return m_CurrentState; }
    State<T>* PreviousState() const { return m_PreviousState; }
    State<T>* GlobalState() const { return m_GlobalState; }
    State<T>* ControlState() const { return m_ControlState; }

    void Update() {
        if (m_GlobalState) m_GlobalState->Execute(m_Owner);
        if (m_CurrentState) m_CurrentState->Execute(m_Owner);
        if (m_ControlState) m_ControlState->Execute(m_Owner);
    }

    // The old state has exited before the new one becomes current; the new one's Enter already
    // sees itself as current. Both states must be set: owners seed the current state at creation.
    void ChangeState(State<T>* newState) {
        if (!m_CurrentState || !newState) return;
        m_PreviousState = m_CurrentState;
        m_CurrentState->Exit(m_Owner);
        m_CurrentState = newState;
        newState->Enter(m_Owner);
    }

    void RevertToPreviousState() { ChangeState(m_PreviousState); }

    bool isInState(const State<T>* st) const { return m_CurrentState == st; }

private:
    T& m_Owner;
    State<T>* m_CurrentState = nullptr;
    State<T>* m_PreviousState = nullptr;
    State<T>* m_GlobalState = nullptr;
    State<T>* m_ControlState = nullptr;
};

}  // namespace game
