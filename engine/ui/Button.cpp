/*
 * Turns click bindings from layout JSON into object and method-name pairs, and runs them when a
 * button is clicked. Reading a binding looks its method up once to reject bad layouts, but keeps
 * only the name. Each click repeats the lookup through the same helper, so it calls whichever live
 * behaviour has the method at that moment.
 */
#include "engine/ui/Button.h"

#include "engine/log/Log.h"
#include "engine/log/Trace.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace zq {

namespace {

// The first behaviour of `object` whose type registered `method`.
const std::function<void(Behaviour&)>* FindMethod(const SceneObject& object, std::string_view method,
                                                  Behaviour** owner) {
    for (size_t i = 0; i < object.BehaviourCount(); ++i) {
        Behaviour* b = object.BehaviourAt(i);
        // Dead behaviours and those without a type are passed over, so a later behaviour on the
        // object can still supply the method.
        if (!b->IsAlive() || !b->Type()) continue;
        auto it = b->Type()->methods.find(method);
        if (it == b->Type()->methods.end()) continue;
        *owner = b;
        // The pointer refers to the type's method table, not the behaviour, so the caller must
        // pass `owner` to the call. On a null result `owner` is left untouched.
        return &it->second;
    }
    return nullptr;
}

}  // namespace

bool FieldCodec<UiClickBinding>::Read(const Json& j, UiClickBinding& out, const BindContext& c, const std::string& p) {
    if (!j.is_object())
        return c.Fail(p, "expected a click binding {\"target\": object, \"method\": name}, got " + JsonKind(j)), false;
    for (auto& [key, _] : j.items())
        if (key != "target" && key != "method") return c.Fail(p + "/" + key, "unknown key \"" + key + "\""), false;
    if (!j.contains("method") || !j["method"].is_string())
        return c.Fail(p + "/method", "a click binding needs a method name"), false;
    std::string target = ".";
    if (j.contains("target")) {
        if (!j["target"].is_string())
            return c.Fail(p + "/target", "expected an object name, got " + JsonKind(j["target"])), false;
        target = j["target"].get<std::string>();
    }
    std::string error;
    // Without a resolver `error` stays empty, and the failure is reported as a dangling reference.
    SceneObject* object = c.resolve ? c.resolve(target, error) : nullptr;
    if (!object) return c.Fail(p + "/target", error.empty() ? "dangling reference" : error), false;
    const std::string method = j["method"].get<std::string>();
    Behaviour* owner = nullptr;
    if (!FindMethod(*object, method, &owner))
        return c.Fail(p + "/method", "no behaviour of \"" + object->Name() + "\" has a method \"" + method + "\""),
               false;
    // `out` is written only after every check has passed, so a failed read leaves it unchanged.
    out.target = object;
    out.method = method;
    return true;
}

bool Button::Click() {
    if (!IsActiveAndEnabled() || !m_Interactable) return false;
    // Traced before any handler runs, while Object() is still there to give its name.
    Trace::Emit("click", {{"control", Object().Name()}});
    // Copies, so that handlers may change the lists, or destroy this button, while they run.
    const std::vector<UiClickBinding> bindings = m_OnClick;
    const std::vector<Callback> handlers = m_Handlers;
    for (const UiClickBinding& binding : bindings) {
        SceneObject* target = binding.target.Get();
        if (!target) continue;
        Behaviour* owner = nullptr;
        // A method that is no longer found is skipped and the remaining bindings still run.
        if (auto* method = FindMethod(*target, binding.method, &owner)) (*method)(*owner);
    }
    for (const Callback& handler : handlers) handler();
    // From the first handler on, no member may be used here, as `this` may be gone; this call is
    // static.
    UiSystem::ButtonClicked();
    return true;
}

void Button::OnStart() {
    // At start rather than creation: code may add the UiRect right after the button.
    if (!Object().Get<UiRect>()) Log::Error("button " + Object().Path() + " has no UiRect, so it cannot be tapped");
}

void Button::OnEnable() { UiSystem::LayoutChanged(); }
void Button::OnDisable() { UiSystem::LayoutChanged(); }

ZQ_REGISTER_BEHAVIOUR(Button);

}  // namespace zq
