#pragma once
// Level 14: the rabbit leads and Rose follows. They drop from the sky into a wood; the rabbit fells
// a tree across a ravine, punches a boulder out of the way and opens a castle gate for her. The
// level can be started only once Rose has landed, and only the rabbit's arrivals open the
// situations.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Actors.h"
#include "game/characters/Rose.h"
#include "game/core/Level.h"

namespace game {

class Level_14 : public Level {
public:
    zq::Ref<Rose> m_Rose;
    zq::Ref<Rabbit> m_Rabbit;

    void InitGame() override;
    void StartGame() override;
    void MoveToCurrentSituation() override;

    zq::Routine coMoveToSit2();

    template <class B>
    static void Describe(B& b) {
        Level::Describe(b);
        b.Field("m_Rose", &Level_14::m_Rose);
        b.Field("m_Rabbit", &Level_14::m_Rabbit);
    }

private:
    // The rabbit walks to the current situation's mark and opens it there.
    void MoveRabbitToCurrentSituation();
};

}  // namespace game
