#pragma once
// The street level: the hero walks along a scrolling street, frees a tied dog, returns it to the
// girl who lost it and gets a ticket for it, and hands the ticket to the collector at the gate.
// The dog walks at his side from the first situation to the second.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Actors.h"
#include "game/core/Level.h"

namespace game {

class Level_1 : public Level {
public:
    zq::Ref<Dog> m_Dog;
    zq::Ref<Girl> m_Girl;

    void InitGame() override;
    void StartGame() override;
    void MoveToCurrentSituation() override;
    void OpenSelectSituation() override;
    void Win() override;

    zq::Routine coSituation2Move();
    zq::Routine coWaitingWin();

    template <class B>
    static void Describe(B& b) {
        Level::Describe(b);
        b.Field("m_Dog", &Level_1::m_Dog);
        b.Field("m_Girl", &Level_1::m_Girl);
    }
};

}  // namespace game
