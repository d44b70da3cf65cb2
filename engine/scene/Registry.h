#pragma once
// The behaviour registry: every behaviour type registers itself by name with a description of its
// fields (bound from template JSON) and of its named operations (called by animation events).
//
//     class Dog : public Character {
//     public:
//         template <class B> static void Describe(B& b) { Character::Describe(b); b.Field("m_Speed", &Dog::m_Speed); }
//     };
//     ZQ_REGISTER_BEHAVIOUR(Dog);   // in dog.cpp
//
// Describe chains to the base by a plain call, so registration order across files never matters.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"

namespace zq {

using Json = nlohmann::json;

// A problem in an asset file, named by file and JSON pointer.
struct AssetError {
    std::string file;
    std::string path;
    std::string message;
    std::string ToString() const { return file + ": " + (path.empty() ? "/" : path) + ": " + message; }
};

// A picture named in the data; its description lives in assets/Sprites.
struct SpriteName {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const SpriteName&) const = default;
};

// What a field binder needs while a template copy is being built.
class BindContext {
public:
    std::string file;
    SceneObject* self = nullptr;  // the object the behaviour sits on
    std::function<SceneObject*(std::string_view path, std::string& error)> resolve;
    std::vector<AssetError>* errors = nullptr;
    // Every sprite name met, so that asset checks can look them up.
    std::vector<std::pair<std::string, std::string>>* spritesSeen = nullptr;

    void Fail(const std::string& path, std::string message) const {
        if (errors) errors->push_back({file, path, std::move(message)});
    }
};

std::string JsonKind(const Json& j);

// Reads one field value. Specialise for new field types.
template <class F, class = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static constexpr const char* kName = "bool";
    static bool Read(const Json& j, bool& out, const BindContext& c, const std::string& p) {
        if (!j.is_boolean()) return c.Fail(p, "expected a boolean, got " + JsonKind(j)), false;
        out = j.get<bool>();
        return true;
    }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_integral_v<F> && !std::is_same_v<F, bool>>> {
    static bool Read(const Json& j, F& out, const BindContext& c, const std::string& p) {
        if (!j.is_number_integer()) return c.Fail(p, "expected an integer, got " + JsonKind(j)), false;
        out = j.get<F>();
        return true;
    }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_enum_v<F>>> {
    static bool Read(const Json& j, F& out, const BindContext& c, const std::string& p) {
        if (!j.is_number_integer()) return c.Fail(p, "expected an integer, got " + JsonKind(j)), false;
        out = static_cast<F>(j.get<int>());
        return true;
    }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static bool Read(const Json& j, F& out, const BindContext& c, const std::string& p) {
        if (!j.is_number()) return c.Fail(p, "expected a number, got " + JsonKind(j)), false;
        out = j.get<F>();
        return true;
    }
};

template <>
struct FieldCodec<std::string> {
    static bool Read(const Json& j, std::string& out, const BindContext& c, const std::string& p) {
        if (!j.is_string()) return c.Fail(p, "expected a string, got " + JsonKind(j)), false;
        out = j.get<std::string>();
        return true;
    }
};

template <>
struct FieldCodec<SpriteName> {
    static bool Read(const Json& j, SpriteName& out, const BindContext& c, const std::string& p) {
        if (j.is_null()) return out = {}, true;
        if (!j.is_string()) return c.Fail(p, "expected a sprite name, got " + JsonKind(j)), false;
        out.name = j.get<std::string>();
        if (c.spritesSeen) c.spritesSeen->push_back({out.name, p});
        return true;
    }
};

bool ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, const BindContext& c,
                const std::string& p);

template <>
struct FieldCodec<Vec2> {
    static bool Read(const Json& j, Vec2& out, const BindContext& c, const std::string& p) {
        return ReadFloats(j, &out.x, 2, 2, c, p);
    }
};

template <>
struct FieldCodec<Vec3> {
    static bool Read(const Json& j, Vec3& out, const BindContext& c, const std::string& p) {
        out.z = 0;
        return ReadFloats(j, &out.x, 2, 3, c, p);
    }
};

template <>
struct FieldCodec<Color> {
    static bool Read(const Json& j, Color& out, const BindContext& c, const std::string& p);
};

template <class F>
struct FieldCodec<std::vector<F>> {
    static bool Read(const Json& j, std::vector<F>& out, const BindContext& c, const std::string& p) {
        if (!j.is_array()) return c.Fail(p, "expected a list, got " + JsonKind(j)), false;
        out.clear();
        out.resize(j.size());
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i)
            ok = FieldCodec<F>::Read(j[i], out[i], c, p + "/" + std::to_string(i)) && ok;
        return ok;
    }
};

