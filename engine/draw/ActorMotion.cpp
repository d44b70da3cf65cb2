#include "engine/draw/ActorMotion.h"

#include <cmath>
#include <cstddef>

#include "engine/animation/Skeleton.h"
#include "engine/render/SpriteLibrary.h"

namespace zq::draw {

namespace {

constexpr float kDeg = 3.14159265358979f / 180.0f;

// A turn counter-clockwise on a y-down screen.
Vec2 Turn(Vec2 v, float c, float s) { return {v.x * c + v.y * s, -v.x * s + v.y * c}; }

size_t SiblingIndex(const SceneObject& object) {
    const SceneObject* parent = object.Parent();
    if (!parent) return 0;
    for (size_t i = 0; i < parent->ChildCount(); ++i)
        if (parent->Child(i) == &object) return i;
    return 0;
}

}  // namespace

Affine MoveMap(const Affine& map, const MotionPose& pose, Vec2 pivot, float facing, float ppu, float pieceSign) {
    const float turn = pose.turn * facing * kDeg;
    const float c = std::cos(turn), s = std::sin(turn);
    const auto transform = [&](Vec2 v) { return Turn({v.x * pose.scale.x, v.y * pose.scale.y}, c, s); };
    Affine out;
    const Vec2 rel = map.origin - pivot;
    out.origin = pivot + transform(rel) * (1 + pose.spread) + Vec2{pose.shift.x * facing * ppu, -pose.shift.y * ppu};
    out.ax = transform(map.ax);
    out.ay = transform(map.ay);
    if (pose.pieceTurn != 0) {
        const float t = pose.pieceTurn * pieceSign * kDeg, pc = std::cos(t), ps = std::sin(t);
        out.ax = Turn(out.ax, pc, ps);
        out.ay = Turn(out.ay, pc, ps);
    }
    return out;
}

bool ActorMotions::Apply(const SceneObject* object, Affine& map, float& alpha) const {
    if (m_Count == 0 || !object) return false;
    bool moved = false;
    // The nearest moved object wins for the turn; a motion on an ancestor further up moves it too
    // (a lever's stick tipping while the whole lever shakes).
    const SceneObject* piece = object;
    for (int depth = 0; object && depth < 10; ++depth, object = object->Parent()) {
        for (size_t i = 0; i < m_Count; ++i) {
            const Moved& e = m_Moved[i];
            if (e.object != object) continue;
            // Pieces alternate the way they turn, by their place among their siblings: the same in
            // every frame and every run.
            const float sign = (SiblingIndex(*piece) & 1) ? 1.0f : -1.0f;
            map = MoveMap(map, e.pose, e.pivot, e.facing, e.ppu, sign);
            alpha *= e.pose.alpha;
            moved = true;
        }
    }
    return moved;
}

const SceneObject* ActorMotions::Resolve(const SceneObject& from, std::string_view path) {
    const SceneObject* at = &from;
    while (!path.empty() && at) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            at = at->Parent();
        } else if (part[0] == '^') {
            const std::string_view name = part.substr(1);
            const SceneObject* up = at->Parent();
            while (up && up->Name() != name) up = up->Parent();
            at = up;
        } else {
            at = at->FindDescendant(part);
        }
    }
    return at;
}

const Animator* ActorMotions::NearestAnimator(const SceneObject* object) {
    for (int depth = 0; object && depth < 4; ++depth, object = object->Parent())
        if (const Animator* a = object->Get<Animator>()) return a;
    return nullptr;
}

bool ActorMotions::Seen(const Animator* animator) {
    for (size_t i = 0; i < m_SeenCount; ++i)
        if (m_Seen[i] == animator) return true;
    if (m_SeenCount < m_Seen.size()) m_Seen[m_SeenCount++] = animator;
    return false;
}

bool ActorMotions::Grows(const DrawItem& item) {
    const bool person = item.kind == DrawKind::Skeleton
                            ? item.source && static_cast<const Skeleton*>(item.source)->AttachmentOf("head") != nullptr
                            : item.kind == DrawKind::Sprite && item.sprite && item.sprite->shape == SpriteShape::Person;
    if (!person || !item.object) return false;
    // The person's own actor is the nearest object with an animator (the figure may be a part of
    // it); another one above it is what the person rides.
    const SceneObject* up = item.object;
    while (up && !up->Get<Animator>()) up = up->Parent();
    for (up = up ? up->Parent() : nullptr; up; up = up->Parent())
        if (up->Get<Animator>()) return false;
    return true;
}

bool ActorMotions::DrawsPerson(const DrawList& list, const SceneObject* object) {
    for (const DrawItem& item : list.Items())
        if (item.object == object && Grows(item)) return true;
    return false;
}

float ActorMotions::Facing(const SceneObject& object) { return object.WorldScale().x < 0 ? -1.0f : 1.0f; }

}  // namespace zq::draw
