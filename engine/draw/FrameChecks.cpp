#include "engine/draw/FrameChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "engine/animation/Animator.h"
#include "engine/animation/Skeleton.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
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
        if (const auto* sr = o.Get<SpriteRenderer>();
            sr && sr->IsActiveAndEnabled() && !sr->Sprite().empty() && sr->GetColor().a > 0.02f)
            any = true;
        if (const auto* sk = o.Get<Skeleton>(); sk && sk->IsActiveAndEnabled() && !sk->Attachments().empty())
            any = true;
    });
    return any;
}

// A picture mostly covered: three fifths of its area under another's.
constexpr float kHiddenShare = 0.6f;
constexpr float kHiddenLarger = 1.25f;
// A person at a choice stands at least this share of the screen's height.
constexpr float kLeastStanding = 1.0f / 6;

float Intersection(const Rect& a, const Rect& b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// An actor in view: its largest described picture around where it stands, and that picture's
// place in the drawing order.
struct Seen {
    const SceneObject* object = nullptr;
    Vec2 at;
    const FrameReport::Picture* picture = nullptr;
    size_t order = 0;
    bool placeholder = false;
    bool inView = false;
    bool behindPanel = false;
};

const Rect* PlateOf(const FrameReport& report) {
    for (const auto& e : report.elements)
        if (e.name == "OptionsPlate") return &e.reference;
    return nullptr;
}

std::vector<Seen> SeeActors(Engine& engine, const FrameReport& report, bool offView = false) {
    std::vector<Seen> out;
    const Viewport& vp = report.viewport;
    const Rect* plate = PlateOf(report);
    ForEachObject(engine, [&](SceneObject& o) {
        const Animator* animator = o.Get<Animator>();
        if (!animator || !animator->IsActiveAndEnabled() || o.Get<UiRect>() || !Draws(o)) return;
        const Vec3 p = o.Position();
        Seen a;
        a.object = &o;
        a.at = {vp.px.x + vp.px.w * 0.5f + (p.x - report.camera.x) * report.ppu,
                vp.px.y + report.stageY * vp.scale - (p.y - report.camera.y) * report.ppu};
        a.inView = vp.px.Contains(a.at);
        if (!a.inView && !offView) return;
        // A prop may hang its picture a little aside (a picture swung on its nail).
        const float slack = std::max(4.0f, 1.0f * report.ppu);
        for (size_t i = 0; i < report.world.size(); ++i) {
            const auto& pic = report.world[i];
            if (!IsWithin(pic.object, &o)) continue;
            if (!pic.described) a.placeholder = true;
            const Rect grown{pic.px.x - slack, pic.px.y - slack, pic.px.w + 2 * slack, pic.px.h + 2 * slack};
            if (pic.described && grown.Contains(a.at) &&
                (!a.picture || pic.px.w * pic.px.h > a.picture->px.w * a.picture->px.h))
                a.picture = &pic, a.order = i;
        }
        if (a.picture && plate) {
            const Rect platePx = vp.ToPixels(*plate);
            const Rect& r = a.picture->px;
            const float centreY = r.y + r.h * 0.5f;
            a.behindPanel = r.x < platePx.x + platePx.w && r.x + r.w > platePx.x && centreY > platePx.y;
        }
        out.push_back(a);
    });
    return out;
}

}  // namespace

std::vector<ActorPlace> PlaceActors(Engine& engine, const FrameReport& report) {
    std::vector<ActorPlace> out;
    for (const Seen& a : SeeActors(engine, report, true))
        out.push_back({a.object->Name(), a.object->Path(), a.inView && a.picture, a.behindPanel});
    return out;
}

std::vector<std::string> ActorsOutOfSight(const std::vector<ActorPlace>& places, const std::vector<std::string>& names,
                                          const std::string& moment) {
    std::vector<std::string> problems;
    for (const std::string& name : names) {
        const ActorPlace* any = nullptr;
        bool shown = false;
        for (const ActorPlace& p : places) {
            if (p.name != name) continue;
            any = &p;
            if (p.inView && !p.behindPanel) shown = true;
        }
        if (!any || shown) continue;
        problems.push_back("actor \"" + any->path + "\" acts in the situation but is " +
                           (any->inView ? "behind the option panel " : "out of view ") + moment);
    }
    return problems;
}

