#pragma once
// The orthographic camera. It looks down -z from its object's position; m_Size is half the
// height of the view in world units, and the width follows from the screen's aspect.
//
// m_ShakeOffset is added to the view position without moving the object, so an animation can
// shake the picture while a follower keeps easing the object itself.
//
// Camera::Main() is the first enabled camera (on an active object) in creation order.

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"

namespace zq {

class Camera : public Behaviour {
public:
    template <class B>
    static void Describe(B& b) {
        b.Field("m_Size", &Camera::m_Size);
        b.Field("m_BackgroundColor", &Camera::m_BackgroundColor);
        b.Field("m_ShakeOffset", &Camera::m_ShakeOffset);
    }

    Camera();

    static Camera* Main();

    float Size() const { return m_Size; }
    void SetSize(float size) { m_Size = size; }
    Vec2 ShakeOffset() const { return m_ShakeOffset; }
    void SetShakeOffset(Vec2 offset) { m_ShakeOffset = offset; }
    Color BackgroundColor() const { return m_BackgroundColor; }
    void SetBackgroundColor(Color c) { m_BackgroundColor = c; }

    // Where the view is centred: the object's position plus the shake.
    Vec3 ViewPosition() const;

    // Conversions for a screen of `screen` pixels (origin top left, y down). A camera of size 0
    // or a screen without height maps every point to the view's centre.
    Vec3 ScreenToWorld(Vec2 point, Vec2 screen) const;
    Vec2 WorldToScreen(Vec3 world, Vec2 screen) const;
    // Half the width and height of the view, in world units.
    Vec2 HalfExtents(Vec2 screen) const;

    uint64_t Sequence() const { return m_Sequence; }

    void OnEnable() override;
    void OnDisable() override;

    float m_Size = 5;
    Color m_BackgroundColor{0.1f, 0.1f, 0.12f, 1};
    Vec2 m_ShakeOffset{};

private:
    uint64_t m_Sequence;
};

}  // namespace zq
