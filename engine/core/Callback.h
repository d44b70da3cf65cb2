#pragma once
// A parameterless callback that may be bound to a target. When the target has been destroyed the
// call is skipped silently, so a walk, an animator or the event bus can hold callbacks of a level
// that has since been torn down.

#include <array>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Handle.h"

namespace zq {

class Callback {
public:
    Callback() = default;
    Callback(std::nullptr_t) {}

    // Unbound: always runs.
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&> && !std::is_same_v<std::decay_t<F>, Callback>>>
    Callback(F&& fn) : m_Fn(std::forward<F>(fn)) {}

    // Bound to `target`: skipped once it is destroyed.
    template <class F>
    static Callback Bound(const Tracked* target, F&& fn) {
        Callback c(std::forward<F>(fn));
        c.m_Target = target->Handle();
        c.m_Bound = true;
        return c;
    }

    // Bound to a member function; two such callbacks compare equal when they name the same
    // target and member, which is what StopListening relies on.
    template <class T>
    static Callback Member(T* target, void (T::*method)()) {
        Callback c = Bound(target, [target, method] { (target->*method)(); });
        static_assert(sizeof(method) <= sizeof(c.m_Key));
        std::memcpy(c.m_Key.data(), &method, sizeof(method));
        c.m_Keyed = true;
        return c;
    }

    void operator()() const {
        if (!m_Fn) return;
        if (m_Bound && HandleTable::Get().Resolve(m_Target) == nullptr) return;
        m_Fn();
    }

    explicit operator bool() const { return static_cast<bool>(m_Fn); }
    bool TargetAlive() const { return !m_Bound || HandleTable::Get().Resolve(m_Target) != nullptr; }
    bool SameAs(const Callback& o) const { return m_Keyed && o.m_Keyed && m_Target == o.m_Target && m_Key == o.m_Key; }

private:
    std::function<void()> m_Fn;
    HandleId m_Target;
    bool m_Bound = false;
    bool m_Keyed = false;
    std::array<unsigned char, 16> m_Key{};
};

}  // namespace zq
