#include "game/levels/level_01/Level_1.h"

#include "engine/core/Callback.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Level_1);

void Level_1::InitGame() {
    Level::InitGame();
    Ingame().SetCameraOffsetX(1.5f);
}

// The street scrolls while the hero walks up to the dog and to the girl; arriving stops it.
void Level_1::StartGame() {
    GetCurrentSituation()->InitSituation();
    m_BackgroundController->Run(true, 1);
    MoveHeroToCurrentSituation(3.5f, "Walk");
}

void Level_1::OpenSelectSituation() {
    Level::OpenSelectSituation();
    m_BackgroundController->Run(false, 1);
}

void Level_1::MoveToCurrentSituation() {
    if (m_CurrentSitID == 1) {
        // Only the hero's arrival opens the girl's situation; the dog just trots to its place in
        // front of him, whether it gets there first or last.
        m_BackgroundController->Run(true, 1);
        MoveHeroToCurrentSituation(4, "WalkDog");
        m_Dog->StartMoveToTarget(GetCurrentSituation()->StartPosition() + zq::Vec3{3.5f, 0, 0}, 4, "WalkDog");
    } else {
        MoveHeroToCurrentSituation(4, "WalkSmile");
        StartRoutine(coSituation2Move());
    }
}

// He sets off smiling with the ticket and settles into his ordinary walk on the way.
zq::Routine Level_1::coSituation2Move() {
    co_await Yielders::Get(1.5f);
    m_MainCharacter->SetBoolAnimator("WalkSmile", false);
    m_MainCharacter->m_WalkAnimationName = "Walk";
}

// He walks off smiling with the camera left behind; the win popup comes 3 seconds later.
void Level_1::Win() {
    Ingame().ActiveCameraFollow(false);
    const zq::Vec3 from = m_MainCharacter->Transform().Position();
    m_MainCharacter->StartMoveToTarget(from + zq::Vec3{10, 0, 0}, 4, "WalkSmile");
    StartRoutine(coWaitingWin());
}

zq::Routine Level_1::coWaitingWin() {
    co_await Yielders::Get(3);
    IngameManager::Instance()->Win();
}

}  // namespace game
