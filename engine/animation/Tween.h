#pragma once
// Tweens: a value of a scene object (world position, local height, rotation, scale, or a
// renderer's colour) carried to a target over a duration with an easing curve, in game time, in
// the animate phase after the animators. At time scale 0 they stand still.
//
//     zq::Tween::MoveLocalY(*cage, 0.5f, 0.5f);
//     zq::Tween::Rotate(*tree, {0, 0, -90}, 0.5f, zq::Ease::InQuad);
//     zq::Tween::Colour(*bar, {1, 0, 0, 1}, 4);          // any behaviour with GetColor/SetColor
//
// The start value is the object's value when the tween is made. A tween ends by itself at its
// end, with Kill, or when its object is destroyed (it holds weak references only). Two tweens of
// the same value of one object both run; the one made later writes last. The default ease,
// OutQuad, starts briskly and settles, which reads as natural motion.
//
// TweenAnimation is a tween prepared in a template and played by the scripts (a clock's hands, a
// blinking bar):
//
//     { "type": "TweenAnimation", "m_Kind": "Rotate", "m_To": [0, 0, -360], "m_Duration": 6,
//       "m_Ease": "Linear", "m_Loops": -1, "m_Relative": true }
//
// Fields: m_Target (object whose value moves; default its own), m_Kind ("Move", "MoveLocalY",
// "Rotate", "Scale", "Colour"), m_To (a number for MoveLocalY; [x, y] or [x, y, z] for Move, Rotate
// and Scale, where [x, y] leaves z alone; [r, g, b], [r, g, b, a] or "#rrggbb(aa)" for Colour),
// m_Duration (seconds), m_Ease (name), m_Loops (plays; -1 forever), m_Yoyo (every other play runs
// backwards instead of starting over), m_Relative (m_To is added to the start value), m_AutoPlay
// (plays when the object starts; default false: scripts play it). Play() plays, resumes after
// Pause(), or replays from the first start value once the tween has finished.

#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"

namespace zq {

class SceneObject;

enum class Ease : uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InOutSine,
    InBack,
    OutBack
};
float Evaluate(Ease ease, float t);  // t in 0..1; OutBack and InBack leave 0..1 on the way
std::optional<Ease> EaseFromName(std::string_view name);
const char* EaseName(Ease ease);

struct TweenId {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    bool operator==(const TweenId&) const = default;
};

enum class TweenProperty : uint8_t { Position, LocalPosition, Rotation, Scale, Colour };

// How a colour tween reads and writes its renderer, so that this module needs no renderer header.
struct ColourAccess {
    Color (*get)(const Behaviour&) = nullptr;
    void (*set)(Behaviour&, Color) = nullptr;
};

// The running tweens of an engine, in slots reused through a free list: once as many tweens as
// ever run at once have been made, making and ending tweens allocates nothing. They advance in the
// order they were made, whatever slot they took.
class TweenRunner {
public:
    TweenRunner();

    struct Plan {
        TweenProperty property = TweenProperty::Position;
        uint8_t mask = 0b111;  // components written: x y z (w for colour alpha)
        float to[4]{};
        float seconds = 0;
        Ease ease = Ease::OutQuad;
        int loops = 1;  // plays; -1 forever
        bool yoyo = false;
        const float* from = nullptr;  // default: the current value
    };
    TweenId Start(SceneObject& object, const Plan& plan, Behaviour* colourTarget = nullptr, ColourAccess access = {});
    void Advance(float dt);

    bool Kill(TweenId id);
    size_t Kill(const SceneObject& object);  // every tween of the object or of a renderer on it
    bool IsActive(TweenId id) const;
    void SetPaused(TweenId id, bool paused);
    bool IsPaused(TweenId id) const;
    void SetLoops(TweenId id, int loops, bool yoyo);
    size_t ActiveCount() const { return m_Active; }

    // The value a tween's property has now, for callers that build their own targets.
    static void Read(const SceneObject& object, TweenProperty property, const Behaviour* colourTarget,
                     ColourAccess access, float out[4]);

private:
    struct Slot {  // walked once a frame, so kept flat
        Ref<SceneObject> object;
        Ref<Behaviour> colour;
        ColourAccess access;
        float from[4]{}, to[4]{};
        float duration = 0, elapsed = 0;
        int loopsLeft = 1;
        uint32_t generation = 1;
        uint32_t nextFree = 0;
        TweenProperty property = TweenProperty::Position;
        Ease ease = Ease::Linear;
        uint8_t mask = 0;
        bool live = false, paused = false, yoyo = false, backwards = false;
    };
    Slot* Find(TweenId id);
    const Slot* Find(TweenId id) const;
    void Free(uint32_t index);
    static bool Write(Slot& s, float u);  // false when the target is gone

