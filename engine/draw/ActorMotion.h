#pragma once
// Draws actors that have no limbs acting: the motions an animator state names (engine/render/
// Motion.h) move the actor, or the thing a motion is "on", as a whole, with everything under it,
// about its position. The scene painter gathers one frame's motions from its draw list once, then
// hands each picture's map to Apply before drawing it.
//
// A frame without motions costs one pass over the list's animators; nothing is allocated while
// drawing (at most kMaxMoved things move in one frame, the rest stand still).

#include <array>
#include <cstddef>

#include "engine/animation/Animator.h"
#include "engine/core/Math.h"
#include "engine/draw/Geometry.h"
#include "engine/render/DrawList.h"
#include "engine/render/Motion.h"
#include "engine/render/Pose.h"
#include "engine/scene/SceneObject.h"

namespace zq::draw {

class ActorMotions {
public:
    static constexpr size_t kMaxMoved = 24;

    // The motions of every animator that moves a picture of `list`. `toPixels` maps a world
    // position to window pixels, `ppu` is pixels per world unit. People are drawn `figureScale`
    // times their size (SpriteLibrary::FigureScale): a person's hop, lunge or tip is as much
    // larger, so that it reads as it would on a figure of the described size.
    template <class ToPixels>
    void Gather(const DrawList& list, ToPixels&& toPixels, float ppu, float figureScale = 1) {
        m_Count = 0;
        m_SeenCount = 0;
        for (const DrawItem& item : list.Items()) {
            const Animator* animator = NearestAnimator(item.object);
            if (!animator || Seen(animator)) continue;
            const AnimatorStateDesc* state = animator->CurrentState();
            if (!state || state->motions.empty()) continue;
            for (const StateMotion& m : state->motions) {
                const SceneObject* moved = Resolve(animator->Object(), m.on);
                if (!moved || m_Count == kMaxMoved) continue;
                Moved& e = m_Moved[m_Count++];
                e.object = moved;
                e.pose = EvaluateMotion(m, animator->CurrentStateTime(), state->length);
                const Vec3 at = moved->Position();
                const float grow = figureScale != 1 && DrawsPerson(list, moved) ? figureScale : 1;
                e.facing = Facing(*moved);
                e.pivot = toPixels(Vec3{at.x + e.pose.pivot.x * grow * e.facing, at.y + e.pose.pivot.y * grow, at.z});
                e.ppu = ppu * grow;
                if (!e.pose.active) --m_Count;
            }
        }
    }

    // Moves a picture of `object` drawn with `map`; `alpha` multiplies its opacity. False when
    // nothing moves it.
    bool Apply(const SceneObject* object, Affine& map, float& alpha) const;

    bool Empty() const { return m_Count == 0; }

    // What a motion path ("../Lever/Stick", "^Bike", "Head") names from `from`; null when nothing.
    static const SceneObject* Resolve(const SceneObject& from, std::string_view path);
    // The props the state of `animator` names (none without one).
    static PropSet PropsOf(const Animator* animator) {
        const AnimatorStateDesc* state = animator ? animator->CurrentState() : nullptr;
        return state ? state->props : 0;
    }
    // The pose of a person played by `animator`: the picture's own poses first, then the state's
    // "pose", then the words of its name.
    static Pose PoseOf(const Animator* animator, const PoseOverrides* overrides = nullptr) {
        if (!animator) return Pose::Stand;
        const std::string_view name = animator->CurrentStateName();
        if (overrides)
            for (const auto& [state, pose] : *overrides)
                if (state == name) return pose;
        const AnimatorStateDesc* state = animator->CurrentState();
        return state && state->pose ? *state->pose : PoseForState(name);
    }
    // What the figure scale grows: a person figure, or a skeleton dressed as a person (one with a
    // head; a spaceship's parts are drawn as they are), unless it rides another actor (Rose on the
    // bike, the hero in the ship), whose seat is drawn for the size it is described.
    static bool Grows(const DrawItem& item);
    // The animator that plays a picture: its object's, or the nearest one above it.
    static const Animator* NearestAnimator(const SceneObject* object);

private:
    struct Moved {
        const SceneObject* object = nullptr;
        MotionPose pose;
        Vec2 pivot{};
        float facing = 1;
        float ppu = 1;
    };
    bool Seen(const Animator* animator);
    static float Facing(const SceneObject& object);
    // Whether `object` itself is drawn as a person that grows.
    static bool DrawsPerson(const DrawList& list, const SceneObject* object);

    std::array<Moved, kMaxMoved> m_Moved{};
    size_t m_Count = 0;
    std::array<const Animator*, 64> m_Seen{};
    size_t m_SeenCount = 0;
};

// The map of a picture moved by `pose` about `pivot` (pixels): scaled and turned about it, spread
// away from it, shifted; `facing` -1 mirrors the motion's forwards. Pieces turn by `pieceSign`.
Affine MoveMap(const Affine& map, const MotionPose& pose, Vec2 pivot, float facing, float ppu, float pieceSign);

}  // namespace zq::draw
