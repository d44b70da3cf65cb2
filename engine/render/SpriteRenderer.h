#pragma once
// A picture in the world, centred on its object: a sprite by name (described in assets/Sprites),
// tinted by a colour, placed among the others by sorting layer and order.
//
// m_Size is the picture's size in world units before the object's scale; left at [0, 0] it is
// the size of the sprite's description. The texture offset slides the picture's content inside
// its outline (in picture widths and heights), for scrolling backgrounds; the outline stays put.
//
// A renderer without a sprite draws nothing. Shown while enabled and its object is active.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/SortingLayer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"

namespace zq {

class SpriteRenderer : public Behaviour, public Drawable {
public:
    template <class B>
    static void Describe(B& b) {
        b.Field("m_Sprite", &SpriteRenderer::m_Sprite);
        b.Field("m_Color", &SpriteRenderer::m_Color);
        b.Field("m_SortingLayer", &SpriteRenderer::m_SortingLayer);
        b.Field("m_SortingOrder", &SpriteRenderer::m_SortingOrder);
        b.Field("m_Size", &SpriteRenderer::m_Size);
        b.Field("m_TextureOffset", &SpriteRenderer::m_TextureOffset);
    }

    const SpriteName& Sprite() const { return m_Sprite; }
    void SetSprite(SpriteName sprite);
    void SetSprite(std::string_view name) { SetSprite(SpriteName{std::string(name)}); }

    Color GetColor() const { return m_Color; }
    void SetColor(Color color) { m_Color = color; }

    // Unknown names are logged and leave the layer as it was.
    void SetSortingLayer(std::string_view name);
    void SetSortingLayer(SortingLayer layer) { m_SortingLayer = layer; }
    SortingLayer GetSortingLayer() const { return m_SortingLayer; }
    std::string_view SortingLayerName() const { return m_SortingLayer.Name(); }
    void SetSortingOrder(int order) { m_SortingOrder = order; }
    int SortingOrder() const { return m_SortingOrder; }

    void SetTextureOffset(Vec2 offset) { m_TextureOffset = offset; }
    Vec2 TextureOffset() const { return m_TextureOffset; }

    // The size drawn: m_Size, or the description's, or 1 x 1 for an undescribed sprite.
    Vec2 Size() const;
    void SetSize(Vec2 size) { m_Size = size; }
    // The description of the sprite, or null (unknown name, or no engine drawing).
    const SpriteDesc* Description() const;

    void OnEnable() override { ShowInDrawList(); }
    void OnDisable() override { HideFromDrawList(); }
    void AppendDraws(DrawList& list) const override;

    SpriteName m_Sprite;
    Color m_Color{1, 1, 1, 1};
    SortingLayer m_SortingLayer;
    int m_SortingOrder = 0;
    Vec2 m_Size{};
    Vec2 m_TextureOffset{};

private:
    const SpriteDesc* Resolve(const SpriteLibrary& library) const;

    // The description found for m_Sprite, valid while the library's generation is unchanged.
    mutable const SpriteDesc* m_Desc = nullptr;
    mutable uint32_t m_DescGeneration = 0;
};

}  // namespace zq
