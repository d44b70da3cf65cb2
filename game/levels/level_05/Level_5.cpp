#include "game/levels/level_05/Level_5.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/GlobalLight2D.h"
#include "game/characters/Character.h"
#include "game/core/IngameManager.h"
#include "game/core/Situation.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Level_5);

void Level_5::RestoreLight() {
    IngameManager* ingame = IngameManager::Instance();
    if (!ingame) return;
    ingame->EnableLightAnimator(true);
    if (zq::GlobalLight2D* light = ingame->m_GlobalLight.Get()) light->SetColor({1, 1, 1, 1});
}

// A disabled light animator drops its triggers, so it is enabled before "Idle" is set: the light
// may have been left disabled by an earlier attempt at this level.
void Level_5::InitGame() {
    Level::InitGame();
    RestoreLight();
    IngameManager::Instance()->TriggerLight("Idle");
    IngameManager::Instance()->SetCameraOffsetX(1.5f);
}

void Level_5::OnFrame() {
    if (zq::Engine::Current().GetInput().KeyDown(zq::Key::Space))
        if (Character* hero = m_MainCharacter.Get()) hero->SetSortingLayer("OverPlayer");
}

// Left in the dark of the last situation (the player may leave for another level at any moment),
// the next level would be played black, or flashing, or deaf to the light's triggers.
void Level_5::OnDestroy() {
    IngameManager* ingame = IngameManager::Instance();
    if (!ingame) return;
    RestoreLight();
    ingame->TriggerLight("Idle");
}

}  // namespace game
