#pragma once
// A tappable control. Its hit area is the UiRect of its object (a button without one cannot be
// tapped, which is logged when it starts).
//
// A click runs the handlers bound in the layout (m_OnClick: a registered method of a behaviour,
// by object and method name), then those added in code, each in the order given. The list is
// taken as it stands when the click begins: handlers added or cleared by a handler take effect
// from the next click, and a handler whose target was destroyed meanwhile is skipped. So a handler
// may destroy the button's own object; the rest of that click still runs safely.
//
// ClearClickHandlers removes the handlers added in code; the layout's bindings are part of the
// layout and stay.

#include <string>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"

namespace zq {

// A layout binding: {"target": "PanelIngame", "method": "StartGame"}; target defaults to ".".
struct UiClickBinding {
    Ref<SceneObject> target;
    std::string method;
};

template <>
struct FieldCodec<UiClickBinding> {
    static bool Read(const Json& j, UiClickBinding& out, const BindContext& c, const std::string& p);
};

class Button : public Behaviour {
public:
    template <class B>
    static void Describe(B& b) {
        b.Field("m_Interactable", &Button::m_Interactable);
        b.Field("m_OnClick", &Button::m_OnClick);
    }

    bool IsInteractable() const { return m_Interactable; }
    void SetInteractable(bool interactable) { m_Interactable = interactable; }

    void AddClickHandler(Callback handler) { m_Handlers.push_back(std::move(handler)); }
    void ClearClickHandlers() { m_Handlers.clear(); }
    size_t ClickHandlerCount() const { return m_OnClick.size() + m_Handlers.size(); }

    // Clicks as a tap would: only a shown, enabled, interactable button; false otherwise.
    // Traces "click" {control}.
    bool Click();

    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool m_Interactable = true;
    std::vector<UiClickBinding> m_OnClick;
    std::vector<Callback> m_Handlers;
};

}  // namespace zq
