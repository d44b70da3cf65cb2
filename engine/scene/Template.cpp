#include "engine/scene/Template.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/scene/AssetFile.h"

namespace zq {

namespace {

// Reads a resource for "include" and "extends"; set while a file is being parsed by Templates::Load.
// A file that cannot be parsed adds its own errors (under its own name) to the list and gives null
// with `why` empty; a file that cannot be had gives null and says why.
using IncludeReader = std::function<const Json*(const std::string&, std::string& why, std::vector<AssetError>&)>;
// Empty outside a parse that has set one up; ReadNamedFile then refuses the reference with an
// error.
IncludeReader g_IncludeReader;
// The files being read, the outermost first: one of them named again is a cycle.
std::vector<std::string> g_IncludeChain;
constexpr size_t kMaxIncludeDepth = 8;

// Reads the files that "include" and "extends" name, from `dir`, keeping them in `store`. A file
// named twice is read once: what an earlier reference holds of it stays where it is.
IncludeReader MakeIncludeReader(const std::filesystem::path& dir, std::map<std::string, Json>& store) {
    return [&dir, &store](const std::string& path, std::string& why, std::vector<AssetError>& errors) -> const Json* {
        if (auto it = store.find(path); it != store.end()) return &it->second;
        if (const std::string bad = ResourcePathProblem(path); !bad.empty()) {
            why = bad;
            return nullptr;
        }
        std::string text;
        if (!ReadTextFile(dir / (path + ".json"), kMaxJsonBytes, text, why)) {
            why = why == "cannot be read" ? "missing file assets/" + path + ".json"
                                          : "assets/" + path + ".json is " + why;
            return nullptr;
        }
        Json parsed;
        if (!ParseJsonText(text, "assets/" + path + ".json", parsed, errors)) return nullptr;
        return &store.emplace(path, std::move(parsed)).first->second;
    };
}

// The file `resource` that an "include" or "extends" (`verb`) at `file`, `path` names; null, with
// the error added, when it cannot be had: no such file, a cycle, too deep a nesting, or errors of
// its own (reported as its own, once, where they are).
const Json* ReadNamedFile(const char* verb, const std::string& resource, const std::string& file,
                          const std::string& path, std::vector<AssetError>& errors) {
    const std::string named = "assets/" + resource + ".json";
    auto fail = [&](const std::string& why) {
        errors.push_back({file, path, std::string("cannot ") + verb + " \"" + resource + "\": " + why});
        return nullptr;
    };
    if (!g_IncludeReader) return fail("no assets folder to read it from");
    if (std::find(g_IncludeChain.begin(), g_IncludeChain.end(), named) != g_IncludeChain.end()) {
        std::string chain;
        for (const std::string& f : g_IncludeChain) chain += f + " -> ";
        return fail("a cycle: " + chain + named);
    }
    if (g_IncludeChain.size() > kMaxIncludeDepth) return fail("too deeply nested");
    std::string why;
    const Json* j = g_IncludeReader(resource, why, errors);
    if (!j && !why.empty()) fail(why);
    return j;
}

// When it goes, keeps only the first of the same errors added since `from`: a fault in a file
// included twice is one fault.
struct DropRepeatedErrors {
    std::vector<AssetError>& errors;
    size_t from;
    ~DropRepeatedErrors() {
        std::vector<AssetError> kept(errors.begin(), errors.begin() + static_cast<std::ptrdiff_t>(from));
        for (size_t i = from; i < errors.size(); ++i) {
            const auto same = [&](const AssetError& e) {
                return e.file == errors[i].file && e.path == errors[i].path && e.message == errors[i].message;
            };
            if (std::none_of(kept.begin() + static_cast<std::ptrdiff_t>(from), kept.end(), same))
                kept.push_back(errors[i]);
        }
        errors = std::move(kept);
    }
};

// Keeps `file` in the chain of files being read while it is parsed.
struct InChain {
    // Tied to a scope, so the early returns of the parsing code cannot leave a finished file in
    // the chain, where a later mention would look like a cycle.
    explicit InChain(std::string file) { g_IncludeChain.push_back(std::move(file)); }
    ~InChain() { g_IncludeChain.pop_back(); }
    // A copy would pop the chain a second time without having pushed anything.
    InChain(const InChain&) = delete;
    InChain& operator=(const InChain&) = delete;
};

bool ReadVec3(const Json& j, Vec3& out, const std::string& file, const std::string& path,
              std::vector<AssetError>& errors) {
    BindContext c;
    c.file = file;
    c.errors = &errors;
    return FieldCodec<Vec3>::Read(j, out, c, path);
}

// Reads `j` into `node`. With `over` set, `node` already holds an object that `j` is laid over:
// behaviours merge by type and children by name (see "extends" in Template.h).
void ParseNode(const Json& j, const std::string& file, const std::string& path, TemplateNode& node,
               std::vector<AssetError>& errors, bool over = false);

// How deep objects may sit in one template, counting what "include" and "extends" bring in. The
// walk over a template (here, and building and destroying its copies) recurses once an object, so
// a file from outside must not choose the depth; the game's deepest is under ten.
constexpr size_t kMaxObjectDepth = 64;
size_t g_ObjectDepth = 0;

struct OneDeeper {
    OneDeeper() { ++g_ObjectDepth; }
    ~OneDeeper() { --g_ObjectDepth; }
    OneDeeper(const OneDeeper&) = delete;
    OneDeeper& operator=(const OneDeeper&) = delete;
};

// Makes `node` a copy of the actor template `value` names, for "extends".
bool ParseExtends(const Json& value, const std::string& file, const std::string& path, TemplateNode& node,
                  std::vector<AssetError>& errors) {
    if (!value.is_string()) {
        errors.push_back({file, path, "expected a resource path, got " + JsonKind(value)});
        return false;
    }
    const std::string resource = value.get<std::string>();
    const Json* actor = ReadNamedFile("extend", resource, file, path, errors);
    if (!actor) return false;
    if (!actor->is_object() || actor->contains("objects")) {
        errors.push_back({file, path, "cannot extend \"" + resource + "\": an actor template is one object"});
        return false;
    }
    const std::string actorFile = "assets/" + resource + ".json";
    InChain reading(actorFile);
    // Whatever the node held is dropped. A child that is laid over an actor's child and also has
    // its own "extends" starts from the actor it names.
    node = TemplateNode{};
    // The actor is parsed under its own file name and an empty path, so its errors and its
    // behaviours point to where they were written.
    ParseNode(*actor, actorFile, "", node, errors);
    return true;
}

// One of the object's own values (name, tag, active flag, placement); false for any other key.
bool ParseOwnValue(const std::string& key, const Json& value, const std::string& file, const std::string& p,
                   TemplateNode& node, std::vector<AssetError>& errors) {
    if (key == "name" || key == "tag") {
        if (value.is_string()) (key == "name" ? node.name : node.tag) = value.get<std::string>();
        else errors.push_back({file, p, "expected a string, got " + JsonKind(value)});
    } else if (key == "active") {
        if (value.is_boolean()) node.active = value.get<bool>();
        else errors.push_back({file, p, "expected a boolean, got " + JsonKind(value)});
    } else if (key == "position") {
        ReadVec3(value, node.position, file, p, errors);
    } else if (key == "rotation") {
        ReadVec3(value, node.rotation, file, p, errors);
    } else if (key == "scale") {
        ReadVec3(value, node.scale, file, p, errors);
    } else {
        return false;
    }
    return true;
}

// A behaviour's type and fields as written at `bp`; false (with the errors added) when it has no
// known type. Unknown fields are named and left out.
bool ReadBehaviour(const Json& b, const std::string& file, const std::string& bp, TemplateNode::BehaviourDesc& d,
                   std::vector<AssetError>& errors) {
    if (!b.is_object() || !b.contains("type") || !b["type"].is_string()) {
        errors.push_back({file, bp, "a behaviour needs a \"type\" naming its kind"});
        return false;
    }
    d.path = bp;
    d.file = file;
    d.type = TypeRegistry::Get().Find(b["type"].get<std::string>());
    if (!d.type) {
        errors.push_back({file, bp + "/type", "unknown behaviour type \"" + b["type"].get<std::string>() + "\""});
        return false;
    }
    d.fields = Json::object();
    for (auto& [fk, fv] : b.items()) {
        if (fk == "type" || fk == "replaces") continue;
        if (fk == "enabled") {
            if (fv.is_boolean()) d.enabled = fv.get<bool>();
            else errors.push_back({file, bp + "/enabled", "expected a boolean, got " + JsonKind(fv)});
            continue;
        }
        if (!d.type->FindField(fk)) {
            errors.push_back({file, bp + "/" + fk, "unknown field \"" + fk + "\" of " + d.type->name});
            continue;
        }
        d.fields[fk] = fv;
    }
    return true;
}

// Adds the behaviour `b` (read into `d`) to `node`, or lays it over the one of its type among the
// first `own` behaviours (those of the actor an overlay extends).
void AddBehaviour(const Json& b, TemplateNode::BehaviourDesc d, const std::string& file, TemplateNode& node, size_t own,
                  bool over, std::vector<AssetError>& errors) {
    const std::string& bp = d.path;
    // "replaces": this behaviour takes the place of the actor's behaviour of that type (the
    // hero's Zavo2 for his Zavo), keeping its fields.
    const TypeInfo* match = d.type;
    if (auto rep = b.find("replaces"); rep != b.end()) {
        match = rep->is_string() ? TypeRegistry::Get().Find(rep->get<std::string>()) : nullptr;
        if (!match || !over) {
            errors.push_back({file, bp + "/replaces",
                              !over ? "only an object that extends an actor template can replace a behaviour"
                                    : "expected the type name of a behaviour of the actor"});
            return;
        }
    }
    const auto ownEnd = node.behaviours.begin() + static_cast<std::ptrdiff_t>(own);
    auto same = std::find_if(node.behaviours.begin(), ownEnd,
                             [&](const TemplateNode::BehaviourDesc& o) { return o.type == match; });
    if (match != d.type) {
        if (same == ownEnd) {
            errors.push_back({file, bp + "/replaces", "the actor has no " + match->name + " to replace"});
            return;
        }
        for (auto& [fk, fv] : same->fields.items())
            if (!d.type->FindField(fk))
                errors.push_back(
                    {file, bp + "/replaces",
                     d.type->name + " has no field \"" + fk + "\" of the " + match->name + " it replaces"});
        same->type = d.type;
    }
    if (same == ownEnd) {
        node.behaviours.push_back(std::move(d));
        return;
    }
    if (b.contains("enabled")) same->enabled = d.enabled;
    for (auto& [fk, fv] : d.fields.items()) {
        same->fields[fk] = fv;
        same->overridden[fk] = {file, bp + "/" + fk};
    }
}

void ParseBehaviours(const Json& value, const std::string& file, const std::string& p, TemplateNode& node, size_t own,
                     bool over, std::vector<AssetError>& errors) {
    if (!value.is_array()) {
        errors.push_back({file, p, "expected a list, got " + JsonKind(value)});
        return;
    }
    for (size_t i = 0; i < value.size(); ++i) {
        TemplateNode::BehaviourDesc d;
        if (ReadBehaviour(value[i], file, p + "/" + std::to_string(i), d, errors))
            AddBehaviour(value[i], std::move(d), file, node, own, over, errors);
    }
}

// Children by name: one with the name of one of the first `own` (the extended actor's) is laid
// over it, any other is added.
void ParseChildren(const Json& value, const std::string& file, const std::string& p, TemplateNode& node, size_t own,
                   std::vector<AssetError>& errors) {
    if (!value.is_array()) {
        errors.push_back({file, p, "expected a list, got " + JsonKind(value)});
        return;
    }
    for (size_t i = 0; i < value.size(); ++i) {
        const std::string cp = p + "/" + std::to_string(i);
        const Json& cj = value[i];
        const auto ownEnd = node.children.begin() + static_cast<std::ptrdiff_t>(own);
        auto same = ownEnd;
        if (cj.is_object() && cj.contains("name") && cj["name"].is_string())
            same = std::find_if(node.children.begin(), ownEnd, [&](const TemplateNode& c) {
                return c.name == cj["name"].get_ref<const std::string&>();
            });
        if (same != ownEnd) {
            ParseNode(cj, file, cp, *same, errors, true);
        } else {
            node.children.emplace_back();
            ParseNode(cj, file, cp, node.children.back(), errors);
        }
    }
}

// Another template's objects become children of this one, and its references resolve across the
// whole file, as if they had been written here.
void ParseInclude(const Json& value, const std::string& file, const std::string& p, TemplateNode& node,
                  std::vector<AssetError>& errors) {
    if (!value.is_string()) {
        errors.push_back({file, p, "expected a resource path, got " + JsonKind(value)});
        return;
    }
    const Json* other = ReadNamedFile("include", value.get<std::string>(), file, p, errors);
    if (!other) return;
    const std::string otherFile = "assets/" + value.get<std::string>() + ".json";
    InChain reading(otherFile);
    if (other->is_object() && other->contains("objects") && (*other)["objects"].is_array()) {
        const Json& objs = (*other)["objects"];
        for (size_t i = 0; i < objs.size(); ++i) {
            node.children.emplace_back();
            ParseNode(objs[i], otherFile, "/objects/" + std::to_string(i), node.children.back(), errors);
        }
    } else {
        node.children.emplace_back();
        ParseNode(*other, otherFile, "", node.children.back(), errors);
    }
}

void ParseNode(const Json& j, const std::string& file, const std::string& path, TemplateNode& node,
               std::vector<AssetError>& errors, bool over) {
    node.path = path;
    if (!j.is_object()) {
        errors.push_back({file, path, "expected an object, got " + JsonKind(j)});
        return;
    }
    if (g_ObjectDepth >= kMaxObjectDepth) {
        errors.push_back({file, path,
                          "objects nested deeper than " + std::to_string(kMaxObjectDepth) +
                              " (children, includes and extends together)"});
        return;
    }
    OneDeeper deeper;
    if (auto ext = j.find("extends"); ext != j.end())
        over = ParseExtends(*ext, file, path + "/extends", node, errors) || over;
    node.path = path;
    const size_t ownBehaviours = over ? node.behaviours.size() : 0;  // those an overlay merges into
    const size_t ownChildren = over ? node.children.size() : 0;
    for (auto& [key, value] : j.items()) {
        const std::string p = path + "/" + PointerToken(key);
        if (ParseOwnValue(key, value, file, p, node, errors)) continue;
        if (key == "behaviours") ParseBehaviours(value, file, p, node, ownBehaviours, over, errors);
        else if (key == "children") ParseChildren(value, file, p, node, ownChildren, errors);
        else if (key == "include") ParseInclude(value, file, p, node, errors);
        else if (key != "extends" && key.rfind("//", 0) != 0)  // "extends" was read first, above; "//…" is a comment
            errors.push_back({file, p, "unknown key \"" + key + "\""});
    }
    if (node.name.empty() && !j.contains("name")) errors.push_back({file, path, "an object needs a \"name\""});
}

// Names every required reference of `desc` (on `node`) that its template leaves out or gives as
// null. One an actor template leaves to the level is named where the level places the actor.
void RequireReferences(const TemplateNode& node, const TemplateNode::BehaviourDesc& desc, const std::string& file,
                       std::vector<AssetError>& errors) {
    for (const FieldInfo& f : desc.type->fields) {
        if (!f.required) continue;
        const auto given = desc.fields.find(f.name);
        if (given != desc.fields.end() && !given->is_null()) continue;
        const bool fromActor = !desc.file.empty() && desc.file != file;
        errors.push_back({fromActor           ? file
                          : desc.file.empty() ? file
                                              : desc.file,
                          fromActor ? node.path : desc.path + "/" + f.name,
                          "missing reference " + f.name + " of " + desc.type->name +
                              (fromActor ? " (the actor " + desc.file + " leaves it to the level)" : "") +
                              ": the behaviour uses it (only one its description marks optional may be left out)"});
    }
}

void RequireAllReferences(const TemplateNode& node, const std::string& file, std::vector<AssetError>& errors) {
    for (const auto& d : node.behaviours) RequireReferences(node, d, file, errors);
    for (const auto& c : node.children) RequireAllReferences(c, file, errors);
}

// False while an actor template is read on its own: what it leaves out, the level that places the
// actor gives (and is checked for, with the actor laid into it).
bool g_RequireReferences = true;

// Collected by BuildNode and used by Build once the trees are complete. The pointers own nothing:
// objects belong to their trees and descriptions to the template. Names sit in a multimap because
// repeats are allowed until a reference uses one.
struct BuildState {
    std::vector<SceneObject*> all;
    std::unordered_multimap<std::string, SceneObject*> byName;
    std::vector<std::pair<const TemplateNode::BehaviourDesc*, Behaviour*>> pending;
};

std::unique_ptr<SceneObject> BuildNode(const TemplateNode& node, BuildState& st) {
    auto obj = std::make_unique<SceneObject>(node.name);
    obj->SetTag(node.tag);
    obj->SetLocalPosition(node.position);
    obj->SetLocalEuler(node.rotation);
    obj->SetLocalScale(node.scale);
    if (!node.active) obj->SetActive(false);
    st.all.push_back(obj.get());
    st.byName.emplace(node.name, obj.get());
    for (auto& d : node.behaviours) {
        Behaviour* b = obj->AddBehaviour(d.type->create());
        b->SetEnabled(d.enabled);
        // Binding waits until the whole template is built, because a field may refer to an object
        // or behaviour that does not exist yet.
        st.pending.push_back({&d, b});
    }
    for (auto& c : node.children) {
        auto child = BuildNode(c, st);
        // The node's position is already local, so it must not be converted to keep a world
        // position. SetParent also passes the parent's active state down, so children of an
        // inactive node come out inactive in the hierarchy.
        child->SetParent(obj.get(), false);
        // SetParent wrapped the same object in a second unique_ptr; without this release it would
        // be deleted twice.
        child.release();  // now owned by obj
    }
    return obj;
}

}  // namespace

std::unique_ptr<Template> Template::Parse(const Json& json, std::string file, std::vector<AssetError>& errors) {
    // Parsed on its own (not through Templates::Load): what it includes or extends is read from the
    // running engine's assets.
    std::map<std::string, Json> included;
    std::filesystem::path dir;
    if (!g_IncludeReader && Engine::CurrentOrNull()) {
        dir = Engine::CurrentOrNull()->GetTemplates().AssetsDir();
        g_IncludeReader = MakeIncludeReader(dir, included);
        auto tpl = Parse(json, std::move(file), errors);
        g_IncludeReader = nullptr;
        return tpl;
    }
    auto tpl = std::make_unique<Template>();
    tpl->m_File = std::move(file);
    InChain reading(tpl->m_File);
    DropRepeatedErrors once{errors, errors.size()};
    if (json.is_object() && json.contains("objects")) {
        const Json& objs = json["objects"];
        if (!objs.is_array()) {
            errors.push_back({tpl->m_File, "/objects", "expected a list, got " + JsonKind(objs)});
            return nullptr;
        }
        tpl->m_Roots.resize(objs.size());
        for (size_t i = 0; i < objs.size(); ++i)
            ParseNode(objs[i], tpl->m_File, "/objects/" + std::to_string(i), tpl->m_Roots[i], errors);
    } else {
        tpl->m_Roots.resize(1);
        ParseNode(json, tpl->m_File, "", tpl->m_Roots[0], errors);
    }
    if (!errors.empty()) return nullptr;
    // Bind every field once on a throw-away copy: type errors and dangling references show now.
    tpl->Build(&errors);
    if (g_RequireReferences)
        for (const TemplateNode& root : tpl->m_Roots) RequireAllReferences(root, tpl->m_File, errors);
    if (!errors.empty()) return nullptr;
    return tpl;
}

std::vector<std::unique_ptr<SceneObject>> Template::Build(
    std::vector<AssetError>* errors, std::vector<std::pair<std::string, std::string>>* sprites) const {
    BuildState st;
    std::vector<std::unique_ptr<SceneObject>> roots;
    for (auto& r : m_Roots) roots.push_back(BuildNode(r, st));

    BindContext ctx;
    ctx.file = m_File;
    ctx.errors = errors;
    ctx.spritesSeen = sprites;
    ctx.resolve = [&](std::string_view path, std::string& error) -> SceneObject* {
        if (path == ".") return ctx.self;
        const bool relative = path.rfind("./", 0) == 0;
        if (relative || path.find('/') != std::string_view::npos) {
            SceneObject* cur = nullptr;
            std::string_view rest = relative ? path.substr(2) : path;
            bool first = !relative;
            if (relative) cur = ctx.self;
            while (!rest.empty()) {
                size_t slash = rest.find('/');
                std::string_view seg = rest.substr(0, slash);
                if (first) {
                    // A path starts at a root, or below the root (a template's own objects).
                    for (auto& r : roots)
                        if (r->Name() == seg) cur = r.get();
                    for (size_t i = 0; !cur && i < roots.size(); ++i) cur = roots[i]->FindChild(seg);
                    first = false;
                } else {
                    cur = cur ? cur->FindChild(seg) : nullptr;
                }
                if (!cur) {
                    error = "dangling reference \"" + std::string(path) + "\": no object \"" + std::string(seg) + "\"";
                    return nullptr;
                }
                rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
            }
            return cur;
        }
        auto [a, b] = st.byName.equal_range(std::string(path));
        if (a == b) {
            error = "dangling reference \"" + std::string(path) + "\": no object of that name";
            return nullptr;
        }
        if (std::next(a) != b) {
            error = "ambiguous reference \"" + std::string(path) + "\": several objects have that name; give a path";
            return nullptr;
        }
        return a->second;
    };
    for (auto& [desc, b] : st.pending) {
        ctx.self = &b->Object();
        for (auto& [key, value] : desc->fields.items()) {
            const FieldInfo* f = desc->type->FindField(key);
            if (!f) continue;
            auto given = desc->overridden.find(key);
            if (given != desc->overridden.end()) {
                ctx.file = given->second.file;
                f->bind(*b, value, ctx, given->second.path);
            } else {
                ctx.file = desc->file.empty() ? m_File : desc->file;
                f->bind(*b, value, ctx, desc->path + "/" + key);
            }
        }
    }
    return roots;
}

// Places the first root at `position` and returns it; other roots keep the placement from the
// template. A template with an empty "objects" list has no roots and gives null.
SceneObject* Template::Copy(Vec3 position, SceneObject* parent) const {
    auto roots = Build(nullptr);
    if (roots.empty()) return nullptr;
    Engine& engine = Engine::Current();
    SceneObject* first = nullptr;
    for (auto& r : roots) {
        SceneObject* raw = r.get();
        if (!first) {
            first = raw;
            raw->SetLocalPosition(position);
        }
        engine.Attach(*r.release(), engine.SceneBeingFilled(), parent);
        // `position` is in world space, and converting it needs the parent, which the object has
        // only once it is attached. Without a parent the local position set above is already the
        // world position.
        if (parent && raw == first) raw->SetPosition(position);
    }
    return first;
}

std::string ResourcePathProblem(std::string_view resourcePath) {
    if (resourcePath.empty()) return "an empty resource path";
    // A resource is a file below the assets folder, named from there ("Levels/Level_7"): never a
    // path of the machine ("/home/…/x"), and no step up out of the folder.
    if (resourcePath.front() == '/' || resourcePath.find('\\') != std::string_view::npos ||
        resourcePath.find("..") != std::string_view::npos || resourcePath.find('\0') != std::string_view::npos)
        return "resource paths may not leave the assets folder";
    return {};
}

std::string Templates::Result::ErrorText() const {
    std::string out;
    for (auto& e : errors) out += e.ToString() + "\n";
    return out;
}

const Templates::Result& Templates::Load(const std::string& resourcePath) {
    if (auto it = m_Cache.find(resourcePath); it != m_Cache.end()) return it->second;
    Result& result = m_Cache[resourcePath];
    const std::filesystem::path file = m_Dir / (resourcePath + ".json");
    const std::string fileName = (std::filesystem::path("assets") / (resourcePath + ".json")).string();
    if (const std::string bad = ResourcePathProblem(resourcePath); !bad.empty()) {
        result.errors.push_back({fileName, "", bad});
        return result;
    }
    Json json;
    if (!ReadJsonFile(file, fileName, json, result.errors)) return result;
    auto previousReader = g_IncludeReader;
    g_IncludeReader = MakeIncludeReader(m_Dir, m_Included);
    const bool previousRequire = g_RequireReferences;
    g_RequireReferences = resourcePath.rfind("Actors/", 0) != 0;
    auto tpl = Template::Parse(json, fileName, result.errors);
    g_RequireReferences = previousRequire;
    g_IncludeReader = previousReader;
    if (tpl) {
        result.value = tpl.get();
        m_Owned.push_back(std::move(tpl));
    }
    return result;
}

}  // namespace zq
