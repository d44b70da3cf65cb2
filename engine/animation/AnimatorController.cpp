#include "engine/animation/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>

namespace zq {

// The text goes straight into messages, so it is worded for the person editing the file: Bool
// gives "boolean", not "bool".
const char* ParameterKindName(AnimatorParameterKind kind) {
    switch (kind) {
        case AnimatorParameterKind::Trigger: return "trigger";
        case AnimatorParameterKind::Bool: return "boolean";
        case AnimatorParameterKind::Float: return "float";
    }
    // Reached only when the value is none of the enumerators, such as an integer cast to the enum.
    return "parameter";
}

int AnimatorController::FindParameter(std::string_view name) const {
    // The map compares with std::less<>, so a string_view is looked up directly without building a
    // std::string. The result is an index into m_Parameters, with -1 for an unknown name.
    auto it = m_ParameterIndex.find(name);
    return it == m_ParameterIndex.end() ? -1 : it->second;
}

// Gives an index into m_States, or -1. While Parse is still merging files the index is already
// final, because a replaced state keeps its slot.
int AnimatorController::FindState(std::string_view name) const {
    auto it = m_StateIndex.find(name);
    return it == m_StateIndex.end() ? -1 : it->second;
}

// Binds what it can and returns false if any field failed, so one bad value does not hide the
// errors of the others. With a null `errors` the return value is the only sign of failure visible
// here.
bool BindStateBehaviour(StateBehaviour& b, const StateBehaviourDesc& desc, const std::string& file,
                        std::vector<AssetError>* errors) {
    BindContext ctx;
    // The file recorded in the description wins over the argument: a behaviour written in a base
    // must be reported against that base, not against the file that extends it.
    ctx.file = desc.file.empty() ? file : desc.file;
    ctx.errors = errors;
    // Any attempt to resolve a scene object yields null plus this message, since one controller is
    // shared between animators and has no scene of its own.
    ctx.resolve = [](std::string_view, std::string& error) -> SceneObject* {
        error = "a state behaviour cannot refer to scene objects: it belongs to the animator file, not to a scene";
        return nullptr;
    };
    bool ok = true;
    for (auto& [key, value] : desc.fields.items()) {
        // A key without a matching field is passed over silently here. Parse has already reported
        // such keys, and it skips the trial binding when it finds one.
        const StateBehaviourField* f = desc.type->FindField(key);
        // bind stands on the left of && so that it still runs after an earlier field has failed;
        // swapping the operands would stop binding at the first error.
        if (f) ok = f->bind(b, value, ctx, desc.path + "/" + PointerToken(key)) && ok;
    }
    return ok;
}

namespace {

// rfind with position 0 can only match at the start, so this is a prefix test that does not scan
// the rest of the key. "//note" is a comment, "a//b" is not.
bool IsComment(const std::string& key) { return key.rfind("//", 0) == 0; }

// A name a part of a file was resolved against the set-up being built: a state, or a parameter
// and the kind it had. A part read from a base again resolves to the same where these do.
struct Lookup {
    std::string name;
    bool parameter = false;
    int index = -1;
    AnimatorParameterKind kind = AnimatorParameterKind::Trigger;

    // Names are unique in a set-up, so a name found before at `index` is found there again when
    // that place holds it still.
    bool Holds(const AnimatorController& c) const {
        if (!parameter) {
            if (index < 0) return c.FindState(name) < 0;
            return static_cast<size_t>(index) < c.States().size() && c.States()[index].name == name;
        }
        if (index < 0) return c.FindParameter(name) < 0;
        return static_cast<size_t>(index) < c.Parameters().size() && c.Parameters()[index].name == name &&
               c.Parameters()[index].kind == kind;
    }
};

class Parser {
public:
    Parser(const std::string& file, std::vector<AssetError>& errors) : m_File(&file), m_Errors(errors) {}

    // Errors name this file from now on (the layer of an extended set-up being read).
    void SetFile(const std::string& file) { m_File = &file; }
    const std::string& File() const { return *m_File; }

    void Fail(const std::string& path, std::string message) { m_Errors.push_back({*m_File, path, std::move(message)}); }

    bool Number(const Json& j, const std::string& p, float& out) {
        // Fail returns nothing, so the comma operator reports first and then supplies the false
        // that is returned. The same form is used throughout.
        if (!j.is_number()) return Fail(p, "expected a number, got " + JsonKind(j)), false;
        out = j.get<float>();
        // Tested after narrowing to float, because a JSON number such as 1e39 is finite as a
        // double but beyond the range of a float.
        if (!std::isfinite(out)) return Fail(p, "expected a finite number"), false;
        return true;
    }
    bool Bool(const Json& j, const std::string& p, bool& out) {
        if (!j.is_boolean()) return Fail(p, "expected a boolean, got " + JsonKind(j)), false;
        out = j.get<bool>();
        return true;
    }
    bool String(const Json& j, const std::string& p, std::string& out) {
        if (!j.is_string()) return Fail(p, "expected a string, got " + JsonKind(j)), false;
        out = j.get<std::string>();
        return true;
    }

    // Names resolved from now on are noted in `lookups` (null: not noted).
    void Record(std::vector<Lookup>* lookups) { m_Lookups = lookups; }

