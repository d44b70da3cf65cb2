/*
 * Computes where an element lies on the screen from its own rectangle, its scale and its parent's
 * placement. Placement recurses up through ParentRect, while UiSystem calls PlaceIn directly with
 * a parent it has already placed.
 */
#include "engine/ui/UiRect.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiSystem.h"

namespace zq {

void UiRect::SetOrder(int order) {
    if (order == m_Order) return;
    m_Order = order;
    UiSystem::LayoutChanged();
}

UiRect* UiRect::ParentRect() const {
    for (SceneObject* o = Object().Parent(); o; o = o->Parent())
        if (UiRect* r = o->Get<UiRect>()) return r;
    return nullptr;
}

UiPlacement UiRect::PlaceIn(const UiPlacement& parent) const {
    const Vec3 objectScale = Object().LocalScale();
    // The absolute value keeps a mirrored (negative) scale from giving a negative width or height.
    const Vec2 own{std::abs(m_Scale.x * objectScale.x), std::abs(m_Scale.y * objectScale.y)};
    const float w = m_Rect.w * parent.scale.x, h = m_Rect.h * parent.scale.y;
    // With a parent at (100, 200), scale 2, and m_Rect [10, 20, 100, 50] at own scale 1.5: w =
    // 200, h = 100, centre (220, 290), so the result is [70, 215, 300, 150] and children get scale
    // 3.
    const float cx = parent.screen.x + m_Rect.x * parent.scale.x + w * 0.5f;
    const float cy = parent.screen.y + m_Rect.y * parent.scale.y + h * 0.5f;
    UiPlacement out;
    out.screen = {cx - w * own.x * 0.5f, cy - h * own.y * 0.5f, w * own.x, h * own.y};
    out.scale = {parent.scale.x * own.x, parent.scale.y * own.y};
    return out;
}

UiPlacement UiRect::Placement() const {
    // Depth is a handful of levels in any layout, so the walk up is cheaper than caching.
    const UiRect* parent = ParentRect();
    return PlaceIn(parent ? parent->Placement() : UiPlacement{UiLayout::Screen(), {1, 1}});
}

// Goes through System so that the first element creates the interface; disabling one uses
// LayoutChanged, which does not create it.
void UiRect::OnEnable() { Engine::Current().System<UiSystem>().MarkChanged(); }
void UiRect::OnDisable() { UiSystem::LayoutChanged(); }

bool FieldCodec<Rect>::Read(const Json& j, Rect& out, const BindContext& c, const std::string& p) {
    Rect r;
    // Fills x, y, w and h through a pointer to x, so Rect must keep these four floats adjacent and
    // in this order. Reading into a local leaves `out` untouched on failure.
    if (!ReadFloats(j, &r.x, 4, 4, c, p)) return false;
    if (r.w < 0 || r.h < 0) return c.Fail(p, "a rectangle's width and height must not be negative"), false;
    out = r;
    return true;
}

ZQ_REGISTER_BEHAVIOUR(UiRect);

}  // namespace zq
