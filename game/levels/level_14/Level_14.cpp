/*
 * Walks the rabbit and Rose from one situation's mark to the next. Both aim at StartPosition, but
 * Rose stops 2 or 2.5 units short, so she ends up behind him. Her walks carry no callback, so her
 * pace and delay don't hold up the choice.
 */
#include "game/levels/level_14/Level_14.h"

#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Situation.h"
#include "game/ui/PanelIngame.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Level_14);

// The start prompt waits for Rose's landing (situation 1's drop shows it).
void Level_14::InitGame() {
    Level::InitGame();
    if (PanelIngame* panel = Panel()) panel->ActiveTapToStart(false);
    Ingame().SetCameraOffsetX(0);
    if (Situation* s = GetCurrentSituation()) s->InitSituation();
}

// The drop has already readied situation 1.
void Level_14::StartGame() { OpenSelectSituation(); }

void Level_14::MoveToCurrentSituation() {
    MoveRabbitToCurrentSituation();
    if (m_CurrentSitID == 1) StartRoutine(coMoveToSit2());
    else
        m_Rose->StartMoveToTarget(GetCurrentSituation()->StartPosition() - zq::Vec3{2.5f, 0, 0}, kWalkSpeed,
                                  "WalkSmile");
}

void Level_14::MoveRabbitToCurrentSituation() {
    if (Situation* s = GetCurrentSituation())
        m_Rabbit->StartMoveToTarget(s->StartPosition(), 3.5f, "Walk",
                                    zq::Callback::Member(static_cast<Level*>(this), &Level::OpenSelectSituation));
}

zq::Routine Level_14::coMoveToSit2() {
    // Both walk at 3.5, so half a second's delay drops her another 1.75 units behind on the way.
    co_await Yielders::Get(0.5f);
    if (Situation* s = GetCurrentSituation())
        m_Rose->StartMoveToTarget(s->StartPosition() - zq::Vec3{2, 0, 0}, 3.5f, "WalkSmile");
}

}  // namespace game
