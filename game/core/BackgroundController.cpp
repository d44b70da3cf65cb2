/*
 * Adds frame time times speed times direction to the offset while running, so a direction of -1
 * slides the texture the other way.
 */
#include "game/core/BackgroundController.h"

#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(BackgroundController);

void BackgroundController::OnFrame() {
    if (!IsRunning) return;
    num += zq::Time::FrameDuration() * m_Speed * static_cast<float>(m_Direct);
    if (zq::SpriteRenderer* image = m_ImageBG.Get()) image->SetTextureOffset({num, 0});
}

}  // namespace game
