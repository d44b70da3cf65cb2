/*
 * Parses skin files into slots and named skins, and keeps track of the attachment each slot of a
 * scene object shows. Parsed files come from a shared cache, so a skeleton holds only a pointer to
 * its data. Putting on a skin writes m_Shown, which has one optional attachment per slot, and
 * Rebuild then condenses that into m_Drawn, the list that drawing and lookups read. Load has to
 * size m_Shown first; until it succeeds Data() has no slots, so showing a skin touches nothing
 * there.
 */
#include "engine/animation/Skeleton.h"

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/DataCache.h"
#include "engine/log/Log.h"
#include "engine/log/Trace.h"
#include "engine/scene/SceneObject.h"

namespace zq {

ZQ_REGISTER_BEHAVIOUR(Skeleton);

// ---- skins ---------------------------------------------------------------------------------------

const Attachment* Skin::Find(std::string_view slot) const {
    for (auto& a : m_Attachments)
        if (a.slot == slot) return &a.attachment;
    return nullptr;
}

// Where both skins fill a slot, the other's attachment takes over in place; slots new to this skin
// go to the end. Names join with a plus, so "base" and "hat" give "base+hat", while an unnamed
// skin leaves the name as it was.
void Skin::AddSkin(const Skin& other) {
    for (auto& a : other.m_Attachments) {
        bool replaced = false;
        for (auto& mine : m_Attachments)
            if (mine.slot == a.slot) {
                mine.attachment = a.attachment;
                replaced = true;
                break;
            }
        if (!replaced) m_Attachments.push_back(a);
    }
    if (other.m_Name.empty()) return;
    m_Name = m_Name.empty() ? other.m_Name : m_Name + "+" + other.m_Name;
}

int SkinData::SlotIndex(std::string_view slot) const {
    for (size_t i = 0; i < m_Slots.size(); ++i)
        if (m_Slots[i] == slot) return static_cast<int>(i);
    return -1;
}

std::optional<Skin> SkinData::FindSkin(std::string_view name) const {
    auto it = m_Skins.find(name);
    if (it == m_Skins.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> SkinData::SkinNames() const {
    std::vector<std::string> out;
    for (auto& [n, _] : m_Skins) out.push_back(n);
    return out;
}

namespace {

bool IsComment(const std::string& key) { return key.rfind("//", 0) == 0; }

bool ParseAttachment(const Json& j, const std::string& p, Attachment& out, BindContext& ctx) {
    if (!j.is_object()) return ctx.Fail(p, "expected an attachment object, got " + JsonKind(j)), false;
    bool ok = true;
    for (auto& [key, value] : j.items()) {
        const std::string kp = p + "/" + PointerToken(key);
        if (key == "shape") {
            // Read comes first so that it still runs after an earlier key failed, and one pass
            // reports the faults of all keys.
            ok = FieldCodec<std::string>::Read(value, out.shape, ctx, kp) && ok;
            if (!out.shape.empty() && out.shape != "rect" && out.shape != "circle" && out.shape != "capsule" &&
                out.shape != "triangle") {
                ctx.Fail(kp, "unknown shape \"" + out.shape + "\" (rect, circle, capsule or triangle)");
                ok = false;
            }
        } else if (key == "sprite") {
            ok = FieldCodec<SpriteName>::Read(value, out.sprite, ctx, kp) && ok;
        } else if (key == "color") {
            ok = FieldCodec<Color>::Read(value, out.color, ctx, kp) && ok;
        } else if (key == "offset") {
            ok = FieldCodec<Vec2>::Read(value, out.offset, ctx, kp) && ok;
        } else if (key == "size") {
            ok = FieldCodec<Vec2>::Read(value, out.size, ctx, kp) && ok;
        } else if (!IsComment(key)) {
            ctx.Fail(kp, "unknown key \"" + key + "\"");
            ok = false;
        }
    }
    if (ok && out.shape.empty() && out.sprite.empty()) {
        ctx.Fail(p, "an attachment needs a \"shape\" or a \"sprite\"");
        ok = false;
    }
    return ok;
}

}  // namespace

std::unique_ptr<SkinData> SkinData::Parse(const Json& json, const std::string& file, std::vector<AssetError>& errors) {
    auto data = std::make_unique<SkinData>();
    data->m_File = file;
    BindContext ctx;
    ctx.file = file;
    ctx.errors = &errors;
    // The caller's list may already hold errors, so success is judged by whether it grew.
    const size_t before = errors.size();
    if (!json.is_object()) {
        ctx.Fail("", "a skin file is an object with \"slots\" and \"skins\", got " + JsonKind(json));
        return nullptr;
    }
    for (auto& [key, value] : json.items())
        if (key != "slots" && key != "skins" && !IsComment(key))
            ctx.Fail("/" + PointerToken(key), "unknown key \"" + key + "\"");

    auto slots = json.find("slots");
    if (slots == json.end() || !slots->is_array()) {
        ctx.Fail("/slots", slots == json.end() ? "a skin file needs its list of \"slots\""
                                               : "expected a list of slot names, got " + JsonKind(*slots));
        return nullptr;
    }
    // Slots come before skins because skin keys are checked against m_Slots. A name's place among
    // the accepted ones becomes its slot index.
    for (size_t i = 0; i < slots->size(); ++i) {
        const std::string p = "/slots/" + std::to_string(i);
        std::string name;
        if (!FieldCodec<std::string>::Read((*slots)[i], name, ctx, p)) continue;
        if (name.empty()) ctx.Fail(p, "a slot needs a name");
        else if (data->SlotIndex(name) >= 0) ctx.Fail(p, "slot \"" + name + "\" is listed twice");
        else data->m_Slots.push_back(name);
    }

    auto skins = json.find("skins");
    if (skins == json.end() || !skins->is_object()) {
        ctx.Fail("/skins", skins == json.end() ? "a skin file needs its \"skins\""
                                               : "expected an object of skins by name, got " + JsonKind(*skins));
        return nullptr;
    }
    for (auto& [name, skin] : skins->items()) {
        const std::string p = "/skins/" + PointerToken(name);
        if (!skin.is_object()) {
            ctx.Fail(p, "expected an object of attachments by slot, got " + JsonKind(skin));
            continue;
        }
        std::vector<SlotAttachment> attachments;
        for (auto& [slot, a] : skin.items()) {
            if (IsComment(slot)) continue;
            const std::string sp = p + "/" + PointerToken(slot);
            if (data->SlotIndex(slot) < 0) {
                ctx.Fail(sp, "unknown slot \"" + slot + "\": list it under /slots");
                continue;
            }
            SlotAttachment entry{slot, {}};
            if (ParseAttachment(a, sp, entry.attachment, ctx)) attachments.push_back(std::move(entry));
        }
        // A skin missing its faulty attachments still goes in, but the errors noted make the whole
        // parse return null below.
        data->m_Skins.emplace(name, Skin(name, std::move(attachments)));
    }
    if (errors.size() != before) return nullptr;
    return data;
}

std::vector<AssetError> ValidateSkinData(std::string_view resourcePath) {
    return AnimationSystem::Get().Skins().Load(resourcePath).errors;
}

// ---- the skeleton --------------------------------------------------------------------------------

const SkinData& Skeleton::Data() const {
    // Lets callers go without a null check: lookups of slots and skins in it find nothing.
    static const SkinData kEmpty;
    return m_Data ? *m_Data : kEmpty;
}

// Before OnCreate this only keeps the path. Once m_Loaded is set it loads at once, and dressing
// starts over from m_Skin, not from the skin last set in play.
void Skeleton::SetSkinData(std::string resourcePath) {
    m_SkinData = std::move(resourcePath);
    if (m_Loaded) Load();
}

void Skeleton::OnCreate() {
    m_Loaded = true;
    if (!m_SkinData.empty()) Load();
}

// OnCreate passes over an empty path in silence; waiting until here lets SetSkinData supply one in
// between.
void Skeleton::OnStart() {
    if (m_SkinData.empty()) Log::Error("the skeleton on " + Object().Path() + " has no skin data (field m_SkinData)");
}

void Skeleton::Load() {
    m_Loaded = true;
    // Cleared before anything can fail, so that no slot or attachment of the former data outlives
    // a failed load.
    m_Data = nullptr;
    m_Current = Skin();
    m_Shown.clear();
    m_Drawn.clear();
    if (m_SkinData.empty()) return;
    const auto& result = AnimationSystem::Get().Skins().Load(m_SkinData);
    if (!result) {
        Log::Error("the skeleton on " + Object().Path() + " shows nothing: its skin data \"" + m_SkinData +
                   "\" does not load:\n" + result.ErrorText());
        return;
    }
    // The cache owns the data, and clearing the cache destroys it; this pointer must not be used
    // after that.
    m_Data = result.value.get();
    m_Shown.resize(m_Data->Slots().size());
    // The first dressing is the set-up, not a change the game made: no trace.
    const std::string first = m_Skin.empty() ? "default" : m_Skin;
    // A file without a "default" skin is accepted in silence and leaves the skeleton bare; only a
    // name given in m_Skin is reported missing.
    if (auto skin = m_Data->FindSkin(first)) {
        Show(*skin, false);
        SetSlotsToSetupPose();
    } else if (!m_Skin.empty()) {
        Log::Error("the skeleton on " + Object().Path() + ": " + m_Data->File() + " has no skin \"" + m_Skin +
                   "\" (field m_Skin)");
    }
}

void Skeleton::SetSkin(const Skin& skin) { Show(skin, true); }

bool Skeleton::SetSkin(std::string_view name) {
    auto skin = Data().FindSkin(name);
    if (!skin) {
        Log::Error("the skeleton on " + Object().Path() + ": " + (m_Data ? m_Data->File() : m_SkinData) +
                   " has no skin \"" + std::string(name) + "\"; it keeps \"" + m_Current.Name() + "\"");
        return false;
    }
    Show(*skin, true);
    return true;
}

// Lays the skin over what is already shown: slots it does not fill keep their attachment. Going
// from a skin with body and hat to one with body only leaves the old hat on until
// SetSlotsToSetupPose runs.
void Skeleton::Show(const Skin& skin, bool trace) {
    // Has to be compared before m_Current is overwritten, or the names would match and no trace
    // would be sent.
    const bool renamed = skin.Name() != m_Current.Name();
    m_Current = skin;
    // Slots the data does not know (a skin put together by hand) are left out.
    for (auto& a : skin.Attachments())
        if (const int i = Data().SlotIndex(a.slot); i >= 0) m_Shown[i] = a.attachment;
    Rebuild();
    if (trace && renamed) Trace::Emit("skin", {{"object", Object().Name()}, {"name", m_Current.Name()}});
}

// Unlike Show, this also empties the slots that m_Current does not fill.
void Skeleton::SetSlotsToSetupPose() {
    const auto& slots = Data().Slots();
    for (size_t i = 0; i < slots.size(); ++i) {
        const Attachment* a = m_Current.Find(slots[i]);
        m_Shown[i] = a ? std::optional<Attachment>(*a) : std::nullopt;
    }
    Rebuild();
}

// Keeps slot order but skips empty slots, so a place in m_Drawn is not a slot index: with slots 0
// and 2 filled, slot 2 sits at 1.
void Skeleton::Rebuild() {
    m_Drawn.clear();
    const auto& slots = Data().Slots();
    for (size_t i = 0; i < slots.size(); ++i)
        if (m_Shown[i]) m_Drawn.push_back({slots[i], *m_Shown[i]});
}

void Skeleton::SetSortingLayer(std::string_view name) {
    if (auto layer = SortingLayer::FromName(name)) {
        m_SortingLayer = *layer;
        return;
    }
    Log::Error("unknown sorting layer \"" + std::string(name) + "\" for " + Object().Path() +
               " (layers: " + SortingLayer::NameList() + ")");
}

void Skeleton::AppendDraws(DrawList& list) const {
    if (m_Drawn.empty()) return;
    DrawItem& item = list.Add(DrawKind::Skeleton, *this);
    item.layer = m_SortingLayer;
    item.order = m_SortingOrder;
}

// Answers from what is shown, so it can find attachments left from an earlier skin. The pointer
// holds only until the next Rebuild.
const Attachment* Skeleton::AttachmentOf(std::string_view slot) const {
    for (auto& a : m_Drawn)
        if (a.slot == slot) return &a.attachment;
    return nullptr;
}

}  // namespace zq
