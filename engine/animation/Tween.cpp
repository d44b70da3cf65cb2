/*
 * Runs tweens in a pool of slots and supplies the functions and the behaviour that start them.
 * Tween and TweenAnimation fill in a Plan, and TweenRunner::Start copies it into a slot with the
 * start value and hands back a TweenId. Advance then adds the frame's time to the running slots,
 * turns it into a progress value, shapes that with Evaluate and lets Write set the property on the
 * target. An id pairs a slot index with a generation, so ids kept by callers or in m_Order can
 * outlive their tween: Find turns them away once the slot has been freed.
 */
#include "engine/animation/Tween.h"

#include <cmath>
#include <numbers>

#include "engine/animation/AnimationSystem.h"
#include "engine/log/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"

namespace zq {

ZQ_REGISTER_BEHAVIOUR(TweenAnimation);

// ---- easing --------------------------------------------------------------------------------------

float Evaluate(Ease ease, float t) {
    // Only the input is limited to 0..1; the result is not, which is what lets the back curves
    // leave the range.
    t = std::clamp(t, 0.f, 1.f);
    constexpr float kBack = 1.70158f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        // The two halves meet at 0.5: t = 0.25 gives 2 * 0.0625 = 0.125, and t = 0.75 gives 1 - 2
        // * 0.0625 = 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - (1 - t) * (1 - t) * (1 - t);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
        case Ease::InOutSine: return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * t);
        // Dips below zero before rising: at t = 0.5 it is 0.25 * (1.35079 - 1.70158), about
        // -0.088.
        case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
        // InBack mirrored: at t = 0.5, u is -0.5 and the result is about 1.088, and at t = 1, u is
        // 0 and the result is exactly 1.
        case Ease::OutBack: {
            const float u = t - 1;
            return 1 + u * u * ((kBack + 1) * u + kBack);
        }
    }
    return t;
}

