#pragma once
// A picture on the interface: a sprite by name, a tint, and a fill that shows part of it (a bar
// that empties, a countdown dial). The fill is kept within 0..1 whatever it is given, so a caller
// may hand it a count of seconds and see a full picture. Images are raycast targets by default:
// a touch on one stops there unless it belongs to an interactable button.

#include <string>
#include <utility>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"

namespace zq {

// How a partial fill is drawn: cut from the left, from the bottom, or swept clockwise from the top.
enum class ImageFill : uint8_t { Horizontal, Vertical, Radial };

// "horizontal", "vertical" or "radial".
template <>
struct FieldCodec<ImageFill> {
    static bool Read(const Json& j, ImageFill& out, const BindContext& c, const std::string& p);
};

class Image : public Behaviour {
public:
    template <class B>
    static void Describe(B& b) {
        b.Field("m_Sprite", &Image::m_Sprite);
        b.Field("m_Color", &Image::m_Color);
        b.Field("m_FillAmount", &Image::m_FillAmount);
        b.Field("m_FillMethod", &Image::m_FillMethod);
        b.Field("m_RaycastTarget", &Image::m_RaycastTarget);
    }

    const SpriteName& Sprite() const { return m_Sprite; }
    void SetSprite(SpriteName sprite) { m_Sprite = std::move(sprite); }
    Color GetColor() const { return m_Color; }
    void SetColor(Color color) { m_Color = color; }

    float FillAmount() const { return Clamp(m_FillAmount); }
    void SetFillAmount(float amount) { m_FillAmount = Clamp(amount); }
    ImageFill FillMethod() const { return m_FillMethod; }
    void SetFillMethod(ImageFill method) { m_FillMethod = method; }

    bool IsRaycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool target) { m_RaycastTarget = target; }

    void OnEnable() override;
    void OnDisable() override;

private:
    static float Clamp(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }  // NaN reads as empty

    SpriteName m_Sprite;
    Color m_Color{};
    float m_FillAmount = 1;
    ImageFill m_FillMethod = ImageFill::Horizontal;
    bool m_RaycastTarget = true;
};

}  // namespace zq