std::vector<ActorLook> LookAtActors(Engine& engine, const FrameReport& report, const png::Picture& frame,
                                    const std::string& name, const std::string& state) {
    std::vector<ActorLook> out;
    if (frame.channels < 3 || frame.width <= 0 || frame.height <= 0) return out;
    for (const Seen& a : SeeActors(engine, report)) {
        const Animator* animator = a.object->Get<Animator>();
        if (!a.picture || (!name.empty() && (a.object->Name() != name || animator->CurrentStateName() != state)))
            continue;
        // The picture and a quarter of it round about (a lunge or a tip leaves the box).
        const Rect& r = a.picture->px;
        const float mx = r.w * 0.25f, my = r.h * 0.25f;
        const int x0 = std::max(0, static_cast<int>(r.x - mx)), y0 = std::max(0, static_cast<int>(r.y - my));
        const int x1 = std::min(frame.width, static_cast<int>(r.x + r.w + mx)),
                  y1 = std::min(frame.height, static_cast<int>(r.y + r.h + my));
        if (x1 <= x0 || y1 <= y0) continue;
        ActorLook look;
        look.path = a.object->Path();
        look.state = animator->CurrentStateName();
        look.region = {static_cast<float>(x0) - a.at.x, static_cast<float>(y0) - a.at.y, static_cast<float>(x1 - x0),
                       static_cast<float>(y1 - y0)};
        look.width = x1 - x0;
        look.height = y1 - y0;
        look.rgb.reserve(static_cast<size_t>(look.width * look.height * 3));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(frame.width) + static_cast<size_t>(x)) *
                                  static_cast<size_t>(frame.channels);
                look.rgb.insert(look.rgb.end(), frame.pixels.begin() + static_cast<long>(at),
                                frame.pixels.begin() + static_cast<long>(at + 3));
            }
        out.push_back(std::move(look));
    }
    return out;
}

float LookDifference(const ActorLook& a, const ActorLook& b) {
    // Both regions are placed from where the actor stands: compare where they overlap.
    const float fx0 = std::max(a.region.x, b.region.x), fy0 = std::max(a.region.y, b.region.y);
    const float fx1 = std::min(a.region.x + a.region.w, b.region.x + b.region.w);
    const float fy1 = std::min(a.region.y + a.region.h, b.region.y + b.region.h);
    const int w = static_cast<int>(fx1 - fx0), h = static_cast<int>(fy1 - fy0);
    if (w <= 0 || h <= 0) return 1;
    size_t differ = 0;
    auto pixel = [](const ActorLook& l, int x, int y) {
        return &l.rgb[(static_cast<size_t>(y) * static_cast<size_t>(l.width) + static_cast<size_t>(x)) * 3];
    };
    const int ax = static_cast<int>(fx0 - a.region.x), ay = static_cast<int>(fy0 - a.region.y);
    const int bx = static_cast<int>(fx0 - b.region.x), by = static_cast<int>(fy0 - b.region.y);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (ax + x >= a.width || ay + y >= a.height || bx + x >= b.width || by + y >= b.height) continue;
            const uint8_t* p = pixel(a, ax + x, ay + y);
            const uint8_t* q = pixel(b, bx + x, by + y);
            // Clearly: more than a sixth of the range in some channel, not an edge's smoothing.
            if (std::abs(p[0] - q[0]) > 40 || std::abs(p[1] - q[1]) > 40 || std::abs(p[2] - q[2]) > 40) ++differ;
        }
    return static_cast<float>(differ) / static_cast<float>(w * h);
}