// References name another object of the same template: "Name" (unique anywhere in it),
// "Child/Grandchild" (a path from the root, or from the root itself), "./Child" (below the object
// itself), or "." (the object itself); null is empty.
template <class T>
struct FieldCodec<Ref<T>> {
    static bool Read(const Json& j, Ref<T>& out, const BindContext& c, const std::string& p) {
        if (j.is_null()) return out = {}, true;
        if (!j.is_string()) return c.Fail(p, "expected a reference (object name), got " + JsonKind(j)), false;
        std::string error;
        SceneObject* target = c.resolve ? c.resolve(j.get<std::string>(), error) : nullptr;
        if (!target) return c.Fail(p, error.empty() ? "dangling reference" : error), false;
        if constexpr (std::is_same_v<T, SceneObject>) {
            out = target;
        } else {
            T* b = target->Get<T>();
            if (!b)
                return c.Fail(p, "object \"" + j.get<std::string>() + "\" has no behaviour of the referenced type"),
                       false;
            out = b;
        }
        return true;
    }
};

template <class F>
struct IsReferenceField : std::false_type {};
template <class T>
struct IsReferenceField<Ref<T>> : std::true_type {};

template <class M>
bool FieldHolds(const M& field, const void* where) {
    if constexpr (requires {
                      field.data();
                      field.size();
                      typename M::value_type;
                  })
        return field.size() > 0 && where >= static_cast<const void*>(field.data()) &&
               where < static_cast<const void*>(field.data() + field.size());
    else return static_cast<const void*>(&field) == where;
}

struct FieldInfo {
    std::string name;
    std::function<bool(Behaviour&, const Json&, const BindContext&, const std::string&)> bind;
    // A reference the behaviour uses as it stands: every template must give it. A reference is
    // required unless its description says Optional (the behaviour checks for it).
    bool required = false;
    // Whether the field of `b` holds the reference at `where` (it is that reference, or a list
    // with it): names the field an empty reference was read from.
    std::function<bool(const Behaviour& b, const void* where)> holds;
};

struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Behaviour>()> create;
    std::vector<FieldInfo> fields;
    std::map<std::string, std::function<void(Behaviour&)>, std::less<>> methods;
    const FieldInfo* FindField(std::string_view n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : m_Info(info) {}

    template <class C, class M>
    TypeBuilder& Field(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        for (auto& f : m_Info.fields)
            if (f.name == name) return *this;  // a derived class may name a base field again
        m_Info.fields.push_back({name,
                                 [member](Behaviour& b, const Json& j, const BindContext& c, const std::string& p) {
                                     return FieldCodec<M>::Read(j, static_cast<C&>(static_cast<T&>(b)).*member, c, p);
                                 },
                                 IsReferenceField<M>::value,
                                 [member](const Behaviour& b, const void* where) {
                                     return FieldHolds(static_cast<const C&>(static_cast<const T&>(b)).*member, where);
                                 }});
        return *this;
    }
    // A reference the behaviour may do without: it checks for it before each use.
    template <class C, class M>
    TypeBuilder& Optional(const char* name, M C::*member) {
        Field(name, member);
        for (auto& f : m_Info.fields)
            if (f.name == name) f.required = false;
        return *this;
    }

    template <class C>
    TypeBuilder& Method(const char* name, void (C::*method)()) {
        static_assert(std::is_base_of_v<C, T>);
        m_Info.methods[name] = [method](Behaviour& b) { (static_cast<C&>(static_cast<T&>(b)).*method)(); };
        return *this;
    }

private:
    TypeInfo& m_Info;
};

class TypeRegistry {
public:
    static TypeRegistry& Get();

    template <class T>
    bool Register(const char* name) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->create = [] {
            std::unique_ptr<Behaviour> b(new T());
            b->m_Hooks = Behaviour::HooksOf<T>();
            return b;
        };
        TypeBuilder<T> builder(*info);
        if constexpr (requires { T::Describe(builder); }) T::Describe(builder);
        m_ByType[typeid(T)] = info.get();
        m_ByName[name] = std::move(info);
        return true;
    }

    const TypeInfo* Find(std::string_view name) const;
    template <class T>
    const TypeInfo* Of() const {
        auto it = m_ByType.find(typeid(T));
        return it == m_ByType.end() ? nullptr : it->second;
    }
    const TypeInfo* OfInstance(const Behaviour& b) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> m_ByName;
    std::unordered_map<std::type_index, const TypeInfo*> m_ByType;
};

#define ZQ_REGISTER_BEHAVIOUR(Type) \
    [[maybe_unused]] static const bool zq_registered_##Type = ::zq::TypeRegistry::Get().Register<Type>(#Type)

}  // namespace zq
