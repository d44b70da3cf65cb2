/*
 * Lists the light with RenderSystem while it is enabled; the number taken at construction records
 * its place in creation order.
 */
#include "engine/render/GlobalLight2D.h"

#include "engine/render/RenderSystem.h"

namespace zq {

ZQ_REGISTER_BEHAVIOUR(GlobalLight2D);

GlobalLight2D::GlobalLight2D() : m_Sequence(RenderSystem::NextSequence()) {}

void GlobalLight2D::OnEnable() { Engine::Current().System<RenderSystem>().Add(*this); }

void GlobalLight2D::OnDisable() {
    if (RenderSystem* r = Engine::Current().FindSystem<RenderSystem>()) r->Remove(*this);
}

}  // namespace zq
