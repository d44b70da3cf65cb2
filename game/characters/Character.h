#pragma once
// The base of every animated actor in the levels, and the one way level scripts drive one: animator
// triggers with a completion callback, booleans, walks and dog chases to a target, throws, thought
// and talk bubbles, skins and drawing order. Movement runs on a per-actor state machine whose four
// states are shared singletons forwarding to the actor's own virtual operations.
//
// Trace: "walk" {object, op: "start" | "arrive" | "stop", x, y, speed, anim} for walks and chases.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"
#include "game/characters/CharacterType.h"
#include "game/characters/StateMachine.h"

namespace zq {
class Animator;
class Skeleton;
class SpriteRenderer;
class RigidBody2D;
class Collider2D;
}  // namespace zq

namespace game {

class Character : public zq::Behaviour {
public:
    Character();
    ~Character() override;

    CharacterType m_CharacterType = CharacterType::ZAVO;
    zq::Ref<zq::Animator> m_Animator;
    zq::Ref<zq::Skeleton> m_Skeleton;
    std::string m_CurrentState;  // the current state's name, refreshed every frame, for inspection
    zq::Ref<zq::SpriteRenderer> m_ThinkImage;
    zq::Ref<zq::Animator> m_ThinkingAnimator;
    zq::Ref<zq::SceneObject> m_TalkingBubble;
    zq::Ref<zq::SpriteRenderer> m_TalkingIcon;
    zq::Ref<zq::SceneObject> m_TalkingObject;
    zq::Ref<zq::SceneObject> m_Shadow;
    zq::Ref<zq::RigidBody2D> m_Rigidbody2D;
    zq::Ref<zq::Collider2D> m_Collider2D;
    zq::Ref<zq::SceneObject> m_RightHandPosition;
    zq::Ref<zq::SceneObject> m_LeftHandPosition;
    zq::Ref<zq::SceneObject> m_StartThrowPos;
    zq::Ref<zq::RigidBody2D> m_ThrowingRigidbody;
    zq::Vec2 m_ThrowingDirection{};
    float m_Force = 300;
    zq::Callback m_ThrowCallback;
    zq::Vec3 m_MoveTarget{};
    float m_MoveSpeed = 0;
    zq::Callback m_MoveDoneCallback;
    std::string m_WalkAnimationName = "Walk";
    // How far short of the one ahead this actor stops when others are sent to the same point
    // (StopPoint): room for a grown figure (engine/render/SpriteLibrary.h's figure scale).
    // Those sent to one point together share it.
    float m_RowGap = kRowGap;
    static constexpr float kRowGap = 1.7f;

    // The actor's own placement.
    zq::SceneObject& Transform() const { return Object(); }
    StateMachine<Character>* GetStateMachine() const { return m_StateMachine.get(); }

    // Creates the state machine, idle; must run before any walk, chase or stop.
    virtual void Init();
    virtual void ActiveThinking(const zq::SpriteName& sp, float time = 2);
    void StopThinking();
    // Fires the trigger and hands `callback` to every completion bridge of the animator; an empty
    // callback disarms them. Without an animator nothing happens and the callback never runs.
    virtual void SetTriggerAnimator(const std::string& triggerName, zq::Callback callback = {});
    virtual void SetBoolAnimator(const std::string& parameterName, bool b);

    // Walks to (target.x, target.y) keeping the actor's own z; a walk or chase in progress is
    // replaced without its callback. An empty walk name moves the actor without any boolean.
    void StartMoveToTarget(zq::Vec3 target, float speed, const std::string& walkAnimationName,
                           zq::Callback callback = {});
    void SetMoveTarget(zq::Vec3 target);
    // Ends a walk without its callback and clears its boolean (resets; a hidden actor too).
    void StopMoveToTarget();
    void StartDogChase(zq::Vec3 target, float speed, zq::Callback callback = {});

    void SetupThrowObject(zq::RigidBody2D* rigidbody, zq::Vec2 direction, float force = 300,
                          zq::Callback throwCallback = {}, zq::SceneObject* startThrowPos = nullptr);
    void ThrowObject();

    void ActiveTalkBubble(bool isActive);
    void ActiveTalkBubble(const zq::SpriteName& sp);
    void ActiveTalkBubble(zq::SceneObject* obj);

