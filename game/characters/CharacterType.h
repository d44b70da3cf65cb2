#pragma once
// Which figure an actor is; the win and lose popups choose their picture by it.

namespace game {

enum class CharacterType : int { OTHER = 0, ZAVO = 1, ROSE = 2, SPACESHIP = 3 };

}  // namespace game
