#pragma once
// The three looks of a level button in the level selection.

namespace game {

enum class LevelState : int {
    LOCK = 0,    // not reachable yet: the button cannot be tapped
    PASS = 1,    // a passed level, or the first one after the highest passed
    SELECT = 2,  // the level the next build plays
};

inline const char* ToString(LevelState state) {
    switch (state) {
        case LevelState::LOCK: return "LOCK";
        case LevelState::PASS: return "PASS";
        case LevelState::SELECT: return "SELECT";
    }
    return "LOCK";
}

}  // namespace game