namespace {

using Problems = std::vector<std::string>;

// State names drawn as text, letters the fonts do not have, the interface and its texts inside the
// screen.
void CheckTexts(Engine& engine, const FrameReport& report, const std::vector<Painter::Written>& texts, bool overlay,
                Problems& problems) {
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

    // Letters the fonts do not have.
    for (const auto& w : texts)
        if (w.boxes) problems.push_back("text \"" + w.text + "\" drawn with empty boxes at " + Where(w.px));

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
}

// The option panel's heading, and what is drawn over it.
void CheckHeading(const FrameReport& report, const std::vector<Painter::Written>& texts, Problems& problems) {
    const Viewport& vp = report.viewport;
    for (size_t i = 0; i < report.elements.size(); ++i) {
        const auto& title = report.elements[i];
        if (title.name != "OptionsTitle" || title.text.empty()) continue;
        const Rect titlePx = vp.ToPixels(title.reference);
        Rect ink = titlePx;
        for (const auto& w : texts)
            if (w.text == title.text && Overlap(w.px, titlePx)) ink = w.px;
        // What belongs to the panel itself: its cards, covers and marks (a popup over the whole
        // screen covers everything on purpose).
        const SceneObject* panel = title.object->Parent() && title.object->Parent()->Parent()
                                       ? title.object->Parent()->Parent()
                                       : title.object->Parent();
        for (size_t j = i + 1; j < report.elements.size(); ++j) {
            const auto& over = report.elements[j];
            if (!over.image || IsWithin(over.object, title.object) || !IsWithin(over.object, panel)) continue;
            if (Overlap(vp.ToPixels(over.reference), ink))
                problems.push_back("\"" + over.name + "\" " + Where(over.reference) + " covers the heading \"" +
                                   title.text + "\"");
        }
    }
}

// The actor a picture belongs to: its object or the nearest one above it with an animator.
const SceneObject* ActorOf(const SceneObject* object) {
    for (; object; object = object->Parent())
        if (const Animator* animator = object->Get<Animator>(); animator && animator->IsActiveAndEnabled())
            return object;
    return nullptr;
}

// People at a choice stand at least a sixth of the screen's height tall, from the soles to the top
// of the head as drawn standing: a phone player sees who does what.
void CheckScale(const FrameReport& report, const std::vector<Seen>& seen, Problems& problems) {
    const float least = report.viewport.px.h * kLeastStanding;
    for (const Seen& a : seen) {
        // The person's own figure: a rider is named, not the bike that carries him.
        float standing = 0;
        for (const auto& pic : report.world)
            if (pic.standing > 0 && ActorOf(pic.object) == a.object) standing = std::max(standing, pic.standing);
        if (standing <= 0 || standing >= least - 0.5f) continue;
        char buf[160];
        std::snprintf(buf, sizeof buf,
                      " stands %.0f px tall at the choice, under a sixth of the screen's height (%.0f px)",
                      static_cast<double>(standing), static_cast<double>(least));
        problems.push_back("person \"" + a.object->Path() + "\"" + buf);
    }
}

// Actors: drawn, described, where they stand, clear of the option panel, and not on one spot with
// another (the one drawn first mostly under the other).
void CheckActors(Engine& engine, const FrameReport& report, bool choosing, Problems& problems) {
    const std::vector<Seen> seen = SeeActors(engine, report);
    for (const Seen& a : seen) {
        const std::string name = "actor \"" + a.object->Path() + "\"";
        if (a.placeholder) problems.push_back(name + " has a picture without a description");
        if (!a.picture) {
            problems.push_back(name + " has no picture where it stands (" + Where({a.at.x, a.at.y, 0, 0}) + ")");
            continue;
        }
        if (choosing && a.behindPanel)
            problems.push_back(name + " stands behind the option panel: " + Where(a.picture->px));
    }

    if (choosing) CheckScale(report, seen, problems);

    for (const Seen& a : seen) {
        if (!a.picture) continue;
        const Rect& r = a.picture->px;
        const float area = r.w * r.h;
        if (area <= 0) continue;
        for (const Seen& b : seen) {
            if (&a == &b || !b.picture || b.order <= a.order) continue;
            if (IsWithin(a.object, b.object) || IsWithin(b.object, a.object)) continue;
            // A thing much larger than the actor before it (a door, a tub, a car) still shows
            // round it: what is hidden is an actor of about its coverer's size or smaller.
            const float over = b.picture->px.w * b.picture->px.h;
            if (area > kHiddenLarger * over) continue;
            if (Intersection(r, b.picture->px) >= kHiddenShare * area)
                problems.push_back("actor \"" + a.object->Path() + "\" " + Where(r) + " is hidden behind actor \"" +
                                   b.object->Path() + "\" " + Where(b.picture->px));
        }
    }
}

// Option cards that show what they offer.
void CheckCards(Engine& engine, const FrameReport& report, Problems& problems) {
    const SpriteLibrary& sprites = engine.System<RenderSystem>().Sprites();
    for (const auto& e : report.elements) {
        if (!e.image || !e.object || !e.object->Parent() || !e.object->Parent()->Get<Button>()) continue;
        const Image* image = e.object->Get<Image>();
        const SpriteDesc* card = image ? sprites.Find(image->Sprite().name) : nullptr;
        if (!card || card->caption.empty()) continue;
        if (card->picture.empty())
            problems.push_back(
                "card \"" + card->name + "\" (" + card->caption + ") draws " +
                (card->icon.empty() ? std::string("no picture") : "only the symbol \"" + card->icon + "\""));
        for (const SpritePart& part : card->picture)
            if (!part.desc)
                problems.push_back("card \"" + card->name + "\" draws the undescribed \"" + part.sprite + "\"");
    }
}

}  // namespace

std::vector<std::string> CheckFrame(Engine& engine, const FrameReport& report,
                                    const std::vector<Painter::Written>& texts, bool overlay, bool choosing) {
    Problems problems;
    CheckTexts(engine, report, texts, overlay, problems);
    CheckHeading(report, texts, problems);
    CheckActors(engine, report, choosing, problems);
    CheckCards(engine, report, problems);
    return problems;
}

}  // namespace zq::draw
