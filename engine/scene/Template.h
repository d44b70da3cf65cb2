#pragma once
// Templates: object trees described in JSON under assets/, parsed and validated once, then copied
// into play as often as needed. The resource path "Levels/Level_7" is assets/Levels/Level_7.json.
//
// A file is one object, or {"objects": [...]} for several roots (scenes). An object:
//   { "name": "Dog", "tag": "Animal", "active": true, "position": [x, y, z], "rotation": [x, y, z],
//     "scale": [x, y, z], "behaviours": [ { "type": "Dog", "enabled": true, "m_Force": 300, ... } ],
//     "include": "UI/PanelIngame",   (another file's objects become children here)
//     "extends": "Actors/Zavo",      (this object is that file's object, with changes)
//     "children": [ ... ] }
//
// An object that "extends" an actor template (one object in assets/Actors/) is a copy of it with
// what the object itself says laid over: a name, tag, active, position, rotation or scale given
// replaces the actor's; a behaviour of a type the actor already has changes only the fields (and
// "enabled") given; a behaviour of a new type is added; a child with the name of an actor's child
// is laid over that child in the same way (recursively); other children are added. A behaviour
// with "replaces": "Zavo" takes the place of the actor's Zavo behaviour (a type derived from it,
// such as Zavo2), keeping its fields and the references to it.
//
// References (object fields): "." is the object the behaviour is on, "./A/B" a path below it; a
// path "A/B" starts at a root of the file or at an object below a root; a bare name is the one
// object in the whole tree with that name. An actor template refers to its own parts only with
// "." and "./...", since a level names the actor as it likes (two actors of one kind, "Mafia1" and
// "Mafia2"); the level's own fields may use any form.
//
// Validation builds a detached copy (no lifecycle call, never in play) and throws it away, so a
// bad file is refused whole, with every problem named by file and JSON pointer, and a template
// that loaded can always be copied.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Registry.h"

namespace zq {

struct TemplateNode {
    std::string name, tag, path;
    bool active = true;
    Vec3 position{}, rotation{}, scale{1, 1, 1};
    struct BehaviourDesc {
        const TypeInfo* type = nullptr;
        Json fields;
        std::string path;
        bool enabled = true;
        std::string file;  // the file it was written in (an included or extended file), for messages
        // Fields an extending object gave, with the file and JSON pointer they were written at.
        struct FieldSource {
            std::string file, path;
        };
        std::map<std::string, FieldSource, std::less<>> overridden;
    };
    std::vector<BehaviourDesc> behaviours;
    std::vector<TemplateNode> children;
};

class Template {
public:
    const std::string& File() const { return m_File; }
    const std::vector<TemplateNode>& Roots() const { return m_Roots; }

    // A detached copy of every root, fields bound and references resolved.
    std::vector<std::unique_ptr<SceneObject>> Build(
        std::vector<AssetError>* errors, std::vector<std::pair<std::string, std::string>>* sprites = nullptr) const;
    // Copies the (first) root into play at `position` (world), under `parent` or as a scene root.
    SceneObject* Copy(Vec3 position, SceneObject* parent = nullptr) const;

    static std::unique_ptr<Template> Parse(const Json& json, std::string file, std::vector<AssetError>& errors);

private:
    std::string m_File;
    std::vector<TemplateNode> m_Roots;
};

// Why `resourcePath` names no file below the assets folder (an absolute path, a step up with
// ".."); empty when it is a resource path.
std::string ResourcePathProblem(std::string_view resourcePath);

class Templates {
public:
    explicit Templates(std::filesystem::path assetsDir) : m_Dir(std::move(assetsDir)) {}

    struct Result {
        const Template* value = nullptr;
        std::vector<AssetError> errors;
        explicit operator bool() const { return value != nullptr; }
        std::string ErrorText() const;
    };
    // Loads by resource path ("Levels/Level_7"); the parse, or its errors, are cached. The files
    // that templates include or extend (actor templates, shared interface parts) are read once for
    // every template that names them.
    const Result& Load(const std::string& resourcePath);
    // Frees every parsed template and file read: what Load gave before is gone, so no scene or
    // pool may still copy from one (for tests that rewrite files, and benchmarks of a first load).
    void ClearCache() {
        m_Cache.clear();
        m_Owned.clear();
        m_Included.clear();
    }
    const std::filesystem::path& AssetsDir() const { return m_Dir; }

private:
    std::filesystem::path m_Dir;
    std::map<std::string, Result, std::less<>> m_Cache;
    std::vector<std::unique_ptr<Template>> m_Owned;
    std::map<std::string, Json> m_Included;  // files named by "include" and "extends", as read
};

}  // namespace zq
