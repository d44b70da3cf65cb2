/*
 * Translates keys to and from names by table position, and turns queued input into one frame's
 * state.
 */
#include "engine/input/Input.h"

#include <utility>

namespace zq {

namespace {
// Must keep the order of Key, since the index is the enum value.
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kNames = {
    "space", "return", "escape", "c", "1", "2", "3", "kp_minus", "kp_plus"};
}

std::optional<Key> KeyFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

std::string_view KeyName(Key key) { return kNames[static_cast<size_t>(key)]; }

void Input::BeginFrame() {
    m_Down.fill(false);
    for (Key k : m_QueuedKeys) m_Down[static_cast<size_t>(k)] = true;
    m_QueuedKeys.clear();
    m_Touches.clear();
    // The list cleared above becomes the empty queue, keeping its storage.
    std::swap(m_Touches, m_QueuedTouches);
}

}  // namespace zq