namespace {
// Serves lookup in both directions and the list in the error message, so a new Ease needs a row
// here as well as a case in Evaluate.
constexpr std::pair<Ease, const char*> kEaseNames[] = {
    {Ease::Linear, "Linear"},         {Ease::InQuad, "InQuad"},       {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},   {Ease::InCubic, "InCubic"},     {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"}, {Ease::InOutSine, "InOutSine"}, {Ease::InBack, "InBack"},
    {Ease::OutBack, "OutBack"},
};
constexpr std::pair<TweenKind, const char*> kKindNames[] = {
    {TweenKind::Move, "Move"},   {TweenKind::MoveLocalY, "MoveLocalY"}, {TweenKind::Rotate, "Rotate"},
    {TweenKind::Scale, "Scale"}, {TweenKind::Colour, "Colour"},
};

template <class E, size_t N>
std::string NameList(const std::pair<E, const char*> (&names)[N]) {
    std::string out;
    for (size_t i = 0; i < N; ++i) out += (i ? ", " : "") + std::string(names[i].second);
    return out;
}
}  // namespace

std::optional<Ease> EaseFromName(std::string_view name) {
    for (auto& [e, n] : kEaseNames)
        if (name == n) return e;
    return std::nullopt;
}

// A value without a row in the table reads as "Linear" rather than null, so the result can be
// printed without a check.
const char* EaseName(Ease ease) {
    for (auto& [e, n] : kEaseNames)
        if (e == ease) return n;
    return "Linear";
}

// On failure out keeps the value it had, and the message lists the accepted names. The comparison
// is exact, including case.
bool FieldCodec<Ease, void>::Read(const Json& j, Ease& out, const BindContext& c, const std::string& p) {
    if (j.is_string())
        if (auto e = EaseFromName(j.get<std::string>())) return out = *e, true;
    c.Fail(p, "expected an ease name (" + NameList(kEaseNames) + "), got " +
                  (j.is_string() ? "\"" + j.get<std::string>() + "\"" : JsonKind(j)));
    return false;
}

bool FieldCodec<TweenKind, void>::Read(const Json& j, TweenKind& out, const BindContext& c, const std::string& p) {
    if (j.is_string())
        for (auto& [k, n] : kKindNames)
            if (j.get<std::string>() == n) return out = k, true;
    c.Fail(p, "expected a tween kind (" + NameList(kKindNames) + "), got " +
                  (j.is_string() ? "\"" + j.get<std::string>() + "\"" : JsonKind(j)));
    return false;
}

bool FieldCodec<TweenValue, void>::Read(const Json& j, TweenValue& out, const BindContext& c, const std::string& p) {
    // Cleared first, so a failed read leaves count at 0, which TweenAnimation::OnCreate rejects
    // for each kind.
    out = {};
    if (j.is_number()) {
        out.v[0] = j.get<float>();
        out.count = 1;
        return true;
    }
    if (j.is_string()) {
        Color col;
        if (!FieldCodec<Color>::Read(j, col, c, p)) return false;
        // A colour string counts as four components, so alpha is written too, whereas [r, g, b]
        // has count 3 and leaves alpha alone.
        out = {{col.r, col.g, col.b, col.a}, 4};
        return true;
    }
    if (!j.is_array() || j.empty() || j.size() > 4)
        return c.Fail(p, "expected a number, a list of 1 to 4 numbers or a colour, got " + JsonKind(j)), false;
    if (!ReadFloats(j, out.v, 1, 4, c, p)) return false;
    out.count = static_cast<uint8_t>(j.size());
    return true;
}

// ---- the runner ----------------------------------------------------------------------------------

TweenRunner::TweenRunner() {
    m_Slots.reserve(256);
    m_Order.reserve(256);
    m_Slots.emplace_back();  // slot 0: never issued
}

// Vectors fill the first three components and set the fourth to 0. Rotation is read as local Euler
// angles, matching what Write sets. Without a colour target or getter the default Color is
// returned.
void TweenRunner::Read(const SceneObject& o, TweenProperty property, const Behaviour* colourTarget, ColourAccess access,
                       float out[4]) {
    Vec3 v{};
    switch (property) {
        case TweenProperty::Position: v = o.Position(); break;
        case TweenProperty::LocalPosition: v = o.LocalPosition(); break;
        case TweenProperty::Rotation: v = o.LocalEuler(); break;
        case TweenProperty::Scale: v = o.LocalScale(); break;
        case TweenProperty::Colour: {
            const Color c = colourTarget && access.get ? access.get(*colourTarget) : Color{};
            out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
            return;
        }
    }
    out[0] = v.x, out[1] = v.y, out[2] = v.z, out[3] = 0;
}

// Returns an empty id, and takes no slot, when the object is dead or a colour tween lacks a live
// renderer or a setter. Nothing is written to the object here; the first write comes from Advance.
TweenId TweenRunner::Start(SceneObject& object, const Plan& plan, Behaviour* colourTarget, ColourAccess access) {
    if (!object.IsAlive() ||
        (plan.property == TweenProperty::Colour && (!colourTarget || !colourTarget->IsAlive() || !access.set)))
        return {};
    // Index 0 can mean "no free slot" because slot 0 is never issued and so never enters the free
    // list.
    uint32_t index = m_FreeHead;
    if (index) {
        m_FreeHead = m_Slots[index].nextFree;
    } else {
        index = static_cast<uint32_t>(m_Slots.size());
        m_Slots.emplace_back();
    }
    Slot& s = m_Slots[index];
    // The generation must survive the reset. Starting again at 1 would let an old id match the new
    // tween in the same slot.
    const uint32_t generation = s.generation;
    s = Slot{};
    s.generation = generation;
    s.object = &object;
    s.colour = colourTarget;
    s.access = access;
    s.property = plan.property;
    s.mask = plan.mask;
    s.ease = plan.ease;
    s.duration = std::max(plan.seconds, 0.f);
    // Zero plays is taken as one. Any negative count runs until killed, since Advance only counts
    // down from positive numbers.
    s.loopsLeft = plan.loops == 0 ? 1 : plan.loops;
    s.yoyo = plan.yoyo;
    s.live = true;
    if (plan.from) std::copy(plan.from, plan.from + 4, s.from);
    else Read(object, plan.property, colourTarget, access, s.from);
    std::copy(plan.to, plan.to + 4, s.to);
    ++m_Active;
    m_Order.push_back({index, generation});
    return {index, generation};
}

// The pointer goes into m_Slots, so it must not be kept across a Start, which may grow the vector.
TweenRunner::Slot* TweenRunner::Find(TweenId id) {
    if (!id || id.index >= m_Slots.size()) return nullptr;
    Slot& s = m_Slots[id.index];
    return s.live && s.generation == id.generation ? &s : nullptr;
}

const TweenRunner::Slot* TweenRunner::Find(TweenId id) const { return const_cast<TweenRunner*>(this)->Find(id); }

// Call it only for a live slot: a second call would link the slot into the free list twice and
// count m_Active down again. The entry in m_Order stays until Advance sweeps it.
void TweenRunner::Free(uint32_t index) {
    Slot& s = m_Slots[index];
    s.live = false;
    s.object = nullptr;
    s.colour = nullptr;
    ++s.generation;  // every id of the ended tween reads as ended
    s.nextFree = m_FreeHead;
    m_FreeHead = index;
    --m_Active;
}

bool TweenRunner::Kill(TweenId id) {
    if (!Find(id)) return false;
    Free(id.index);
    return true;
}

// Walks the slots rather than m_Order, so freeing during the walk disturbs nothing. Returns how
// many tweens ended.
size_t TweenRunner::Kill(const SceneObject& object) {
    size_t n = 0;
    for (uint32_t i = 1; i < m_Slots.size(); ++i) {
        Slot& s = m_Slots[i];
        if (!s.live) continue;
        const Behaviour* colour = s.colour.Get();
        if (s.object.Get() == &object || (colour && &colour->Object() == &object)) {
            Free(i);
            ++n;
        }
    }
    return n;
}

bool TweenRunner::IsActive(TweenId id) const { return Find(id) != nullptr; }

void TweenRunner::SetPaused(TweenId id, bool paused) {
    if (Slot* s = Find(id)) s->paused = paused;
}

bool TweenRunner::IsPaused(TweenId id) const {
    const Slot* s = Find(id);
    return s && s->paused;
}

void TweenRunner::SetLoops(TweenId id, int loops, bool yoyo) {
    if (Slot* s = Find(id)) {
        // The play under way counts as one of these: 3 set in mid-play means this play and two
        // more.
        s->loopsLeft = loops == 0 ? 1 : loops;
        s->yoyo = yoyo;
    }
}

// Sets the property for progress u, where 0 is the start value and 1 the target. Returns false
// when the object or renderer is gone, which makes Advance free the slot.
bool TweenRunner::Write(Slot& s, float u) {
    SceneObject* o = s.object.Get();
    if (!o) return false;
    const float e = Evaluate(s.ease, u);
    float v[4];
    for (int i = 0; i < 4; ++i) v[i] = s.from[i] + (s.to[i] - s.from[i]) * e;  // unclamped: OutBack overshoots
    if (s.property == TweenProperty::Colour) {
        Behaviour* b = s.colour.Get();
        if (!b) return false;
        // The current colour is read back so that channels outside the mask keep what others have
        // set since the start.
        Color c = s.access.get(*b);
        float* out[4] = {&c.r, &c.g, &c.b, &c.a};
        for (int i = 0; i < 4; ++i)
            if (s.mask & (1u << i)) *out[i] = v[i];
        s.access.set(*b, c);
        return true;
    }
    float cur[4];
    // As with colour, unmasked axes come from the object as it is now. A ScaleX tween therefore
    // leaves y and z free for other code to change while it runs.
    Read(*o, s.property, nullptr, {}, cur);
    for (int i = 0; i < 3; ++i)
        if (s.mask & (1u << i)) cur[i] = v[i];
    const Vec3 value{cur[0], cur[1], cur[2]};
    switch (s.property) {
        case TweenProperty::Position: o->SetPosition(value); break;
        case TweenProperty::LocalPosition: o->SetLocalPosition(value); break;
        case TweenProperty::Rotation: o->SetLocalEuler(value); break;
        case TweenProperty::Scale: o->SetLocalScale(value); break;
        case TweenProperty::Colour: break;
    }
    return true;
}

// Paused tweens gather no time. With dt at or below 0 nothing is written, but killed tweens are
// still swept from the order.
void TweenRunner::Advance(float dt) {
    for (size_t k = 0; dt > 0 && k < m_Order.size(); ++k) {
        const TweenId id = m_Order[k];
        Slot* found = Find(id);
        if (!found || found->paused) continue;
        Slot& s = *found;
        s.elapsed += dt;
        bool finished = false;
        // A frame may cross the end of several short loops; each crossing turns or restarts it.
        while (s.elapsed >= s.duration) {
            // With duration 0.5, 3 plays and a step of 1.2, two ends are crossed: loopsLeft goes
            // to 1, elapsed to 0.2, and u becomes 0.4. A count of -1 never passes the first test,
            // so it never finishes.
            if (s.loopsLeft > 0 && --s.loopsLeft == 0) {
                finished = true;
                break;
            }
            s.elapsed = s.duration > 0 ? s.elapsed - s.duration : 0;
            if (s.yoyo) s.backwards = !s.backwards;
            // With no duration the loop condition would stay true forever for an endless tween, so
            // such a tween gets through one play per frame.
            if (s.duration <= 0) break;
        }
        // A finished tween uses exactly 1, so it lands on its end value however far the frame
        // overshot. A yoyo of 2 plays ends backwards, at 1 - 1 = 0, which is the start value.
        const float u = finished || s.duration <= 0 ? 1.f : s.elapsed / s.duration;
        // Write comes first in the test so that the last value is set before the slot is freed.
        if (!Write(s, s.backwards ? 1 - u : u) || finished) Free(id.index);
    }
    // Ended tweens (here, or killed since the last pass) leave the order; the living keep theirs.
    if (m_Order.size() > m_Active) std::erase_if(m_Order, [this](TweenId id) { return Find(id) == nullptr; });
}

// ---- the facade ----------------------------------------------------------------------------------

namespace {
// Components outside the mask may hold anything in `to`, as Write ignores them; the zeros passed
// by MoveLocalY and ScaleX rely on this.
TweenId StartOn(SceneObject& o, TweenProperty property, uint8_t mask, Vec3 to, float seconds, Ease ease) {
    TweenRunner::Plan plan;
    plan.property = property;
    plan.mask = mask;
    plan.to[0] = to.x, plan.to[1] = to.y, plan.to[2] = to.z;
    plan.seconds = seconds;
    plan.ease = ease;
    return AnimationSystem::Get().Tweens().Start(o, plan);
}
}  // namespace

TweenId Tween::Move(SceneObject& o, Vec3 to, float seconds, Ease ease) {
    return StartOn(o, TweenProperty::Position, 0b111, to, seconds, ease);
}
TweenId Tween::MoveLocalY(SceneObject& o, float y, float seconds, Ease ease) {
    return StartOn(o, TweenProperty::LocalPosition, 0b010, {0, y, 0}, seconds, ease);
}
TweenId Tween::Rotate(SceneObject& o, Vec3 euler, float seconds, Ease ease) {
    return StartOn(o, TweenProperty::Rotation, 0b111, euler, seconds, ease);
}
TweenId Tween::Scale(SceneObject& o, Vec3 scale, float seconds, Ease ease) {
    return StartOn(o, TweenProperty::Scale, 0b111, scale, seconds, ease);
}
TweenId Tween::ScaleX(SceneObject& o, float x, float seconds, Ease ease) {
    return StartOn(o, TweenProperty::Scale, 0b001, {x, 0, 0}, seconds, ease);
}

TweenId Tween::StartColour(Behaviour& renderer, Color to, float seconds, Ease ease, ColourAccess access) {
    if (!renderer.IsAlive()) return {};
    TweenRunner::Plan plan;
    plan.property = TweenProperty::Colour;
    plan.mask = 0b1111;
    plan.to[0] = to.r, plan.to[1] = to.g, plan.to[2] = to.b, plan.to[3] = to.a;
    plan.seconds = seconds;
    plan.ease = ease;
    return AnimationSystem::Get().Tweens().Start(renderer.Object(), plan, &renderer, access);
}

void Tween::Kill(SceneObject& object) { AnimationSystem::Get().Tweens().Kill(object); }
bool Tween::Kill(TweenId id) { return AnimationSystem::Get().Tweens().Kill(id); }
bool Tween::IsActive(TweenId id) { return AnimationSystem::Get().Tweens().IsActive(id); }
void Tween::SetLoops(TweenId id, int loops, bool yoyo) { AnimationSystem::Get().Tweens().SetLoops(id, loops, yoyo); }

// ---- prepared tweens -----------------------------------------------------------------------------

namespace {
// Prepared colour tweens work on a SpriteRenderer only, while Tween::Colour takes any behaviour
// with the two colour methods.
bool FindColourTarget(SceneObject& object, Behaviour*& target, ColourAccess& access) {
    SpriteRenderer* r = object.Get<SpriteRenderer>();
    if (!r) return false;
    target = r;
    access = Tween::AccessOf<SpriteRenderer>();
    return true;
}
}  // namespace

// Checks the number of components once all fields are known, since the right count depends on
// m_Kind. A mismatch is logged and clears m_Valid, which turns Play into a no-op.
void TweenAnimation::OnCreate() {
    const uint8_t n = m_To.count;
    bool ok = true;
    switch (m_Kind) {
        case TweenKind::MoveLocalY: ok = n == 1; break;
        case TweenKind::Colour: ok = n == 3 || n == 4; break;
        default: ok = n == 2 || n == 3; break;
    }
    if (!ok) {
        m_Valid = false;
        const char* want = m_Kind == TweenKind::MoveLocalY ? "one number"
                           : m_Kind == TweenKind::Colour   ? "a colour ([r, g, b], [r, g, b, a] or \"#rrggbb\")"
                                                           : "[x, y] or [x, y, z]";
        Log::Error("the tween animation on " + Object().Path() + " does nothing: m_To needs " + want + " for its kind");
    }
}

void TweenAnimation::OnStart() {
    if (m_AutoPlay) Play();
}

// The tween may run on m_Target, which can outlive this behaviour, so it is ended here explicitly.
// The engine or its animation system may already be gone at this point, hence the null checks.
void TweenAnimation::OnDestroy() {
    if (Engine* e = Engine::CurrentOrNull())
        if (auto* sys = e->FindSystem<AnimationSystem>()) sys->Tweens().Kill(m_Tween);
}

// Fills the plan for one play; false means there is nothing to play on. Duration, ease, loops and
// yoyo are taken afresh each time, but the start and end values are fixed by the first successful
// call.
bool TweenAnimation::Prepare(TweenRunner::Plan& plan, SceneObject*& target, Behaviour*& colour, ColourAccess& access) {
    // A target named in the template and destroyed since is not the object itself.
    target = m_Target.Id() ? m_Target.Get() : &Object();
    if (!target) return false;
    const uint8_t n = m_To.count;
    switch (m_Kind) {
        case TweenKind::Move: plan.property = TweenProperty::Position, plan.mask = n == 3 ? 0b111 : 0b011; break;
        case TweenKind::MoveLocalY: plan.property = TweenProperty::LocalPosition, plan.mask = 0b010; break;
        case TweenKind::Rotate: plan.property = TweenProperty::Rotation, plan.mask = n == 3 ? 0b111 : 0b011; break;
        case TweenKind::Scale: plan.property = TweenProperty::Scale, plan.mask = n == 3 ? 0b111 : 0b011; break;
        case TweenKind::Colour: plan.property = TweenProperty::Colour, plan.mask = n == 4 ? 0b1111 : 0b0111; break;
    }
    if (m_Kind == TweenKind::Colour && !FindColourTarget(*target, colour, access)) {
        Log::Error("the tween animation on " + Object().Path() + " has no sprite renderer to colour on " +
                   target->Path());
        return false;
    }
    if (!m_HasFrom) {
        // The first play fixes the start and the target, so a replay after the end repeats it
        // exactly, relative or not.
        TweenRunner::Read(*target, plan.property, colour, access, m_From);
        float to[4];
        std::copy(m_To.v, m_To.v + 4, to);
        if (m_Kind == TweenKind::MoveLocalY) to[0] = 0, to[1] = m_To.v[0];  // the height is local y
        // A relative MoveLocalY of 0.5 from local y 1 resolves to 1.5. Later plays again run from
        // 1 to 1.5 instead of climbing to 2.
        for (int i = 0; i < 4; ++i) m_ToResolved[i] = (m_Relative ? m_From[i] : 0) + to[i];
        m_HasFrom = true;
    }
    std::copy(m_ToResolved, m_ToResolved + 4, plan.to);
    // Points into this behaviour; Start copies the four floats before returning, so the slot keeps
    // no pointer here.
    plan.from = m_From;
    plan.seconds = m_Duration;
    plan.ease = m_Ease;
    plan.loops = m_Loops;
    plan.yoyo = m_Yoyo;
    return true;
}

void TweenAnimation::Play() {
    if (!m_Valid || !IsAlive()) return;
    TweenRunner& runner = AnimationSystem::Get().Tweens();
    // A running tween carries on undisturbed and a paused one resumes where it stopped. Once it
    // has finished or been killed the id is stale, and a new tween is started below.
    if (runner.IsActive(m_Tween)) {
        runner.SetPaused(m_Tween, false);
        return;
    }
    TweenRunner::Plan plan;
    SceneObject* target = nullptr;
    Behaviour* colour = nullptr;
    ColourAccess access;
    if (!Prepare(plan, target, colour, access)) return;
    m_Tween = runner.Start(*target, plan, colour, access);
}

void TweenAnimation::Pause() {
    if (Engine* e = Engine::CurrentOrNull())
        if (auto* sys = e->FindSystem<AnimationSystem>()) sys->Tweens().SetPaused(m_Tween, true);
}

bool TweenAnimation::IsPlaying() const {
    Engine* e = Engine::CurrentOrNull();
    auto* sys = e ? e->FindSystem<AnimationSystem>() : nullptr;
    // Both tests are needed, because IsPaused is also false for a tween that has ended.
    return sys && sys->Tweens().IsActive(m_Tween) && !sys->Tweens().IsPaused(m_Tween);
}

}  // namespace zq
