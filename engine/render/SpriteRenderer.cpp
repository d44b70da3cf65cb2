/*
 * Turns a sprite name into a draw item. Size and AppendDraws both get the description through
 * Resolve, which repeats the library lookup only after a generation change or a new name. Size
 * reaches the library through the current engine, AppendDraws through the list it fills.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/log/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneObject.h"

namespace zq {

ZQ_REGISTER_BEHAVIOUR(SpriteRenderer);

void SpriteRenderer::SetSprite(SpriteName sprite) {
    if (sprite == m_Sprite) return;
    m_Sprite = std::move(sprite);
    // Makes the next Resolve look up the new name, provided the library's generation is not 0.
    m_DescGeneration = 0;
}

void SpriteRenderer::SetSortingLayer(std::string_view name) {
    if (auto layer = SortingLayer::FromName(name)) {
        m_SortingLayer = *layer;
        return;
    }
    Log::Error("unknown sorting layer \"" + std::string(name) + "\" for sprite \"" + m_Sprite.name +
               "\" (layers: " + SortingLayer::NameList() + ")");
}

const SpriteDesc* SpriteRenderer::Resolve(const SpriteLibrary& library) const {
    if (m_DescGeneration != library.Generation()) {
        // A failed lookup is cached too, so an unknown name stays null until the generation
        // changes.
        m_Desc = m_Sprite.empty() ? nullptr : library.Find(m_Sprite.name);
        m_DescGeneration = library.Generation();
    }
    return m_Desc;
}

const SpriteDesc* SpriteRenderer::Description() const {
    Engine* e = Engine::CurrentOrNull();
    RenderSystem* r = e ? e->FindSystem<RenderSystem>() : nullptr;
    return r ? Resolve(r->Sprites()) : nullptr;
}

Vec2 SpriteRenderer::Size() const {
    // Both sides must be positive: [3, 0] is ignored whole, width included.
    if (m_Size.x > 0 && m_Size.y > 0) return m_Size;
    const SpriteDesc* d = Description();
    return d ? d->size : Vec2{1, 1};
}

void SpriteRenderer::AppendDraws(DrawList& list) const {
    if (m_Sprite.empty()) return;
    const SpriteDesc* desc = list.Sprites() ? Resolve(*list.Sprites()) : nullptr;
    // An undescribed sprite still adds an item, with a null description and its name.
    DrawItem& item = list.Add(DrawKind::Sprite, *this);
    item.layer = m_SortingLayer;
    item.order = m_SortingOrder;
    item.sprite = desc;
    item.spriteName = m_Sprite.name;
    item.size = (m_Size.x > 0 && m_Size.y > 0) ? m_Size : desc ? desc->size : Vec2{1, 1};
    item.color = m_Color;
    item.textureOffset = m_TextureOffset;
}

}  // namespace zq
