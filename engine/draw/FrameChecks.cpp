#include "engine/draw/FrameChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "engine/animation/Animator.h"
#include "engine/animation/Skeleton.h"
#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiRect.h"

namespace zq::draw {

namespace {

std::string Where(const Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "[%.0f, %.0f, %.0f, %.0f]", static_cast<double>(r.x), static_cast<double>(r.y),
                  static_cast<double>(r.w), static_cast<double>(r.h));
    return buf;
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool Inside(const Rect& inner, const Rect& outer, float slack) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.w <= outer.x + outer.w + slack &&
           inner.y + inner.h <= outer.y + outer.h + slack;
}

bool IsWithin(const SceneObject* object, const SceneObject* ancestor) {
    for (; object; object = object->Parent())
        if (object == ancestor) return true;
    return false;
}

template <class F>
void ForEachObject(SceneObject& object, F&& fn) {
    if (object.IsDestroyed() || !object.ActiveInHierarchy()) return;
    fn(object);
    for (size_t i = 0; i < object.ChildCount(); ++i) ForEachObject(*object.Child(i), fn);
}

template <class F>
void ForEachObject(Engine& engine, F&& fn) {
    for (const auto& scene : engine.Scenes())
        for (size_t i = 0; i < scene->RootCount(); ++i) ForEachObject(*scene->RootAt(i), fn);
}

// Something of the object or below it is drawn in the world.
bool Draws(const SceneObject& object) {
    bool any = false;
    ForEachObject(const_cast<SceneObject&>(object), [&](SceneObject& o) {
        if (const auto* sr = o.Get<SpriteRenderer>(); sr && sr->IsActiveAndEnabled() && !sr->Sprite().empty() &&
                                                      sr->GetColor().a > 0.02f)
            any = true;
        if (const auto* sk = o.Get<Skeleton>(); sk && sk->IsActiveAndEnabled() && !sk->Attachments().empty()) any = true;
    });
    return any;
}

}  // namespace

std::vector<std::string> CheckFrame(Engine& engine, const FrameReport& report, const std::vector<Painter::Written>& texts,
                                    bool overlay, bool choosing) {
    std::vector<std::string> problems;
    const Viewport& vp = report.viewport;
    const Rect screen{0, 0, UiLayout::kWidth, UiLayout::kHeight};

    // State names: what the animators are doing now, written anywhere.
    if (!overlay) {
        std::set<std::string, std::less<>> states;
        ForEachObject(engine, [&](SceneObject& o) {
            if (const Animator* a = o.Get<Animator>(); a && a->IsActiveAndEnabled() && !a->CurrentStateName().empty())
                states.emplace(a->CurrentStateName());
        });
        for (const auto& w : texts)
            if (states.count(w.text)) problems.push_back("state name \"" + w.text + "\" drawn at " + Where(w.px));
    }

    // The interface inside the screen.
    for (const auto& e : report.elements)
        if ((e.image || !e.text.empty()) && !Inside(e.reference, screen, 1.5f))
            problems.push_back("interface \"" + e.name + "\" reaches off the screen: " + Where(e.reference));
    // Texts of the interface (the world's writing is cut at the screen's edge like its pictures).
    for (const auto& w : texts) {
        if (Inside(w.px, vp.px, 1.5f)) continue;
        for (const auto& e : report.elements)
            if (e.text == w.text) {
                problems.push_back("text \"" + w.text + "\" reaches off the screen: " + Where(w.px));
                break;
            }
    }

    // The option panel's heading, and what is drawn over it.
    const Rect* plate = nullptr;
    for (size_t i = 0; i < report.elements.size(); ++i) {
        const auto& title = report.elements[i];
        if (title.name == "OptionsPlate") plate = &title.reference;
        if (title.name != "OptionsTitle" || title.text.empty()) continue;
        const Rect titlePx = vp.ToPixels(title.reference);
        Rect ink = titlePx;
        for (const auto& w : texts)
            if (w.text == title.text && Overlap(w.px, titlePx)) ink = w.px;
        // What belongs to the panel itself: its cards, covers and marks (a popup over the whole
        // screen covers everything on purpose).
        const SceneObject* panel = title.object->Parent() && title.object->Parent()->Parent() ? title.object->Parent()->Parent()
                                                                                               : title.object->Parent();
        for (size_t j = i + 1; j < report.elements.size(); ++j) {
            const auto& over = report.elements[j];
            if (!over.image || IsWithin(over.object, title.object) || !IsWithin(over.object, panel)) continue;
            if (Overlap(vp.ToPixels(over.reference), ink))
                problems.push_back("\"" + over.name + "\" " + Where(over.reference) + " covers the heading \"" + title.text + "\"");
        }
    }

    // Actors: drawn, described, where they stand, and clear of the option panel.
    ForEachObject(engine, [&](SceneObject& o) {
        const Animator* animator = o.Get<Animator>();
        if (!animator || !animator->IsActiveAndEnabled() || o.Get<UiRect>() || !Draws(o)) return;
        const Vec3 p = o.Position();
        const Vec2 at{vp.px.x + vp.px.w * 0.5f + (p.x - report.camera.x) * report.ppu,
                      vp.px.y + report.stageY * vp.scale - (p.y - report.camera.y) * report.ppu};
        if (!vp.px.Contains(at)) return;
        // A prop may hang its picture a little aside (a picture swung on its nail).
        const float slack = std::max(4.0f, 1.0f * report.ppu);
        const FrameReport::Picture* found = nullptr;
        bool placeholder = false;
        for (const auto& pic : report.world) {
            if (!IsWithin(pic.object, &o)) continue;
            if (!pic.described) placeholder = true;
            const Rect grown{pic.px.x - slack, pic.px.y - slack, pic.px.w + 2 * slack, pic.px.h + 2 * slack};
            if (pic.described && grown.Contains(at) && (!found || pic.px.w * pic.px.h > found->px.w * found->px.h)) found = &pic;
        }
        const std::string name = "actor \"" + o.Path() + "\"";
        if (placeholder) problems.push_back(name + " has a picture without a description");
        if (!found) {
            problems.push_back(name + " has no picture where it stands (" + Where({at.x, at.y, 0, 0}) + ")");
            return;
        }
        if (plate && choosing) {
            const Rect platePx = vp.ToPixels(*plate);
            const float centreY = found->px.y + found->px.h * 0.5f;
            if (found->px.x < platePx.x + platePx.w && found->px.x + found->px.w > platePx.x && centreY > platePx.y)
                problems.push_back(name + " stands behind the option panel: " + Where(found->px));
        }
    });
    return problems;
}

}  // namespace zq::draw
