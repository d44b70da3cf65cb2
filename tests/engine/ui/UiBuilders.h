#pragma once
// Small builders for interface tests: elements made in code, taps through the real input path.

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TestSupport.h"

namespace uitest {

inline zq::SceneObject* Element(const std::string& name, zq::Rect rect, zq::SceneObject* parent = nullptr) {
    zq::SceneObject* o = zq::SceneObject::Create(name, parent);
    o->Add<zq::UiRect>()->SetRect(rect);
    return o;
}

// A button that appends its name to `clicks` when clicked.
inline zq::Button* MakeButton(const std::string& name, zq::Rect rect, std::vector<std::string>& clicks,
                              zq::SceneObject* parent = nullptr) {
    zq::SceneObject* o = Element(name, rect, parent);
    o->Add<zq::Image>();
    zq::Button* b = o->Add<zq::Button>();
    b->AddClickHandler([&clicks, name] { clicks.push_back(name); });
    return b;
}

inline zq::UiSystem& Ui() { return zq::Engine::Current().System<zq::UiSystem>(); }

// Touches `point` in the next frame and returns the control the "tap" event names.
inline std::string Tap(zqtest::EngineFixture& fx, zq::Vec2 point) {
    fx.trace.Clear();
    fx.E().GetInput().QueueTouch(point);
    fx.E().Step(1.0f / 60.0f);
    auto taps = fx.trace.Find("tap");
    return taps.size() == 1 ? taps[0]["control"].get<std::string>() : "<" + std::to_string(taps.size()) + " taps>";
}

}  // namespace uitest
