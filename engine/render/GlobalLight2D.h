#pragma once
// The scene's global 2D light: one colour that tints every world picture below the "OverPlayer"
// layer ("OverPlayer" and "UI" stand above the light, SortingLayer::Lit).
// White leaves pictures as they are; black darkens the whole scene. With several enabled lights
// the first created one counts; with none the scene is drawn unlit (white).

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"

namespace zq {

class GlobalLight2D : public Behaviour {
public:
    template <class B>
    static void Describe(B& b) {
        b.Field("m_Color", &GlobalLight2D::m_Color);
        b.Field("m_Intensity", &GlobalLight2D::m_Intensity);
    }

    GlobalLight2D();

    Color GetColor() const { return m_Color; }
    void SetColor(Color color) { m_Color = color; }
    float Intensity() const { return m_Intensity; }
    void SetIntensity(float intensity) { m_Intensity = intensity; }
    // Colour times intensity, alpha kept: what the pictures are multiplied by.
    Color Tint() const {
        return {m_Color.r * m_Intensity, m_Color.g * m_Intensity, m_Color.b * m_Intensity, m_Color.a};
    }

    uint64_t Sequence() const { return m_Sequence; }

    void OnEnable() override;
    void OnDisable() override;

    Color m_Color{1, 1, 1, 1};
    float m_Intensity = 1;

private:
    uint64_t m_Sequence;
};

}  // namespace zq
