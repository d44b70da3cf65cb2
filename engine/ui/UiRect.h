#pragma once
// The place of an interface element on the screen.
//
// The interface is laid out in reference pixels of a portrait screen of 1080 x 1920, origin top
// left, y down; back ends scale that to the window. An element's m_Rect [x, y, w, h] is relative
// to the top left of the nearest ancestor object that has a UiRect (in that ancestor's units), or
// to the screen when there is none. Objects without a UiRect in between are plain containers and
// add nothing; the objects' world placement plays no part in the interface.
//
// Scale enlarges an element about its own centre and carries over to everything laid out inside
// it, so an enlarged option card grows with its picture, cover and mark. The effective scale is
// m_Scale times the x and y of the object's local scale: the interface's own field for layouts,
// the object's scale for code and tweens that scale whole objects.
//
// m_Order places an element among its siblings: higher is drawn later and so lies on top; equal
// orders keep the siblings' order in the hierarchy. A child always lies on top of its parent.
// The control's name is its object's name.

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"

namespace zq {

struct UiLayout {
    static constexpr float kWidth = 1080;
    static constexpr float kHeight = 1920;
    static constexpr Rect Screen() { return {0, 0, kWidth, kHeight}; }
};

// Where an element ends up, and the scale that applies to what is laid out inside it.
struct UiPlacement {
    Rect screen;
    Vec2 scale{1, 1};
};

class UiRect : public Behaviour {
public:
    template <class B>
    static void Describe(B& b) {
        b.Field("m_Rect", &UiRect::m_Rect);
        b.Field("m_Scale", &UiRect::m_Scale);
        b.Field("m_Order", &UiRect::m_Order);
    }

    const Rect& GetRect() const { return m_Rect; }
    void SetRect(const Rect& rect) { m_Rect = rect; }
    Vec2 Scale() const { return m_Scale; }
    void SetScale(Vec2 scale) { m_Scale = scale; }
    int Order() const { return m_Order; }
    void SetOrder(int order);

    // The final rectangle on the screen, parents and scales applied.
    Rect ScreenRect() const { return Placement().screen; }
    UiPlacement Placement() const;
    // The nearest ancestor's UiRect, or null when this element is laid out on the screen.
    UiRect* ParentRect() const;
    // This element's placement inside a parent placed at `parent`.
    UiPlacement PlaceIn(const UiPlacement& parent) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    Rect m_Rect{};
    Vec2 m_Scale{1, 1};
    int m_Order = 0;
};

// [x, y, w, h]; a negative width or height is refused.
template <>
struct FieldCodec<Rect> {
    static bool Read(const Json& j, Rect& out, const BindContext& c, const std::string& p);
};

}  // namespace zq
