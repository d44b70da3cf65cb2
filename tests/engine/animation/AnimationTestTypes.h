#pragma once
// Behaviours the animation tests attach through data: a state behaviour that records its visits
// (and runs an exit callback armed by the test, as the game's completion bridges do) and an
// animation-event receiver that records the game time of every call.

#include <string>
#include <utility>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/StateBehaviour.h"
#include "engine/core/Callback.h"
#include "engine/core/Engine.h"
#include "engine/scene/Behaviour.h"

namespace animtest {

struct LeaveRecorder : zq::StateBehaviour {
    std::string m_Tag;
    int m_Weight = 1;
    zq::Callback m_OnExit;

    static std::vector<std::string>& Visits();  // "enter:tag" / "exit:tag", every animator
    void OnStateEnter(zq::Animator&) override { Visits().push_back("enter:" + m_Tag); }
    void OnStateExit(zq::Animator&) override {
        Visits().push_back("exit:" + m_Tag);
        m_OnExit();
    }
    template <class B>
    static void Describe(B& b) {
        b.Field("m_Tag", &LeaveRecorder::m_Tag);
        b.Field("m_Weight", &LeaveRecorder::m_Weight);
    }
};

struct EventReceiver : zq::Behaviour {
    std::vector<std::pair<std::string, double>> calls;  // operation, game time
    void Catch() { calls.emplace_back("catch", zq::Time::GameTime()); }
    void Step() { calls.emplace_back("step", zq::Time::GameTime()); }
    size_t Count(const std::string& op) const {
        size_t n = 0;
        for (auto& c : calls) n += c.first == op;
        return n;
    }
    template <class B>
    static void Describe(B& b) {
        b.Method("catch", &EventReceiver::Catch);
        b.Method("step", &EventReceiver::Step);
    }
};

// Has a colour the way a sprite renderer does, for colour tweens.
struct Tinted : zq::Behaviour {
    zq::Color colour{1, 1, 1, 1};
    zq::Color GetColor() const { return colour; }
    void SetColor(zq::Color c) { colour = c; }
};

}  // namespace animtest
