#pragma once
// Skeletons and skins: the figure of an actor is a list of slots (body parts) in drawing order,
// each showing one attachment (a shape with a colour, or a sprite); a skin names the attachment
// of some slots, and skins combine, so the hero can wear a head, a shirt, trousers and shoes
// chosen separately. The same Skeleton serves actors in the world and figures on popups.
//
// The file, assets/Skins/<Name>.json (resource path "Skins/<Name>"):
//
//   {
//     "slots": ["shoes", "quan", "body", "head", "mask"],      // drawing order, back to front
//     "skins": {
//       "default":    { "head": { "shape": "circle", "color": "#f2c79b", "offset": [0, 1.6], "size": [0.8, 0.8] } },
//       "body/basic": { "body": { "shape": "rect", "color": "#3a6fd0", "offset": [0, 0.8], "size": [0.9, 1] } },
//       "mask":       { "mask": { "sprite": "MaskBlack", "offset": [0, 1.7], "size": [0.8, 0.3] } }
//     }
//   }
//
// An attachment has a "shape" ("rect", "circle", "capsule" or "triangle") or a "sprite" (a name
// described in assets/Sprites), a "color" (default white; it tints a sprite), an "offset" from
// the skeleton's object and a "size" (default [1, 1]), both in world units before the object's
// scale. Every slot a skin names must be listed under "slots".
//
// Showing a skin, as a player would expect of a skeletal figure: SetSkin puts the new skin's
// attachments on the slots it names at once, while slots it does not name keep what they showed;
// SetSlotsToSetupPose then makes every slot show exactly what the current skin gives it (nothing
// for slots it lacks). Dressing in combined skins is therefore
//
//     zq::Skin skin = *skeleton.Data().FindSkin("default");
//     skin.AddSkin(*skeleton.Data().FindSkin("body/basic"));   // later skins win on shared slots
//     skeleton.SetSkin(skin);
//     skeleton.SetSlotsToSetupPose();
//
// A change of skin is traced as "skin" {object, name}, the name of a combined skin joining its
// parts with "+" ("default+body/basic+quan/basic+shoes/basic").
//
// A shown skeleton is one entry of the draw list (DrawKind::Skeleton, sorted by its own layer and
// order); the back end draws Attachments() from it, each at the entry's placement plus its offset.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/SortingLayer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"

namespace zq {

struct Attachment {
    std::string shape;  // empty when a sprite is drawn
    SpriteName sprite;
    Color color{};
    Vec2 offset{};
    Vec2 size{1, 1};
    bool operator==(const Attachment&) const = default;
};

struct SlotAttachment {
    std::string slot;
    Attachment attachment;
};

// A value: copy it, combine it, hand it to a skeleton.
class Skin {
public:
    Skin() = default;
    Skin(std::string name, std::vector<SlotAttachment> attachments)
        : m_Name(std::move(name)), m_Attachments(std::move(attachments)) {}

    const std::string& Name() const { return m_Name; }
    const std::vector<SlotAttachment>& Attachments() const { return m_Attachments; }
    const Attachment* Find(std::string_view slot) const;
    // Adds the other skin's attachments; where both name a slot, the other's wins.
    void AddSkin(const Skin& other);

private:
    std::string m_Name;
    std::vector<SlotAttachment> m_Attachments;
};

class SkinData {
public:
    const std::string& File() const { return m_File; }
    const std::vector<std::string>& Slots() const { return m_Slots; }
    int SlotIndex(std::string_view slot) const;
    std::optional<Skin> FindSkin(std::string_view name) const;
    std::vector<std::string> SkinNames() const;

    static std::unique_ptr<SkinData> Parse(const Json& json, const std::string& file, std::vector<AssetError>& errors);

private:
    std::string m_File;
    std::vector<std::string> m_Slots;
    std::map<std::string, Skin, std::less<>> m_Skins;
};

class Skeleton : public Behaviour, public Drawable {
public:
    template <class B>
    static void Describe(B& b) {
        b.Field("m_SkinData", &Skeleton::m_SkinData);
        b.Field("m_Skin", &Skeleton::m_Skin);
        b.Field("m_SortingLayer", &Skeleton::m_SortingLayer);
        b.Field("m_SortingOrder", &Skeleton::m_SortingOrder);
    }

    // The skin file ("Skins/Zavo"); set in the template, or here for skeletons made in code.
    void SetSkinData(std::string resourcePath);
    const std::string& SkinDataPath() const { return m_SkinData; }
    // Empty data (no slots, no skins) while the file is missing or bad.
    const SkinData& Data() const;

    void SetSkin(const Skin& skin);
    // Makes the named skin the only one; an unknown name is logged and the current skin kept.
    bool SetSkin(std::string_view name);
    void SetSlotsToSetupPose();
    const std::string& CurrentSkinName() const { return m_Current.Name(); }
    const Skin& CurrentSkin() const { return m_Current; }

    // What the figure shows, in drawing order (slots showing nothing are left out).
    const std::vector<SlotAttachment>& Attachments() const { return m_Drawn; }
    const Attachment* AttachmentOf(std::string_view slot) const;

    // Where the figure sorts among sprites. Unknown layer names are logged and change nothing.
    void SetSortingLayer(std::string_view name);
    void SetSortingLayer(SortingLayer layer) { m_SortingLayer = layer; }
    SortingLayer GetSortingLayer() const { return m_SortingLayer; }
    std::string_view SortingLayerName() const { return m_SortingLayer.Name(); }
    void SetSortingOrder(int order) { m_SortingOrder = order; }
    int SortingOrder() const { return m_SortingOrder; }

    void OnCreate() override;
    void OnStart() override;
    void OnEnable() override { ShowInDrawList(); }
    void OnDisable() override { HideFromDrawList(); }
    void AppendDraws(DrawList& list) const override;

private:
    void Load();
    void Show(const Skin& skin, bool trace);
    void Rebuild();

    std::string m_SkinData;
    std::string m_Skin;  // the skin worn from the start; empty: "default" when the data has it
    SortingLayer m_SortingLayer;
    int m_SortingOrder = 0;

    const SkinData* m_Data = nullptr;
    bool m_Loaded = false;  // OnCreate ran: new skin data loads at once
    Skin m_Current;
    std::vector<std::optional<Attachment>> m_Shown;  // per slot of the data
    std::vector<SlotAttachment> m_Drawn;
};

// For asset checks: every problem of a skin file, named by file and JSON pointer.
std::vector<AssetError> ValidateSkinData(std::string_view resourcePath);

}  // namespace zq
