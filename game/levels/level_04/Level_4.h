#pragma once
// Level 4, the hideout. The hero waits thinking outside the building until the player taps, goes
// in through the entrance door behind a black cut and walks, thinking, to the two doors; past the
// guard among the statues; to the locked door, which the mask and a quiet unlock open.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/core/Level.h"

namespace zq {
class Animator;
}

namespace game {

class Level_4 : public Level {
public:
    zq::Ref<zq::Animator> m_FirstDoor;        // the entrance: "Open"
    zq::Ref<zq::SceneObject> m_StartGamePos;  // inside, where the cut puts the hero
    zq::SpriteName m_ThinkingSprite;          // his thought on the way to the two doors

    void InitGame() override;
    void StartGame() override;
    void MoveToCurrentSituation() override;
    void SetUpPassedSituations(int situation) override;

    zq::Routine coWaitingInitGame();
    zq::Routine coWaitingStartGame();

    template <class B>
    static void Describe(B& b) {
        Level::Describe(b);
        b.Field("m_FirstDoor", &Level_4::m_FirstDoor);
        b.Field("m_StartGamePos", &Level_4::m_StartGamePos);
        b.Field("m_ThinkingSprite", &Level_4::m_ThinkingSprite);
    }
};

}  // namespace game
