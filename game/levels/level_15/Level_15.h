#pragma once
// Level 15, the last: the hero flies the spaceship. The ship is the level's main character, so
// every move between situations and every reset moves it, while the hero inside (Zavo2, in the
// stored skins) only reacts. The camera pulls out to 20 for the whole flight; the popups show the
// hero, not the ship.

#include "engine/core/Handle.h"
#include "game/characters/Zavo.h"
#include "game/core/Level.h"

namespace game {

class Level_15 : public Level {
public:
    zq::Ref<Zavo2> m_Zavo;

    void InitGame() override;
    void StartGame() override;
    void MoveToCurrentSituation() override;
    void SetUpPassedSituations(int situation) override;
    CharacterType GetMainCharacterType() override { return CharacterType::ZAVO; }

    template <class B>
    static void Describe(B& b) {
        Level::Describe(b);
        b.Field("m_Zavo", &Level_15::m_Zavo);
    }
};

}  // namespace game
