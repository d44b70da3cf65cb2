#pragma once
// State behaviours: small pieces of script attached in an animator file to single states. The
// animator calls OnStateEnter when it enters the state and OnStateExit exactly once when it leaves
// it, whether the state ran to its end or a transition cut it short. Each animator has its own
// instance per state, so two actors sharing one animator file never share a behaviour.
//
//     class DoorCreak : public zq::StateBehaviour {
//     public:
//         void OnStateEnter(zq::Animator& a) override { ... }
//         template <class B> static void Describe(B& b) { b.Field("m_Volume", &DoorCreak::m_Volume); }
//         float m_Volume = 1;
//     };
//     ZQ_REGISTER_STATE_BEHAVIOUR(DoorCreak);   // in its .cpp
//
// In the animator file: "behaviours": [ { "type": "DoorCreak", "m_Volume": 0.5 } ]. Fields are
// read with the same FieldCodec as behaviour fields; references to scene objects are refused, as a
// state behaviour belongs to a file and not to a scene. Like behaviours, constructors must not
// touch the engine: a file is validated by building throw-away instances.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/Registry.h"

namespace zq {

class Animator;
struct StateBehaviourType;

class StateBehaviour : public Tracked {
public:
    StateBehaviour() = default;
    ~StateBehaviour() override = default;

    virtual void OnStateEnter(Animator&) {}
    virtual void OnStateExit(Animator&) {}

    const StateBehaviourType* Type() const { return m_Type; }
    std::string_view TypeName() const;

private:
    friend class Animator;
    friend class AnimatorController;
    const StateBehaviourType* m_Type = nullptr;
};

struct StateBehaviourField {
    std::string name;
    std::function<bool(StateBehaviour&, const Json&, const BindContext&, const std::string&)> bind;
};

struct StateBehaviourType {
    std::string name;
    std::function<std::unique_ptr<StateBehaviour>()> create;
    std::vector<StateBehaviourField> fields;
    const StateBehaviourField* FindField(std::string_view n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

template <class T>
class StateBehaviourBuilder {
public:
    explicit StateBehaviourBuilder(StateBehaviourType& info) : m_Info(info) {}

    template <class C, class M>
    StateBehaviourBuilder& Field(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        for (auto& f : m_Info.fields)
            if (f.name == name) return *this;
        m_Info.fields.push_back(
            {name, [member](StateBehaviour& b, const Json& j, const BindContext& c, const std::string& p) {
                 return FieldCodec<M>::Read(j, static_cast<C&>(static_cast<T&>(b)).*member, c, p);
             }});
        return *this;
    }

private:
    StateBehaviourType& m_Info;
};

class StateBehaviourRegistry {
public:
    static StateBehaviourRegistry& Get();

    template <class T>
    bool Register(const char* name) {
        static_assert(std::is_base_of_v<StateBehaviour, T>);
        auto info = std::make_unique<StateBehaviourType>();
        info->name = name;
        info->create = [] { return std::unique_ptr<StateBehaviour>(new T()); };
        StateBehaviourBuilder<T> builder(*info);
        if constexpr (requires { T::Describe(builder); }) T::Describe(builder);
        m_ByName[name] = std::move(info);
        return true;
    }

    const StateBehaviourType* Find(std::string_view name) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, std::unique_ptr<StateBehaviourType>, std::less<>> m_ByName;
};

#define ZQ_REGISTER_STATE_BEHAVIOUR(Type)                           \
    [[maybe_unused]] static const bool zq_state_registered_##Type = \
        ::zq::StateBehaviourRegistry::Get().Register<Type>(#Type)

}  // namespace zq