    // Head, body, trousers and shoes, combined into one skin.
    void SetSkin(const std::vector<std::string>& skins);
    void SetSkin(const std::string& skinName);
    void ActiveShadow(bool isActive);
    void SetPosition(zq::Vec3 pos);
    void SetSortingLayer(const std::string& name);
    void SetSortingOrder(int order);

    // State hooks.
    virtual void OnRunning() {}
    virtual void OnMoveToTargetStart();
    virtual void OnMoveToTargetExecute();
    virtual void OnMoveToTargetExit();
    virtual void OnRunOutofDogStart();
    virtual void OnRunOutofDogExecute();
    virtual void OnRunOutofDogExit();

    void OnFrame() override;

    template <class B>
    static void Describe(B& b) {
        b.Field("m_CharacterType", &Character::m_CharacterType);
        b.Optional("m_Animator", &Character::m_Animator);
        b.Optional("m_Skeleton", &Character::m_Skeleton);
        b.Optional("m_ThinkImage", &Character::m_ThinkImage);
        b.Optional("m_ThinkingAnimator", &Character::m_ThinkingAnimator);
        b.Optional("m_TalkingBubble", &Character::m_TalkingBubble);
        b.Optional("m_TalkingIcon", &Character::m_TalkingIcon);
        b.Optional("m_TalkingObject", &Character::m_TalkingObject);
        b.Optional("m_Shadow", &Character::m_Shadow);
        b.Optional("m_Rigidbody2D", &Character::m_Rigidbody2D);
        b.Optional("m_Collider2D", &Character::m_Collider2D);
        b.Optional("m_RightHandPosition", &Character::m_RightHandPosition);
        b.Optional("m_LeftHandPosition", &Character::m_LeftHandPosition);
        b.Optional("m_StartThrowPos", &Character::m_StartThrowPos);
        b.Optional("m_ThrowingRigidbody", &Character::m_ThrowingRigidbody);
        b.Field("m_ThrowingDirection", &Character::m_ThrowingDirection);
        b.Field("m_Force", &Character::m_Force);
        b.Field("m_WalkAnimationName", &Character::m_WalkAnimationName);
        b.Field("m_RowGap", &Character::m_RowGap);
    }

protected:
    // One planar step towards the target; true once within arrival distance.
    bool StepTowardsTarget();
    // Where a walk to m_MoveTarget ends: the point itself, or a place in the row before it when
    // other actors sent to the same point are ahead of this one or already stand there.
    zq::Vec3 StopPoint() const;
    bool IsWalkingToTarget() const;
    void TraceWalk(const char* op, const std::string& anim) const;
    zq::Routine coThinking(float time);

    std::unique_ptr<StateMachine<Character>> m_StateMachine;
};

// The four shared states.
class CharacterGlobalState : public State<Character> {
public:
    static CharacterGlobalState* Instance();
    void Enter(Character&) override {}
    void Execute(Character& go) override { go.OnRunning(); }
    void Exit(Character&) override {}
    std::string_view Name() const override { return "CharacterGlobalState"; }
};

class CharacterWaitState : public State<Character> {
public:
    static CharacterWaitState* Instance();
    void Enter(Character&) override {}
    void Execute(Character&) override {}
    void Exit(Character&) override {}
    std::string_view Name() const override { return "CharacterWaitState"; }
};

class CharacterMoveToTargetState : public State<Character> {
public:
    static CharacterMoveToTargetState* Instance();
    void Enter(Character& go) override { go.OnMoveToTargetStart(); }
    void Execute(Character& go) override { go.OnMoveToTargetExecute(); }
    void Exit(Character& go) override { go.OnMoveToTargetExit(); }
    std::string_view Name() const override { return "CharacterMoveToTargetState"; }
};

class CharacterRunOutofDogTargetState : public State<Character> {
public:
    static CharacterRunOutofDogTargetState* Instance();
    void Enter(Character& go) override { go.OnRunOutofDogStart(); }
    void Execute(Character& go) override { go.OnRunOutofDogExecute(); }
    void Exit(Character& go) override { go.OnRunOutofDogExit(); }
    std::string_view Name() const override { return "CharacterRunOutofDogTargetState"; }
};

}  // namespace game
