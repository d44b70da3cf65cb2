#pragma once
// Keys and touches of the current frame. Back ends queue what happened since the last frame;
// the input phase of the frame makes it current, so every behaviour sees the same state.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace zq {

enum class Key : uint8_t { Space, Return, Escape, C, Num1, Num2, Num3, KeypadMinus, KeypadPlus, Count };

std::optional<Key> KeyFromName(std::string_view name);  // "space", "kp_minus", "1", …
std::string_view KeyName(Key key);

class Input {
public:
    // Queried by behaviours.
    bool KeyDown(Key key) const { return m_Down[static_cast<size_t>(key)]; }
    // Touches that began this frame, in screen reference pixels.
    const std::vector<Vec2>& TouchesBegan() const { return m_Touches; }

    // Fed by back ends and the headless player; takes effect at the next input phase.
    void QueueKey(Key key) { m_QueuedKeys.push_back(key); }
    void QueueTouch(Vec2 screenPoint) { m_QueuedTouches.push_back(screenPoint); }
    // What the next input phase will take (a recording of the session reads it).
    const std::vector<Vec2>& QueuedTouches() const { return m_QueuedTouches; }
    const std::vector<Key>& QueuedKeys() const { return m_QueuedKeys; }

    // The frame's input phase.
    void BeginFrame();

private:
    std::array<bool, static_cast<size_t>(Key::Count)> m_Down{};
    std::vector<Vec2> m_Touches, m_QueuedTouches;
    std::vector<Key> m_QueuedKeys;
};

}  // namespace zq
