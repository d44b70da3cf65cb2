#pragma once
// A scene owns its root objects. Scenes are loaded from assets/Scenes/<name>.json.

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/SceneObject.h"

namespace zq {

enum class SceneLoadMode { Single, Additive };

class Scene {
public:
    explicit Scene(std::string name) : m_Name(std::move(name)) {}
    const std::string& Name() const { return m_Name; }
    size_t RootCount() const { return m_Roots.size(); }
    SceneObject* RootAt(size_t i) const { return m_Roots[i].get(); }
    SceneObject* Find(std::string_view name) const;  // a root by name, else any descendant

private:
    friend class Engine;
    friend class SceneObject;
    std::string m_Name;
    std::vector<std::unique_ptr<SceneObject>> m_Roots;
};

// A background scene load. Progress reaches 0.9 once the scene is read; its objects are created
// only after AllowActivation, at the start of a later frame, when progress becomes 1.
class SceneLoad {
public:
    float Progress() const { return m_Progress; }
    bool IsDone() const { return m_Done; }
    void AllowActivation(bool allow = true) { m_AllowActivation = allow; }
    bool ActivationAllowed() const { return m_AllowActivation; }
    const std::string& SceneName() const { return m_SceneName; }
    SceneLoadMode Mode() const { return m_Mode; }

private:
    friend class Engine;
    std::string m_SceneName;
    SceneLoadMode m_Mode = SceneLoadMode::Additive;
    float m_Progress = 0;
    bool m_AllowActivation = false;
    bool m_Done = false;
    bool m_Failed = false;
    const class Template* m_Template = nullptr;
};

}  // namespace zq
