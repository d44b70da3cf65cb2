/*
 * Connects drawables to RenderSystem's list and fills in the common part of each entry they add
 * for a frame.
 */
#include "engine/render/DrawList.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneObject.h"

namespace zq {

Drawable::Drawable() : m_DrawSequence(RenderSystem::NextSequence()) {}

Drawable::~Drawable() {
    // A drawable destroyed while still listed must leave the list; without a current engine or
    // render system there is no list to leave.
    if (!InDrawList()) return;
    Engine* e = Engine::CurrentOrNull();
    if (RenderSystem* r = e ? e->FindSystem<RenderSystem>() : nullptr) r->Remove(*this);
}

void Drawable::ShowInDrawList() { Engine::Current().System<RenderSystem>().Add(*this); }

void Drawable::HideFromDrawList() {
    if (!InDrawList()) return;
    if (RenderSystem* r = Engine::Current().FindSystem<RenderSystem>()) r->Remove(*this);
}

DrawItem& DrawList::Add(DrawKind kind, const Behaviour& source) {
    DrawItem& item = m_Items.emplace_back();
    const SceneObject& object = source.Object();
    item.kind = kind;
    item.source = &source;
    item.object = &object;
    item.position = object.Position();
    item.scale = object.WorldScale();
    item.rotation = object.WorldRotationZ();
    item.sequence = m_Current ? m_Current->DrawSequence() : 0;
    // Counts up with each entry, so several entries from one source keep the order they were added
    // in.
    item.part = m_Part++;
    return item;
}

}  // namespace zq
