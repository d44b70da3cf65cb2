#pragma once
// What a back end draws in one frame: a read-only list of the world's visible pictures, back to
// front, with the camera and the global light. Built by RenderSystem in the drawing phase.
//
// An entry names its kind and the behaviour it came from; the fields below cover a sprite, and
// other kinds (particles, skeleton figures, anything added later) carry their own data behind the
// `source` pointer, which the back end casts by kind. Entries are sorted by sorting layer, then
// sorting order, then the creation order of their source (and, within one source, the order it
// added them), so the result never depends on the order things were switched on or off.
//
// Pointers and views in an entry are valid until the next frame step.
//
// Anything drawable derives from Drawable and is listed while it is shown (from its OnEnable to
// its OnDisable, that is while it is enabled and its object is active in the hierarchy):
//
//     class Skeleton : public Behaviour, public Drawable {
//         void OnEnable() override { ShowInDrawList(); }
//         void OnDisable() override { HideFromDrawList(); }
//         void AppendDraws(DrawList& list) const override {
//             DrawItem& item = list.Add(DrawKind::Skeleton, *this);   // placement filled in
//             item.layer = ...; item.order = ...;
//         }
//     };

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/SortingLayer.h"

namespace zq {

class Behaviour;
class SceneObject;
class SpriteLibrary;
struct SpriteDesc;
class DrawList;

enum class DrawKind : uint8_t {
    Sprite,     // a SpriteRenderer: sprite, size, colour, texture offset below
    Particles,  // a ParticleEffect: source->ForEachParticle
    Skeleton,   // a skeleton figure: its attachments through the source
    Custom,     // anything else; the back end recognises the source's type
};

struct DrawItem {
    DrawKind kind = DrawKind::Sprite;
    SortingLayer layer;
    int32_t order = 0;
    uint32_t part = 0;      // order within its source
    uint64_t sequence = 0;  // creation order of its source
    const Behaviour* source = nullptr;
    const SceneObject* object = nullptr;
    // World placement of the object: the picture's centre, its scale (a negative x mirrors it)
    // and its rotation about z in degrees, counter-clockwise.
    Vec3 position{};
    Vec3 scale{1, 1, 1};
    float rotation = 0;
    // Sprites.
    const SpriteDesc* sprite = nullptr;  // null when the name is not described: draw a placeholder
    std::string_view spriteName;
    Vec2 size{1, 1};  // world units before scale
    Color color{1, 1, 1, 1};
    Vec2 textureOffset{};  // in picture widths and heights
};

struct DrawCamera {
    bool present = false;  // false: no enabled camera; the values are the defaults
    Vec3 position{0, 0, -10};
    float size = 5;  // half the height of the view, in world units
    Color background{0.1f, 0.1f, 0.12f, 1};
};

class Drawable {
public:
    virtual ~Drawable();
    Drawable(const Drawable&) = delete;
    Drawable& operator=(const Drawable&) = delete;

    virtual void AppendDraws(DrawList& list) const = 0;
    uint64_t DrawSequence() const { return m_DrawSequence; }
    bool InDrawList() const { return m_DrawSlot != kNoSlot; }

protected:
    Drawable();
    void ShowInDrawList();
    void HideFromDrawList();

private:
    friend class RenderSystem;
    static constexpr uint32_t kNoSlot = 0xffffffffu;
    uint64_t m_DrawSequence;
    uint32_t m_DrawSlot = kNoSlot;
};

class DrawList {
public:
    const std::vector<DrawItem>& Items() const { return m_Items; }
    const DrawCamera& CameraView() const { return m_Camera; }
    // The global light's colour (white without one); the "OverPlayer" and "UI" layers are
    // not lit (SortingLayer::Lit).
    Color Light() const { return m_Light; }
    uint64_t Frame() const { return m_Frame; }
    const SpriteLibrary* Sprites() const { return m_Sprites; }

    // For drawables: a new entry of `kind` from `source`, placed at its object, with sequence
    // and part filled in. The reference is valid until the next Add.
    DrawItem& Add(DrawKind kind, const Behaviour& source);

private:
    friend class RenderSystem;
    std::vector<DrawItem> m_Items;
    DrawCamera m_Camera;
    Color m_Light{1, 1, 1, 1};
    uint64_t m_Frame = 0;
    const SpriteLibrary* m_Sprites = nullptr;
    const Drawable* m_Current = nullptr;
    uint32_t m_Part = 0;
};

}  // namespace zq