    // A parameter name that must exist with the given kind.
    int Parameter(const AnimatorController& c, const Json& j, const std::string& p, AnimatorParameterKind kind) {
        std::string name;
        if (!String(j, p, name)) return -1;
        const int index = c.FindParameter(name);
        if (m_Lookups) m_Lookups->push_back({name, true, index, index < 0 ? kind : c.Parameters()[index].kind});
        if (index < 0) {
            Fail(p,
                 std::string("unknown ") + ParameterKindName(kind) + " \"" + name + "\": declare it under /parameters");
            return -1;
        }
        const AnimatorParameterKind actual = c.Parameters()[index].kind;
        if (actual != kind) {
            Fail(p, "\"" + name + "\" is a " + ParameterKindName(actual) + ", not a " + ParameterKindName(kind));
            return -1;
        }
        return index;
    }

    int State(const AnimatorController& c, const Json& j, const std::string& p) {
        std::string name;
        if (!String(j, p, name)) return -1;
        const int index = c.FindState(name);
        if (m_Lookups) m_Lookups->push_back({name, false, index});
        if (index < 0) Fail(p, "unknown state \"" + name + "\"");
        return index;
    }

    size_t ErrorCount() const { return m_Errors.size(); }

private:
    const std::string* m_File;
    std::vector<AssetError>& m_Errors;
    std::vector<Lookup>* m_Lookups = nullptr;
};

}  // namespace

namespace {

// One file of an extended set-up. Layers are read base first, the file that was asked for last.
struct Layer {
    const Json* json = nullptr;
    const BaseFile* base = nullptr;  // where the json lies when the layer is a base; null for the file asked for
    std::string file;
};

struct BaseNotes;

// A state or transition of the merged set-up and where it was written.
struct Piece {
    const Json* json = nullptr;
    const std::string* file = nullptr;
    std::string path;
    size_t layer = 0;
    BaseNotes* notes = nullptr;  // of the base it was written in; null in the file asked for
};

// What reading a base's states and transitions gave, kept with the base (BaseFile::notes) for the
// next file that extends it: each part read without a fault, with the names it was resolved
// against. A part is taken from here only where those names resolve the same again; anything else
// is read afresh.
struct BaseNotes {
    struct State {
        AnimatorStateDesc desc;
        std::vector<Lookup> lookups;
    };
    struct Transition {
        AnimatorTransitionDesc desc;
        std::vector<int> from;  // sorted, once each
        std::vector<Lookup> lookups;
    };
    std::unordered_map<const Json*, State> states;
    std::unordered_map<const Json*, Transition> transitions;
    std::unordered_map<const Json*, Json> keys;  // TransitionKey of each transition object

    // What this base and the bases below it (`chain`, the lowest first) give on their own at the
    // end of a step of the build, kept when they gave it without a fault: a file that extends this
    // base starts that step from here and reads only its own part.
    struct Parameters {
        std::vector<const BaseFile*> chain;
        std::vector<AnimatorParameter> parameters;
        std::map<std::string, int, std::less<>> index;
        std::map<std::string, std::pair<size_t, AnimatorParameterKind>, std::less<>> retyped;
        std::map<std::string, size_t, std::less<>> declaredIn;
    };
    struct StateNames {
        std::vector<const BaseFile*> chain;
        std::vector<Piece> pieces;  // their files left out: they are the layers' own
        std::map<std::string, int, std::less<>> index;
        bool anyStates = false;
    };
    struct Transitions {
        std::vector<const BaseFile*> chain;
        std::vector<Piece> pieces;  // as for StateNames
        std::vector<const Json*> keys;
        std::unordered_map<size_t, std::vector<uint32_t>> byKey;  // KeyHash -> pieces with such a key
    };
    std::unique_ptr<Parameters> parameters;
    std::unique_ptr<StateNames> stateNames;
    std::unique_ptr<Transitions> collected;

    static BaseNotes* Of(const BaseFile* base) {
        if (!base) return nullptr;
        if (!base->notes) base->notes = std::make_shared<BaseNotes>();
        return static_cast<BaseNotes*>(base->notes.get());
    }
    static bool Hold(const std::vector<Lookup>& lookups, const AnimatorController& c) {
        return std::all_of(lookups.begin(), lookups.end(), [&](const Lookup& l) { return l.Holds(c); });
    }
};

// What makes two transitions the same one, for an extension replacing a base's: the states it
// leaves (in any order), its trigger and its boolean condition. Its destination is not part of it.
Json TransitionKey(const Json& t) {
    Json key = Json::array();
    auto& parts = key.get_ref<Json::array_t&>();
    parts.reserve(3);
    auto from = t.find("from");
    if (from == t.end()) {
        parts.emplace_back();
    } else if (from->is_string() && from->get_ref<const std::string&>() != "*") {
        parts.emplace_back(Json::array({*from}));
    } else if (from->is_array() &&
               std::all_of(from->begin(), from->end(), [](const Json& f) { return f.is_string(); })) {
        std::vector<std::string> names;
        names.reserve(from->size());
        for (auto& f : *from) names.push_back(f.get_ref<const std::string&>());
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        parts.emplace_back(std::move(names));
    } else {
        parts.emplace_back(*from);
    }
    auto trigger = t.find("trigger");
    parts.emplace_back(trigger == t.end() ? Json() : *trigger);
    auto when = t.find("when");
    parts.emplace_back(when == t.end() ? Json() : *when);
    return key;
}

// A hash of a key that agrees with its equality: equal keys hash alike (numbers of every kind
// alike, since 1 and 1.0 are equal).
size_t KeyHash(const Json& j) {
    switch (j.type()) {
        case Json::value_t::string: return std::hash<std::string>{}(j.get_ref<const std::string&>());
        case Json::value_t::boolean: return j.get<bool>() ? 3 : 2;
        case Json::value_t::array: {
            size_t h = 5;
            for (const Json& e : j) h = h * 31 + KeyHash(e);
            return h;
        }
        case Json::value_t::object: {
            size_t h = 7;
            for (auto& [k, v] : j.items()) h = h * 31 + std::hash<std::string>{}(k)*17 + KeyHash(v);
            return h;
        }
        case Json::value_t::null: return 1;
        default: return 11;
    }
}

// What a non-object transition is keyed by: it replaces nothing and nothing replaces it.
const Json& NoKey() {
    static const Json none;
    return none;
}

constexpr int kMaxBaseDepth = 8;

}  // namespace

// Builds one controller from the layers of its file: each step below reads one part of the
// format, in the order the parts depend on each other (parameters, state names, states,
// transitions). Errors go to the parser, naming the layer a part was written in.
struct ControllerBuilder {
    AnimatorController& c;
    Parser& ps;
    std::vector<AssetError>& errors;
    const std::string& file;
    std::vector<std::unique_ptr<Layer>> layers;  // base first, the file asked for last
    // A parameter a later file declares with another kind: the layer that did, and the kind before.
    std::map<std::string, std::pair<size_t, AnimatorParameterKind>, std::less<>> retyped;
    std::map<std::string, size_t, std::less<>> declaredIn;  // parameter name -> layer
    std::vector<Piece> statePieces;
    std::vector<std::pair<AnimatorTransitionDesc, std::vector<int>>> pending;  // read, in file order

