/*
 * Hides the marker's picture, if it has one, as soon as the object is created.
 */
#include "game/core/StartPoint.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(StartPoint);

void StartPoint::OnCreate() {
    if (zq::SpriteRenderer* sprite = m_Sprite.Get()) sprite->Object().SetActive(false);
}

}  // namespace game
