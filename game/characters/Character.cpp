/*
 * Moves actors about a level and runs their throws, bubbles and looks. A start call stores target,
 * speed and callback and switches the actor's state machine; OnFrame then updates that machine,
 * the move steps bring the actor closer, and arrival runs the callback and returns to the wait
 * state. All actors share one list, through which a walker finds its place in the row at a common
 * target. Init has to come first: a walk or chase asked for without a state machine is logged and
 * dropped.
 */
#include "game/characters/Character.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/Skeleton.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/log/Trace.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "game/characters/AnimationStates.h"
#include "game/common/Yielders.h"

namespace game {

namespace {
// Within this distance of its target a walk or chase has arrived.
constexpr float kArrivalDistance = 0.1f;
// Actors sent to one point arrive side by side, each its row gap (m_RowGap) short of the one ahead
// of it, so that a chase ends in a row, not in one heap.
constexpr float kSamePoint = 0.15f;

// Every actor that exists, in creation order.
std::vector<Character*>& Actors() {
    // Built on first use, so it is there when the first constructor registers. The destructor
    // takes the pointer out again, and std::erase keeps the order of the rest, on which the tie
    // rule in StopPoint rests.
    static std::vector<Character*> all;
    return all;
}

// A plain length in x and y, not a squared one, so it compares directly with kArrivalDistance and
// kSamePoint. Depth plays no part.
float Distance2(zq::Vec3 a, zq::Vec3 b) { return zq::Vec2{a.x - b.x, a.y - b.y}.Length(); }
}  // namespace

CharacterGlobalState* CharacterGlobalState::Instance() {
    // One instance serves every character, so whatever belongs to a single actor has to be kept in
    // the Character and not in the state.
    static CharacterGlobalState s;
    return &s;
}
CharacterWaitState* CharacterWaitState::Instance() {
    static CharacterWaitState s;
    return &s;
}
CharacterMoveToTargetState* CharacterMoveToTargetState::Instance() {
    static CharacterMoveToTargetState s;
    return &s;
}
CharacterRunOutofDogTargetState* CharacterRunOutofDogTargetState::Instance() {
    static CharacterRunOutofDogTargetState s;
    return &s;
}

Character::Character() { Actors().push_back(this); }
Character::~Character() { std::erase(Actors(), this); }

// Also false before Init, so StopPoint treats an actor without a state machine as one standing
// still.
bool Character::IsWalkingToTarget() const {
    return m_StateMachine && (m_StateMachine->isInState(CharacterMoveToTargetState::Instance()) ||
                              m_StateMachine->isInState(CharacterRunOutofDogTargetState::Instance()));
}

// The stop lies on the line from the target to this actor: the target itself for place 0, else one
// row gap further back per place. No place is reserved. Each step works it out afresh from where
// the others are, so it shifts as they arrive, leave or are sent elsewhere.
zq::Vec3 Character::StopPoint() const {
    const zq::Vec3 me = Object().Position();
    const float mine = Distance2(me, m_MoveTarget);
    // This also keeps a zero distance out of the division below.
    if (mine <= kArrivalDistance) return m_MoveTarget;
    const zq::Vec2 towardsMe{(me.x - m_MoveTarget.x) / mine, (me.y - m_MoveTarget.y) / mine};
    const float gap = std::max(0.0f, m_RowGap);
    // The others sent to the same point: those still on their way and nearer to it go first;
    // those already stopped in the row hold their places in it.
    int walkingAhead = 0;
    uint32_t held = 0;   // places of the row taken by those who stopped, as bits
    bool before = true;  // those created before this one win a tie
    for (const Character* other : Actors()) {
        if (other == this) {
            before = false;
            continue;
        }
        if (!other->IsActiveAndEnabled() || Distance2(other->m_MoveTarget, m_MoveTarget) >= kSamePoint) continue;
        const zq::Vec3 at = other->Object().Position();
        const float theirs = Distance2(at, m_MoveTarget);
        if (other->IsWalkingToTarget()) {
            // Of two walkers equally far away exactly one counts the other as ahead, so they do
            // not both claim the same place.
            walkingAhead += theirs < mine || (theirs == mine && before);
            continue;
        }
        // How far the other stands from the target along this actor's own side. With the target at
        // (0, 0) and this actor at (4, 0), one stopped at (-1, 0) gives -1: it is on the far side
        // and takes no place in this row.
        const float side = (at.x - m_MoveTarget.x) * towardsMe.x + (at.y - m_MoveTarget.y) * towardsMe.y;
        // The nearest place in the row, accepted when the actor is within 0.25 of it. With a gap
        // of 1, one standing 2.1 away holds place 2, while one at 1.4 is 0.4 off place 1 and is
        // ignored. The limit of 8 below also keeps the shift inside the 32 bits of held.
        const float place = gap > 0 ? std::round(theirs / gap) : 0;
        if (side < -kSamePoint || place > 8 || std::fabs(theirs - place * gap) > kSamePoint + kArrivalDistance)
            continue;
        held |= 1u << static_cast<int>(place);
    }
    // The first free place after those the walkers ahead will take.
    int place = 0;
    // Held places are stepped over, and each free one passed is left to a walker ahead. With
    // places 0 and 1 held and one walker ahead, place 2 goes to that walker and this actor gets
    // place 3.
    for (int left = walkingAhead; place < 31 && ((held >> place & 1u) || left > 0); ++place)
        if (!(held >> place & 1u)) --left;
    if (place == 0) return m_MoveTarget;
    // Capped at the present distance, so an actor never backs away to reach its place. With a gap
    // of 1, place 3 and 1.2 left to go, the stop is where it already stands, and it arrives at
    // once.
    const float back = std::min(gap * static_cast<float>(place), mine);
    return {m_MoveTarget.x + towardsMe.x * back, m_MoveTarget.y + towardsMe.y * back, m_MoveTarget.z};
}

// Until this has run, OnFrame does nothing and the calls that start or stop a move log an error.
void Character::Init() {
    m_StateMachine = std::make_unique<StateMachine<Character>>(*this);
    m_StateMachine->SetGlobalState(CharacterGlobalState::Instance());
    m_StateMachine->SetCurrentState(CharacterWaitState::Instance());
}

void Character::OnFrame() {
    if (!m_StateMachine) return;
    m_StateMachine->Update();
    // The update can run a script's callback, which may destroy this actor, so both are checked
    // again before the state is read.
    if (!IsAlive() || !m_StateMachine) return;
    if (auto* s = m_StateMachine->CurrentState()) m_CurrentState = s->Name();
}

// ---- animator ---------------------------------------------------------------------------------

void Character::SetTriggerAnimator(const std::string& triggerName, zq::Callback callback) {
    zq::Animator* animator = m_Animator.Get();
    // Without an animator the callback is not stored anywhere, so a step that waits for it is not
    // told.
    if (!animator) return;
    animator->SetTrigger(triggerName);
    // Every bridge gets the same callback, so the first exit of any bridged state reports it.
    animator->ForEachStateBehaviour<CharacterAnimationState>(
        [&](CharacterAnimationState& s) { s.m_ExitCallback = callback; });
}

void Character::SetBoolAnimator(const std::string& parameterName, bool b) {
    if (zq::Animator* animator = m_Animator.Get()) animator->SetBool(parameterName, b);
}

// ---- walking ----------------------------------------------------------------------------------

void Character::TraceWalk(const char* op, const std::string& anim) const {
    const zq::Vec3 p = Object().Position();
    zq::Json fields = {{"object", Object().Name()}, {"op", op}, {"anim", anim}, {"speed", m_MoveSpeed}};
    // A start records where the actor is sent, the other operations where it is. The target is the
    // point asked for, not the actual stop in the row.
    if (std::string_view(op) == "start") {
        fields["x"] = m_MoveTarget.x;
        fields["y"] = m_MoveTarget.y;
    } else {
        fields["x"] = p.x;
        fields["y"] = p.y;
    }
    zq::Trace::Emit("walk", std::move(fields));
}

void Character::StartMoveToTarget(zq::Vec3 target, float speed, const std::string& walkAnimationName,
                                  zq::Callback callback) {
    if (!m_StateMachine) {
        zq::Log::Error("Character " + Object().Path() + " was asked to walk before Init");
        return;
    }
    // The actor's own depth replaces the target's, so walking does not change z.
    m_MoveTarget = {target.x, target.y, Object().Position().z};
    m_MoveSpeed = speed;
    // The callback of a move still in progress is replaced here without being run.
    m_MoveDoneCallback = std::move(callback);
    // The name changes before the state does: a walk in progress exits by clearing the new name's
    // boolean, and the old one stays as it was.
    m_WalkAnimationName = walkAnimationName;
    TraceWalk("start", m_WalkAnimationName);
    m_StateMachine->ChangeState(CharacterMoveToTargetState::Instance());
}

// Redirects a move in progress while keeping its speed, callback and animation. This needs no
// state change because each step reads the target again.
void Character::SetMoveTarget(zq::Vec3 target) { m_MoveTarget = {target.x, target.y, Object().Position().z}; }

void Character::StopMoveToTarget() {
    if (!m_StateMachine) {
        zq::Log::Error("Character " + Object().Path() + " was asked to stop before Init");
        return;
    }
    // Only a real move is traced as stopped, but the change to the wait state is made either way.
    // The arrival callback is not run.
    const bool moving = m_StateMachine->isInState(CharacterMoveToTargetState::Instance()) ||
                        m_StateMachine->isInState(CharacterRunOutofDogTargetState::Instance());
    if (moving) TraceWalk("stop", m_WalkAnimationName);
    m_StateMachine->ChangeState(CharacterWaitState::Instance());
}

void Character::StartDogChase(zq::Vec3 target, float speed, zq::Callback callback) {
    if (!m_StateMachine) {
        zq::Log::Error("Character " + Object().Path() + " was asked to chase before Init");
        return;
    }
    m_MoveTarget = {target.x, target.y, Object().Position().z};
    // The walk animation name is left alone, so a walk that this chase interrupts still clears its
    // own boolean on exit.
    m_MoveDoneCallback = std::move(callback);
    m_MoveSpeed = speed;
    TraceWalk("start", "DogChase");
    m_StateMachine->ChangeState(CharacterRunOutofDogTargetState::Instance());
}

// Moves one frame towards the current stop and returns true once less than kArrivalDistance is
// left. The step is cut to the remaining distance so that it cannot overshoot: at speed 5 and a
// frame of 0.02 it is 0.1, but with 0.06 left it is 0.06.
bool Character::StepTowardsTarget() {
    const zq::Vec3 stop = StopPoint();
    zq::Vec3 pos = Object().Position();
    const zq::Vec3 d{stop.x - pos.x, stop.y - pos.y, 0};
    const float remaining = d.Length();
    if (remaining > 0) {
        const float step = std::min(zq::Time::FrameDuration() * m_MoveSpeed, remaining);
        pos += d * (step / remaining);
        Object().SetPosition(pos);
    }
    const zq::Vec2 left = zq::Vec2{stop.x, stop.y} - pos.XY();
    return left.Length() < kArrivalDistance;
}

void Character::OnMoveToTargetStart() {}

void Character::OnMoveToTargetExecute() {
    const bool arrived = StepTowardsTarget();
    if (!m_WalkAnimationName.empty()) SetBoolAnimator(m_WalkAnimationName, true);
    if (!arrived) return;
    TraceWalk("arrive", m_WalkAnimationName);
    // The callback may start the next walk at once, so it is taken before the state changes.
    zq::Callback done = m_MoveDoneCallback;
    m_StateMachine->ChangeState(CharacterWaitState::Instance());
    // Comes last because the callback may start another move or destroy the actor; nothing of the
    // actor is touched after it.
    if (done) done();
}

void Character::OnMoveToTargetExit() {
    if (!m_WalkAnimationName.empty()) SetBoolAnimator(m_WalkAnimationName, false);
}

void Character::OnRunOutofDogStart() {}

void Character::OnRunOutofDogExecute() {
    const bool arrived = StepTowardsTarget();
    SetBoolAnimator("DogChase", true);
    if (!arrived) return;
    TraceWalk("arrive", "DogChase");
    // Here the callback runs while the chase boolean is still set; the chase ends after it.
    zq::Callback done = m_MoveDoneCallback;
    if (done) done();
    // The callback may have destroyed the actor, hence the check. A move that the callback starts
    // is replaced by the wait state here, unlike after a walk.
    if (IsAlive() && m_StateMachine) m_StateMachine->ChangeState(CharacterWaitState::Instance());
}

void Character::OnRunOutofDogExit() { SetBoolAnimator("DogChase", false); }

// ---- throwing ---------------------------------------------------------------------------------

void Character::SetupThrowObject(zq::RigidBody2D* rigidbody, zq::Vec2 direction, float force,
                                 zq::Callback throwCallback, zq::SceneObject* startThrowPos) {
    // Nothing moves yet: the throw is only stored until ThrowObject is called.
    m_ThrowingRigidbody = rigidbody;
    m_ThrowingDirection = direction;
    m_Force = force;
    m_ThrowCallback = std::move(throwCallback);
    m_StartThrowPos = startThrowPos;
}

// Puts the body at the start position, or at the right hand if none was given, and then pushes it.
// With neither, it leaves from where it is. The direction's length scales the push: (0.6, 0.8)
// with force 500 gives (300, 400). The setup is kept, so a second call throws the same body and
// runs the callback again.
void Character::ThrowObject() {
    zq::RigidBody2D* body = m_ThrowingRigidbody.Get();
    if (!body) return;
    zq::SceneObject* from = m_StartThrowPos ? m_StartThrowPos.Get() : m_RightHandPosition.Get();
    if (from) body->Object().SetPosition(from->Position());
    body->AddForce(m_ThrowingDirection * m_Force);
    if (m_ThrowCallback) m_ThrowCallback();
}

// ---- bubbles ----------------------------------------------------------------------------------

void Character::ActiveThinking(const zq::SpriteName& sp, float time) {
    if (zq::Animator* thinking = m_ThinkingAnimator.Get()) {
        thinking->Object().SetActive(true);
        thinking->SetTrigger("Think");
    }
    if (zq::SpriteRenderer* image = m_ThinkImage.Get()) image->SetSprite(sp);
    StartRoutine(coThinking(time));
}

zq::Routine Character::coThinking(float time) {
    // The animator is looked up after the wait, since it may have gone in the meantime.
    co_await Yielders::Get(time);
    if (zq::Animator* thinking = m_ThinkingAnimator.Get()) thinking->Object().SetActive(false);
}

void Character::StopThinking() {
    if (zq::Animator* thinking = m_ThinkingAnimator.Get()) thinking->Object().SetActive(false);
    // Ends the pending hide of coThinking, which could otherwise close a bubble opened later. It
    // is not limited to that routine: the character's other routines stop too.
    StopAllRoutines();
}

void Character::ActiveTalkBubble(bool isActive) {
    if (m_TalkingObject) m_TalkingObject->SetActive(isActive);
    if (m_TalkingBubble) m_TalkingBubble->SetActive(isActive);
}

void Character::ActiveTalkBubble(const zq::SpriteName& sp) {
    if (m_TalkingObject) zq::SceneObject::Destroy(m_TalkingObject.Get());
    if (m_TalkingBubble) {
        m_TalkingBubble->SetActive(true);
        if (zq::SpriteRenderer* icon = m_TalkingIcon.Get()) icon->SetSprite(sp);
    }
}

// The bubble holds on to the object and destroys it when a different one, or a sprite, takes its
// place. A null object still opens the bubble, with the icon hidden and nothing in its place.
void Character::ActiveTalkBubble(zq::SceneObject* obj) {
    // The object already held is shown again, not destroyed first (a repeated line of talk).
    if (m_TalkingObject && m_TalkingObject.Get() != obj) zq::SceneObject::Destroy(m_TalkingObject.Get());
    zq::SpriteRenderer* icon = m_TalkingIcon.Get();
    if (m_TalkingBubble) {
        m_TalkingBubble->SetActive(true);
        if (icon) icon->Object().SetActive(false);
    }
    m_TalkingObject = obj;
    if (!obj) return;
    obj->SetActive(true);
    // A local position is copied, so the object lands on the icon's spot when both have the same
    // parent.
    if (icon) obj->SetLocalPosition(icon->Object().LocalPosition());
}

// ---- looks ------------------------------------------------------------------------------------

void Character::SetSkin(const std::vector<std::string>& skins) {
    zq::Skeleton* skeleton = m_Skeleton.Get();
    if (!skeleton) return;
    // The order is head, body, trousers, shoes, and names after the fourth are ignored. A missing
    // head skin leaves the look unchanged, while any other missing part is logged and the rest are
    // still put on.
    if (skins.size() < 4) {
        zq::Log::Error("Character " + Object().Path() + " was given " + std::to_string(skins.size()) +
                       " skin names; it needs head, body, trousers and shoes");
        return;
    }
    auto combined = skeleton->Data().FindSkin(skins[0]);
    if (!combined) {
        zq::Log::Error("Character " + Object().Path() + " has no skin \"" + skins[0] + "\"");
        return;
    }
    for (size_t i = 1; i < 4; ++i) {
        if (auto part = skeleton->Data().FindSkin(skins[i])) combined->AddSkin(*part);
        else zq::Log::Error("Character " + Object().Path() + " has no skin \"" + skins[i] + "\"");
    }
    skeleton->SetSkin(*combined);
    skeleton->SetSlotsToSetupPose();
}

void Character::SetSkin(const std::string& skinName) {
    if (zq::Skeleton* skeleton = m_Skeleton.Get()) skeleton->SetSkin(skinName);
}

void Character::ActiveShadow(bool isActive) {
    if (m_Shadow) m_Shadow->SetActive(isActive);
}

// Takes x and y from the argument and keeps the actor's own depth.
void Character::SetPosition(zq::Vec3 pos) { Object().SetPosition({pos.x, pos.y, Object().Position().z}); }

// The figure's renderer is the skeleton, on the animator's object when not named.
static zq::Skeleton* FigureOf(const Character& c) {
    if (zq::Skeleton* s = c.m_Skeleton.Get()) return s;
    zq::Animator* animator = c.m_Animator.Get();
    return animator ? animator->Object().Get<zq::Skeleton>() : nullptr;
}

// Does nothing when neither the character nor its animator's object has a skeleton.
void Character::SetSortingLayer(const std::string& name) {
    if (zq::Skeleton* figure = FigureOf(*this)) figure->SetSortingLayer(name);
}

void Character::SetSortingOrder(int order) {
    if (zq::Skeleton* figure = FigureOf(*this)) figure->SetSortingOrder(order);
}

}  // namespace game