    bool ReadLayers(const Json& json, const BaseFile* self, const AssetReader* reader);
    std::vector<const BaseFile*> Chain(size_t top) const;
    template <class Kept>
    const Kept* KeptBelow(std::unique_ptr<Kept> BaseNotes::*member, size_t& from);
    void Declare(const std::string& name, AnimatorParameterKind kind, float value, const std::string& p, size_t layer);
    void ReadAllParameters();
    void ReadParameters(size_t layer);
    bool ReadStateNames();
    bool ReadStateNamesOf(size_t layer, bool& anyStates);
    void ReadEntry();
    void ReadState(size_t index);
    void ReadStateFresh(size_t index);
    void ReadBehaviours(const Json& value, const std::string& kp, const std::string& stateFile, AnimatorStateDesc& st);
    void ReadEvents(const Json& value, const std::string& kp, AnimatorStateDesc& st);
    void CheckState(const Json& s, const std::string& p, bool hasLength, AnimatorStateDesc& st);
    std::vector<Piece> CollectTransitions();
    void DropRetypedTransitions(std::vector<Piece>& pieces);
    bool ReadFrom(const Json& value, const std::string& kp, AnimatorTransitionDesc& t, std::vector<int>& from);
    bool ReadWhen(const Json& value, const std::string& kp, AnimatorTransitionDesc& t);
    void ReadTransition(const Piece& piece);
    bool ReadTransitionFresh(const Piece& piece, AnimatorTransitionDesc& t, std::vector<int>& from);
    void AddTransitions();
    void AddTransition(AnimatorTransitionDesc t, const std::vector<int>& from);
    void IndexTransitions();
};

// The chain of bases, read first: the file asked for extends its base, which may extend another.
bool ControllerBuilder::ReadLayers(const Json& json, const BaseFile* self, const AssetReader* reader) {
    layers.push_back(std::make_unique<Layer>());
    layers.back()->json = &json;
    layers.back()->base = self;
    layers.back()->file = file;
    while (true) {
        Layer& top = *layers.back();
        ps.SetFile(top.file);
        if (!top.json->is_object()) {
            ps.Fail("", "an animator file is an object with \"parameters\", \"states\" and \"transitions\", got " +
                            JsonKind(*top.json));
            return false;
        }
        for (auto& [key, value] : top.json->items())
            if (key != "base" && key != "entry" && key != "parameters" && key != "states" && key != "transitions" &&
                !IsComment(key))
                ps.Fail("/" + PointerToken(key), "unknown key \"" + key + "\"");
        auto base = top.json->find("base");
        if (base == top.json->end()) break;
        std::string basePath;
        if (!ps.String(*base, "/base", basePath)) return false;
        const std::string baseFile = AssetFileName(basePath);
        for (auto& l : layers)
            if (l->file == baseFile)
                return ps.Fail("/base", "the base \"" + basePath + "\" leads back to " + l->file), false;
        if (layers.size() > kMaxBaseDepth)
            return ps.Fail("/base", "bases nested more than " + std::to_string(kMaxBaseDepth) + " deep"), false;
        if (!reader) return ps.Fail("/base", "a base set-up cannot be read here"), false;
        auto next = std::make_unique<Layer>();
        std::vector<AssetError> why;
        next->base = (*reader)(basePath, why);
        if (!next->base) {
            for (auto& e : why) ps.Fail("/base", "cannot use the base \"" + basePath + "\": " + e.ToString());
            if (why.empty()) ps.Fail("/base", "cannot use the base \"" + basePath + "\"");
            return false;
        }
        next->json = &next->base->json;
        next->file = baseFile;
        layers.push_back(std::move(next));
    }
    std::reverse(layers.begin(), layers.end());
    return true;
}

// The bases of the layers up to `top`, the lowest first.
std::vector<const BaseFile*> ControllerBuilder::Chain(size_t top) const {
    std::vector<const BaseFile*> chain;
    for (size_t l = 0; l <= top; ++l) chain.push_back(layers[l]->base);
    return chain;
}

// What the highest base below the file asked for keeps of a step for this very chain, with `from`
// the first layer still to read; null (and `from` 0) when none does.
template <class Kept>
const Kept* ControllerBuilder::KeptBelow(std::unique_ptr<Kept> BaseNotes::*member, size_t& from) {
    from = 0;
    for (size_t l = layers.size() - 1; l-- > 0;) {
        const BaseNotes* notes = BaseNotes::Of(layers[l]->base);
        const Kept* kept = notes ? (notes->*member).get() : nullptr;
        if (!kept || kept->chain != Chain(l)) continue;
        from = l + 1;
        return kept;
    }
    return nullptr;
}

// Every layer's parameters, the bases' as they were kept where they can be.
void ControllerBuilder::ReadAllParameters() {
    const size_t errorsBefore = ps.ErrorCount();
    size_t from = 0;
    if (const auto* kept = KeptBelow(&BaseNotes::parameters, from)) {
        c.m_Parameters = kept->parameters;
        c.m_ParameterIndex = kept->index;
        retyped = kept->retyped;
        declaredIn = kept->declaredIn;
    }
    for (size_t l = from; l < layers.size(); ++l) {
        ReadParameters(l);
        if (l + 1 == layers.size() || ps.ErrorCount() != errorsBefore) continue;
        BaseNotes::Of(layers[l]->base)
            ->parameters.reset(
                new BaseNotes::Parameters{Chain(l), c.m_Parameters, c.m_ParameterIndex, retyped, declaredIn});
    }
}

// A later layer's parameter replaces an earlier one of the same name; within one file a name is
// declared once.
void ControllerBuilder::Declare(const std::string& name, AnimatorParameterKind kind, float value, const std::string& p,
                                size_t layer) {
    if (name.empty()) return ps.Fail(p, "a parameter needs a name");
    auto [seen, fresh] = declaredIn.try_emplace(name, layer);
    if (!fresh && seen->second == layer) return ps.Fail(p, "parameter \"" + name + "\" is declared twice");
    seen->second = layer;
    auto [it, added] = c.m_ParameterIndex.try_emplace(name, static_cast<int>(c.m_Parameters.size()));
    if (!added) {
        if (c.m_Parameters[it->second].kind != kind) retyped[name] = {layer, c.m_Parameters[it->second].kind};
        c.m_Parameters[it->second] = {name, kind, value};
        return;
    }
    c.m_Parameters.push_back({name, kind, value});
}

void ControllerBuilder::ReadParameters(size_t layer) {
    const Json& layerJson = *layers[layer]->json;
    ps.SetFile(layers[layer]->file);
    auto it = layerJson.find("parameters");
    if (it == layerJson.end()) return;
    const Json& params = *it;
    if (!params.is_object()) {
        ps.Fail("/parameters",
                "expected an object with \"triggers\", \"booleans\" and \"floats\", got " + JsonKind(params));
        return;
    }
    for (auto& [key, value] : params.items()) {
        const std::string p = "/parameters/" + PointerToken(key);
        if (key == "triggers") {
            if (!value.is_array()) {
                ps.Fail(p, "expected a list of trigger names, got " + JsonKind(value));
                continue;
            }
            for (size_t i = 0; i < value.size(); ++i) {
                std::string name;
                const std::string ip = p + "/" + std::to_string(i);
                if (ps.String(value[i], ip, name)) Declare(name, AnimatorParameterKind::Trigger, 0, ip, layer);
            }
        } else if (key == "booleans" || key == "floats") {
            if (!value.is_object()) {
                ps.Fail(p, "expected an object of names and their starting values, got " + JsonKind(value));
                continue;
            }
            for (auto& [name, v] : value.items()) {
                const std::string ip = p + "/" + PointerToken(name);
                if (key == "booleans") {
                    bool b = false;
                    if (ps.Bool(v, ip, b)) Declare(name, AnimatorParameterKind::Bool, b ? 1.f : 0.f, ip, layer);
                } else {
                    float f = 0;
                    if (ps.Number(v, ip, f)) Declare(name, AnimatorParameterKind::Float, f, ip, layer);
                }
            }
        } else if (!IsComment(key)) {
            ps.Fail(p, "unknown key \"" + key + "\"");
        }
    }
}

// States: names first, so that "next" may name a later state. A later layer's state replaces the
// earlier one of its name where it stood (the first state stays the entry state); new states
// follow. False when the set-up has no state to build.
bool ControllerBuilder::ReadStateNames() {
    bool anyStates = false;
    const size_t errorsBefore = ps.ErrorCount();
    size_t from = 0;
    if (const auto* kept = KeptBelow(&BaseNotes::stateNames, from)) {
        statePieces = kept->pieces;
        for (Piece& piece : statePieces) piece.file = &layers[piece.layer]->file;
        c.m_StateIndex = kept->index;
        anyStates = kept->anyStates;
    }
    for (size_t l = from; l < layers.size(); ++l) {
        if (!ReadStateNamesOf(l, anyStates)) return false;
        if (l + 1 == layers.size() || ps.ErrorCount() != errorsBefore) continue;
        auto kept = std::make_unique<BaseNotes::StateNames>();
        kept->chain = Chain(l);
        kept->pieces = statePieces;
        for (Piece& piece : kept->pieces) piece.file = nullptr;
        kept->index = c.m_StateIndex;
        kept->anyStates = anyStates;
        BaseNotes::Of(layers[l]->base)->stateNames = std::move(kept);
    }
    if (!anyStates) {
        ps.SetFile(file);
        ps.Fail("/states", "an animator needs a list of \"states\"");
        return false;
    }
    if (statePieces.empty()) return false;  // every state was refused above
    c.m_States.resize(statePieces.size());
    for (auto& [name, index] : c.m_StateIndex) c.m_States[index].name = name;
    return true;
}

// The state names of one layer; false when its states cannot be read at all.
bool ControllerBuilder::ReadStateNamesOf(size_t l, bool& anyStates) {
    const Json& layerJson = *layers[l]->json;
    ps.SetFile(layers[l]->file);
    auto statesIt = layerJson.find("states");
    if (statesIt == layerJson.end()) return true;
    if (!statesIt->is_array() || statesIt->empty()) {
        ps.Fail("/states", "expected a non-empty list of states, got " + JsonKind(*statesIt));
        return false;
    }
    anyStates = true;
    for (size_t i = 0; i < statesIt->size(); ++i) {
        const std::string p = "/states/" + std::to_string(i);
        const Json& s = (*statesIt)[i];
        if (!s.is_object()) {
            ps.Fail(p, "expected a state object, got " + JsonKind(s));
            continue;
        }
        auto name = s.find("name");
        if (name == s.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
            ps.Fail(p + "/name", "a state needs a \"name\"");
            continue;
        }
        const std::string& n = name->get_ref<const std::string&>();
        auto [it, added] = c.m_StateIndex.try_emplace(n, static_cast<int>(statePieces.size()));
        // A state this layer has already placed (an earlier layer's is replaced instead).
        if (!added && statePieces[it->second].layer == l) {
            ps.Fail(p + "/name", "state \"" + n + "\" is declared twice");
            continue;
        }
        Piece piece{&s, &layers[l]->file, p, l, BaseNotes::Of(layers[l]->base)};
        if (added) statePieces.push_back(std::move(piece));
        else statePieces[it->second] = std::move(piece);
    }
    return true;
}

// The state an animator starts in: the first, unless a file names another (the last that does).
void ControllerBuilder::ReadEntry() {
    for (auto& layer : layers) {
        auto it = layer->json->find("entry");
        if (it == layer->json->end()) continue;
        ps.SetFile(layer->file);
        const int entry = ps.State(c, *it, "/entry");
        if (entry >= 0) c.m_Entry = entry;
    }
}

// A base's state read before, where it resolves the same, is taken as it was read.
void ControllerBuilder::ReadState(size_t index) {
    BaseNotes* notes = statePieces[index].notes;
    const Json* key = statePieces[index].json;
    if (notes) {
        if (auto it = notes->states.find(key); it != notes->states.end() && BaseNotes::Hold(it->second.lookups, c)) {
            c.m_States[index] = it->second.desc;
            return;
        }
    }
    std::vector<Lookup> lookups;
    const size_t errorsBefore = ps.ErrorCount();
    ps.Record(notes ? &lookups : nullptr);
    ReadStateFresh(index);
    ps.Record(nullptr);
    if (notes && ps.ErrorCount() == errorsBefore) notes->states[key] = {c.m_States[index], std::move(lookups)};
}

void ControllerBuilder::ReadStateFresh(size_t index) {
    const Json& s = *statePieces[index].json;
    ps.SetFile(*statePieces[index].file);
    const std::string& stateFile = *statePieces[index].file;
    AnimatorStateDesc& st = c.m_States[index];
    const std::string& p = statePieces[index].path;
    bool hasLength = false;
    for (auto& [key, value] : s.items()) {
        const std::string kp = p + "/" + PointerToken(key);
        if (key == "name" || IsComment(key)) {
        } else if (key == "length") {
            hasLength = ps.Number(value, kp, st.length);
            if (hasLength && st.length < 0) ps.Fail(kp, "a state's length cannot be negative");
        } else if (key == "loop") {
            ps.Bool(value, kp, st.loop);
        } else if (key == "next") {
            st.next = ps.State(c, value, kp);
        } else if (key == "speed") {
            if (ps.Number(value, kp, st.speed) && st.speed < 0) ps.Fail(kp, "a state's speed cannot be negative");
        } else if (key == "playsThrough") {
            ps.Bool(value, kp, st.playsThrough);
        } else if (key == "speedParameter") {
            st.speedParameter = ps.Parameter(c, value, kp, AnimatorParameterKind::Float);
        } else if (key == "behaviours") {
            ReadBehaviours(value, kp, stateFile, st);
        } else if (key == "motion") {
            ParseMotions(value, kp, st.motions,
                         [&](const std::string& mp, std::string m) { ps.Fail(mp, std::move(m)); });
        } else if (key == "pose") {
            std::string name;
            if (ps.String(value, kp, name)) {
                st.pose = PoseFromName(name);
                if (!st.pose) ps.Fail(kp, "unknown pose \"" + name + "\" (known: " + PoseNames() + ")");
            }
        } else if (key == "props") {
            ParseProps(value, kp, st.props, [&](const std::string& mp, std::string m) { ps.Fail(mp, std::move(m)); });
        } else if (key == "events") {
            ReadEvents(value, kp, st);
        } else {
            ps.Fail(kp, "unknown key \"" + key + "\"");
        }
    }
    CheckState(s, p, hasLength, st);
}

void ControllerBuilder::ReadBehaviours(const Json& value, const std::string& kp, const std::string& stateFile,
                                       AnimatorStateDesc& st) {
    if (!value.is_array()) {
        ps.Fail(kp, "expected a list of state behaviours, got " + JsonKind(value));
        return;
    }
    for (size_t b = 0; b < value.size(); ++b) {
        const Json& bj = value[b];
        const std::string bp = kp + "/" + std::to_string(b);
        if (!bj.is_object() || !bj.contains("type") || !bj["type"].is_string()) {
            ps.Fail(bp, "a state behaviour needs a \"type\" naming its kind");
            continue;
        }
        StateBehaviourDesc d;
        d.path = bp;
        d.file = stateFile;
        const std::string typeName = bj["type"].get<std::string>();
        d.type = StateBehaviourRegistry::Get().Find(typeName);
        if (!d.type) {
            ps.Fail(bp + "/type", "unknown state behaviour type \"" + typeName + "\"");
            continue;
        }
        bool fieldsOk = true;
        for (auto& [fk, fv] : bj.items()) {
            if (fk == "type" || IsComment(fk)) continue;
            if (!d.type->FindField(fk)) {
                ps.Fail(bp + "/" + PointerToken(fk), "unknown field \"" + fk + "\" of " + d.type->name);
                fieldsOk = false;
                continue;
            }
            d.fields[fk] = fv;
        }
        // Bind once on a throw-away instance: ill-typed values show now, not per actor.
        if (fieldsOk) {
            auto probe = d.type->create();
            BindStateBehaviour(*probe, d, stateFile, &errors);
        }
        st.behaviours.push_back(std::move(d));
    }
}

void ControllerBuilder::ReadEvents(const Json& value, const std::string& kp, AnimatorStateDesc& st) {
    if (!value.is_array()) {
        ps.Fail(kp, "expected a list of events, got " + JsonKind(value));
        return;
    }
    for (size_t e = 0; e < value.size(); ++e) {
        const Json& ej = value[e];
        const std::string ep = kp + "/" + std::to_string(e);
        if (!ej.is_object()) {
            ps.Fail(ep, "expected an event {\"time\": seconds, \"call\": name}, got " + JsonKind(ej));
            continue;
        }
        AnimatorEventDesc ev;
        bool ok = true;
        for (auto& [ek, evv] : ej.items()) {
            if (ek == "time") ok = ps.Number(evv, ep + "/time", ev.time) && ok;
            else if (ek == "call") ok = ps.String(evv, ep + "/call", ev.call) && ok;
            else if (!IsComment(ek)) ps.Fail(ep + "/" + PointerToken(ek), "unknown key \"" + ek + "\""), ok = false;
        }
        if (!ej.contains("time")) ps.Fail(ep, "an event needs a \"time\" in seconds"), ok = false;
        if (ok && ev.call.empty()) ps.Fail(ep + "/call", "an event needs a \"call\" naming the operation"), ok = false;
        if (ok) st.events.push_back(std::move(ev));
    }
}

// What a state's keys say together; its events are put in time order.
void ControllerBuilder::CheckState(const Json& s, const std::string& p, bool hasLength, AnimatorStateDesc& st) {
    if (!hasLength && !s.contains("length")) ps.Fail(p, "state \"" + st.name + "\" needs a \"length\" in seconds");
    if (st.loop && s.contains("length") && st.length <= 0)
        ps.Fail(p + "/length", "a looping state needs a length above 0");
    if (st.loop && s.contains("next")) ps.Fail(p + "/next", "a looping state never ends, so it cannot have a \"next\"");
    if (st.loop && st.playsThrough)
        ps.Fail(p + "/playsThrough", "a looping state never ends, so it cannot play through");
    for (size_t e = 0; hasLength && e < st.events.size(); ++e)
        if (st.events[e].time < 0 || st.events[e].time > st.length)
            ps.Fail(p + "/events", "event \"" + st.events[e].call + "\" at " + std::to_string(st.events[e].time) +
                                       " s lies outside the state's length");
    std::stable_sort(st.events.begin(), st.events.end(),
                     [](const AnimatorEventDesc& a, const AnimatorEventDesc& b) { return a.time < b.time; });
}

// Transitions, checked in file order: the bases' first, then the extension's. An extension's
// transition with the same "from", "trigger" and "when" as an earlier one takes its place.
std::vector<Piece> ControllerBuilder::CollectTransitions() {
    std::vector<Piece> transitionPieces;
    std::vector<const Json*> transitionKeys;
    std::deque<Json> ownKeys;  // of the file asked for (a base's are kept in its notes); they stay put
    // The pieces before the last layer by key, once they are as kept: the last layer looks up only
    // those its keys may equal.
    const std::unordered_map<size_t, std::vector<uint32_t>>* byKey = nullptr;
    const size_t errorsBefore = ps.ErrorCount();
    size_t from = 0;
    if (const auto* kept = KeptBelow(&BaseNotes::collected, from)) {
        transitionPieces = kept->pieces;
        for (Piece& piece : transitionPieces) piece.file = &layers[piece.layer]->file;
        transitionKeys = kept->keys;
        if (from + 1 == layers.size()) byKey = &kept->byKey;
    }
    for (size_t l = from; l < layers.size(); ++l) {
        BaseNotes* notes = BaseNotes::Of(layers[l]->base);
        const Json& layerJson = *layers[l]->json;
        ps.SetFile(layers[l]->file);
        auto it = layerJson.find("transitions");
        if (it != layerJson.end() && !it->is_array())
            ps.Fail("/transitions", "expected a list of transitions, got " + JsonKind(*it));
        const size_t earlier = transitionPieces.size();  // those after it are this layer's own
        for (size_t i = 0; it != layerJson.end() && it->is_array() && i < it->size(); ++i) {
            Piece piece{&(*it)[i], &layers[l]->file, "/transitions/" + std::to_string(i), l, notes};
            const Json* key = &NoKey();
            if (piece.json->is_object()) {
                if (!notes) {
                    key = &ownKeys.emplace_back(TransitionKey(*piece.json));
                } else {
                    auto known = notes->keys.find(piece.json);
                    if (known == notes->keys.end())
                        known = notes->keys.emplace(piece.json, TransitionKey(*piece.json)).first;
                    key = &known->second;
                }
            }
            // Every earlier layer's piece with the same key: the first is replaced, the others go.
            size_t replaced = transitionPieces.size();
            auto match = [&](size_t k) {
                if (transitionPieces[k].layer == l || key->is_null() || *transitionKeys[k] != *key) return;
                if (replaced == transitionPieces.size()) {
                    replaced = k;
                    transitionPieces[k] = piece;
                } else {
                    transitionPieces[k].json = nullptr;  // a second copy of the replaced one: never reachable
                }
            };
            if (byKey && l + 1 == layers.size()) {
                if (auto same = key->is_null() ? byKey->end() : byKey->find(KeyHash(*key)); same != byKey->end())
                    for (uint32_t k : same->second) match(k);
            } else {
                for (size_t k = 0; k < earlier; ++k) match(k);
            }
            if (replaced == transitionPieces.size()) {
                transitionPieces.push_back(piece);
                transitionKeys.push_back(key);
            }
        }
        if (l + 1 == layers.size() || ps.ErrorCount() != errorsBefore) continue;
        auto kept = std::make_unique<BaseNotes::Transitions>();
        kept->chain = Chain(l);
        kept->pieces = transitionPieces;
        for (Piece& piece : kept->pieces) piece.file = nullptr;
        kept->keys = transitionKeys;
        for (uint32_t k = 0; k < kept->keys.size(); ++k)
            if (!kept->keys[k]->is_null()) kept->byKey[KeyHash(*kept->keys[k])].push_back(k);
        notes->collected = std::move(kept);
        if (l + 2 == layers.size()) byKey = &notes->collected->byKey;
    }
    return transitionPieces;
}

// An earlier file's transitions that use a retyped parameter as what it was are dropped with it.
void ControllerBuilder::DropRetypedTransitions(std::vector<Piece>& pieces) {
    for (Piece& piece : pieces) {
        if (!piece.json || !piece.json->is_object()) continue;
        const Json& t = *piece.json;
        for (auto& [name, how] : retyped) {
            if (piece.layer >= how.first) continue;
            const bool asTrigger =
                how.second == AnimatorParameterKind::Trigger && t.contains("trigger") && t["trigger"] == name;
            const bool asBool = how.second == AnimatorParameterKind::Bool && t.contains("when") &&
                                t["when"].is_object() && t["when"].contains(name);
            if (asTrigger || asBool) piece.json = nullptr;
        }
    }
}

bool ControllerBuilder::ReadFrom(const Json& value, const std::string& kp, AnimatorTransitionDesc& t,
                                 std::vector<int>& from) {
    bool ok = true;
    if (value.is_string() && value.get_ref<const std::string&>() == "*") {
        t.fromAny = true;
    } else if (value.is_string()) {
        const int s = ps.State(c, value, kp);
        ok = s >= 0;
        from.push_back(s);
    } else if (value.is_array() && !value.empty()) {
        for (size_t k = 0; k < value.size(); ++k) {
            const int s = ps.State(c, value[k], kp + "/" + std::to_string(k));
            ok = s >= 0 && ok;
            from.push_back(s);
        }
    } else {
        ps.Fail(kp, "expected \"*\", a state name or a list of state names, got " + JsonKind(value));
        ok = false;
    }
    return ok;
}

bool ControllerBuilder::ReadWhen(const Json& value, const std::string& kp, AnimatorTransitionDesc& t) {
    if (!value.is_object() || value.empty()) {
        ps.Fail(kp, "expected an object of boolean names and the values they must have, got " + JsonKind(value));
        return false;
    }
    bool ok = true;
    for (auto& [name, v] : value.items()) {
        const std::string np = kp + "/" + PointerToken(name);
        const int index = ps.Parameter(c, name, np, AnimatorParameterKind::Bool);
        bool want = false;
        if (!ps.Bool(v, np, want) || index < 0) {
            ok = false;
            continue;
        }
        t.when.emplace_back(index, want);
    }
    return ok;
}

// A base's transition read before, where it resolves the same, is taken as it was read.
void ControllerBuilder::ReadTransition(const Piece& piece) {
    if (piece.notes) {
        auto it = piece.notes->transitions.find(piece.json);
        if (it != piece.notes->transitions.end() && BaseNotes::Hold(it->second.lookups, c)) {
            pending.emplace_back(it->second.desc, it->second.from);
            return;
        }
    }
    AnimatorTransitionDesc t;
    std::vector<int> from;
    std::vector<Lookup> lookups;
    const size_t errorsBefore = ps.ErrorCount();
    ps.Record(piece.notes ? &lookups : nullptr);
    const bool ok = ReadTransitionFresh(piece, t, from);
    ps.Record(nullptr);
    if (!ok) return;
    std::sort(from.begin(), from.end());
    from.erase(std::unique(from.begin(), from.end()), from.end());
    if (piece.notes && ps.ErrorCount() == errorsBefore)
        piece.notes->transitions[piece.json] = {t, from, std::move(lookups)};
    pending.emplace_back(std::move(t), std::move(from));
}

// The transition `piece` describes, into `t` and the states it leaves into `from`; false (with
// the errors added) when it is refused.
bool ControllerBuilder::ReadTransitionFresh(const Piece& piece, AnimatorTransitionDesc& t, std::vector<int>& from) {
    ps.SetFile(*piece.file);
    const std::string& p = piece.path;
    const Json& tj = *piece.json;
    if (!tj.is_object()) {
        ps.Fail(p, "expected a transition object, got " + JsonKind(tj));
        return false;
    }
    t.path = p;
    bool ok = true;
    for (auto& [key, value] : tj.items()) {
        const std::string kp = p + "/" + PointerToken(key);
        if (key == "from") {
            ok = ReadFrom(value, kp, t, from) && ok;
        } else if (key == "to") {
            t.to = ps.State(c, value, kp);
            ok = t.to >= 0 && ok;
        } else if (key == "trigger") {
            t.trigger = ps.Parameter(c, value, kp, AnimatorParameterKind::Trigger);
            ok = t.trigger >= 0 && ok;
        } else if (key == "when") {
            ok = ReadWhen(value, kp, t) && ok;
        } else if (!IsComment(key)) {
            ps.Fail(kp, "unknown key \"" + key + "\"");
            ok = false;
        }
    }
    if (!tj.contains("from")) ps.Fail(p, "a transition needs a \"from\" (a state name, a list, or \"*\")"), ok = false;
    if (!tj.contains("to")) ps.Fail(p, "a transition needs a \"to\" state"), ok = false;
    if (!tj.contains("trigger") && !tj.contains("when"))
        ps.Fail(p, "a transition needs a \"trigger\" or a \"when\" condition; a one-shot state's end is its \"next\""),
            ok = false;
    if (ok && !t.fromAny && t.trigger < 0 && std::find(from.begin(), from.end(), t.to) != from.end()) {
        ps.Fail(
            p + "/to",
            "a transition on booleans alone from a state to itself would restart it every frame; give it a trigger");
        ok = false;
    }
    return ok;
}

// Adds the transitions read, each state's list made as long as it will be first.
void ControllerBuilder::AddTransitions() {
    size_t any = 0;
    std::vector<size_t> own(c.m_States.size(), 0);
    for (auto& [t, from] : pending) {
        if (t.fromAny) ++any;
        else
            for (int s : from) ++own[static_cast<size_t>(s)];
    }
    for (size_t s = 0; s < c.m_States.size(); ++s) {
        c.m_States[s].transitions.reserve(c.m_States[s].transitions.size() + any + own[s]);
        c.m_States[s].own.reserve(c.m_States[s].own.size() + own[s]);
    }
    c.m_Transitions.reserve(c.m_Transitions.size() + pending.size());
    for (auto& [t, from] : pending) AddTransition(std::move(t), from);
    pending.clear();
}

// Adds a transition read without a fault to the set-up and to the states it leaves (`from`:
// sorted, once each; unused for a "*" transition).
void ControllerBuilder::AddTransition(AnimatorTransitionDesc t, const std::vector<int>& from) {
    const uint32_t index = static_cast<uint32_t>(c.m_Transitions.size());
    if (t.fromAny) {
        for (auto& st : c.m_States) st.transitions.push_back(index);
    } else {
        for (int s : from) {
            c.m_States[s].transitions.push_back(index);
            c.m_States[s].own.push_back(index);
        }
    }
    c.m_Transitions.push_back(std::move(t));
}

// The "*" transitions by the parameters they test, so that an animator can look at just those
// when one parameter changes.
void ControllerBuilder::IndexTransitions() {
    c.m_AnyByParameter.assign(c.m_Parameters.size(), {});
    for (uint32_t i = 0; i < c.m_Transitions.size(); ++i) {
        const AnimatorTransitionDesc& t = c.m_Transitions[i];
        if (!t.fromAny) continue;
        if (t.trigger >= 0) c.m_AnyByParameter[t.trigger].push_back(i);
        for (auto& [param, want] : t.when) {
            auto& list = c.m_AnyByParameter[param];
            if (list.empty() || list.back() != i) list.push_back(i);
        }
    }
}

std::unique_ptr<AnimatorController> AnimatorController::Parse(const Json& json, const std::string& file,
                                                              std::vector<AssetError>& errors,
                                                              const AssetReader* reader) {
    return Build(json, nullptr, file, errors, reader);
}

std::unique_ptr<AnimatorController> AnimatorController::Parse(const BaseFile& self, const std::string& file,
                                                              std::vector<AssetError>& errors,
                                                              const AssetReader* reader) {
    return Build(self.json, &self, file, errors, reader);
}

std::unique_ptr<AnimatorController> AnimatorController::Build(const Json& json, const BaseFile* self,
                                                              const std::string& file, std::vector<AssetError>& errors,
                                                              const AssetReader* reader) {
    auto c = std::make_unique<AnimatorController>();
    c->m_File = file;
    Parser ps(file, errors);
    const size_t errorsBefore = errors.size();
    ControllerBuilder b{*c, ps, errors, file, {}, {}, {}, {}, {}};
    if (!b.ReadLayers(json, self, reader)) return nullptr;
    b.ReadAllParameters();
    if (!b.ReadStateNames()) return nullptr;
    b.ReadEntry();
    for (size_t i = 0; i < b.statePieces.size(); ++i) b.ReadState(i);
    std::vector<Piece> transitions = b.CollectTransitions();
    b.DropRetypedTransitions(transitions);
    for (const Piece& piece : transitions)
        if (piece.json) b.ReadTransition(piece);
    if (errors.size() != errorsBefore) return nullptr;
    b.AddTransitions();
    b.IndexTransitions();
    return c;
}

}  // namespace zq