    std::vector<Slot> m_Slots;     // slot 0 unused: a default TweenId is empty
    std::vector<TweenId> m_Order;  // running tweens in the order they were made; ended ones dropped after a pass
    uint32_t m_FreeHead = 0;
    size_t m_Active = 0;
};

class Tween {
public:
    static TweenId Move(SceneObject& object, Vec3 to, float seconds, Ease ease = Ease::OutQuad);
    static TweenId MoveLocalY(SceneObject& object, float y, float seconds, Ease ease = Ease::OutQuad);
    static TweenId Rotate(SceneObject& object, Vec3 euler, float seconds, Ease ease = Ease::OutQuad);
    static TweenId Scale(SceneObject& object, Vec3 scale, float seconds, Ease ease = Ease::OutQuad);
    static TweenId ScaleX(SceneObject& object, float x, float seconds, Ease ease = Ease::OutQuad);
    // Any behaviour with Color GetColor() const and SetColor(Color): sprite renderers, images.
    template <class R>
    static TweenId Colour(R& renderer, Color to, float seconds, Ease ease = Ease::OutQuad) {
        static_assert(std::is_base_of_v<Behaviour, R>);
        return StartColour(renderer, to, seconds, ease, AccessOf<R>());
    }

    static void Kill(SceneObject& object);
    static bool Kill(TweenId id);
    static bool IsActive(TweenId id);
    // Plays `loops` times in all (-1 forever); yoyo runs every other play backwards.
    static void SetLoops(TweenId id, int loops, bool yoyo = false);

    template <class R>
    static ColourAccess AccessOf() {
        return {[](const Behaviour& b) { return static_cast<const R&>(b).GetColor(); },
                [](Behaviour& b, Color c) { static_cast<R&>(b).SetColor(c); }};
    }

private:
    static TweenId StartColour(Behaviour& renderer, Color to, float seconds, Ease ease, ColourAccess access);
};

enum class TweenKind : uint8_t { Move, MoveLocalY, Rotate, Scale, Colour };

// One to four numbers read from the data.
struct TweenValue {
    float v[4]{};
    uint8_t count = 0;
};

template <>
struct FieldCodec<Ease, void> {
    static bool Read(const Json& j, Ease& out, const BindContext& c, const std::string& p);
};
template <>
struct FieldCodec<TweenKind, void> {
    static bool Read(const Json& j, TweenKind& out, const BindContext& c, const std::string& p);
};
template <>
struct FieldCodec<TweenValue, void> {
    static bool Read(const Json& j, TweenValue& out, const BindContext& c, const std::string& p);
};

class TweenAnimation : public Behaviour {
public:
    template <class B>
    static void Describe(B& b) {
        b.Optional("m_Target", &TweenAnimation::m_Target);
        b.Field("m_Kind", &TweenAnimation::m_Kind);
        b.Field("m_To", &TweenAnimation::m_To);
        b.Field("m_Duration", &TweenAnimation::m_Duration);
        b.Field("m_Ease", &TweenAnimation::m_Ease);
        b.Field("m_Loops", &TweenAnimation::m_Loops);
        b.Field("m_Yoyo", &TweenAnimation::m_Yoyo);
        b.Field("m_Relative", &TweenAnimation::m_Relative);
        b.Field("m_AutoPlay", &TweenAnimation::m_AutoPlay);
    }

    void Play();
    void Pause();
    bool IsPlaying() const;

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    Ref<SceneObject> m_Target;
    TweenKind m_Kind = TweenKind::Move;
    TweenValue m_To;
    float m_Duration = 1;
    Ease m_Ease = Ease::Linear;
    int m_Loops = 1;
    bool m_Yoyo = false;
    bool m_Relative = false;
    bool m_AutoPlay = false;

private:
    bool Prepare(TweenRunner::Plan& plan, SceneObject*& target, Behaviour*& colour, ColourAccess& access);

    TweenId m_Tween;
    bool m_Valid = true;
    bool m_HasFrom = false;
    float m_From[4]{};
    float m_ToResolved[4]{};
};

}  // namespace zq
