/*
 * Keeps one flat list of the active elements, parents before children and lower orders first, and
 * answers touches and lookups from it. Refresh must run before the list is read: it rebuilds the
 * list when it is marked dirty or an element has moved, then places each rectangle inside its
 * parent's. Searches for what lies on top walk the list backwards. ControlNames alone goes to the
 * scenes themselves, since it also reports inactive elements.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/log/Trace.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace zq {

namespace {

// Matches "Name" against the object's name, "A/B" against the object and its parent, and so on.
bool MatchesName(const SceneObject* object, std::string_view name) {
    // Works from the last part backwards: for "Popup/Close" the object must be called "Close" and
    // its direct parent "Popup". Ancestors above the first part are not looked at, and running out
    // of parents is a mismatch.
    while (true) {
        const size_t slash = name.rfind('/');
        const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
        if (!object || object->Name() != last) return false;
        if (slash == std::string_view::npos) return true;
        name = name.substr(0, slash);
        object = object->Parent();
    }
}

// Disabled behaviours are returned too, so a caller that cares must test Enabled itself.
template <class T>
T* Find(const SceneObject& object) {
    for (size_t i = 0; i < object.BehaviourCount(); ++i)
        if (auto* t = dynamic_cast<T*>(object.BehaviourAt(i)); t && t->IsAlive()) return t;
    return nullptr;
}

}  // namespace

void UiSystem::LayoutChanged() {
    // Only a flag is set, so a hundred changes in one frame still cost one rebuild, at the next
    // Refresh.
    if (Engine* engine = Engine::CurrentOrNull())
        if (UiSystem* ui = engine->FindSystem<UiSystem>()) ui->MarkChanged();
}

void UiSystem::ButtonClicked() {
    Engine* engine = Engine::CurrentOrNull();
    UiSystem* ui = engine ? engine->FindSystem<UiSystem>() : nullptr;
    if (!ui) return;
    // Dead listeners are dropped before the copy, so the list does not grow with targets long
    // gone.
    std::erase_if(ui->m_ClickListeners, [](const Callback& c) { return !c.TargetAlive(); });
    const std::vector<Callback> listeners = ui->m_ClickListeners;  // a listener may add another
    for (const Callback& listener : listeners) listener();
}

// ---- the element list ---------------------------------------------------------------------------

void UiSystem::Refresh() {
    // The flag is tested first for a reason: destroying an object sets it, and StillValid follows
    // the stored object pointers, which may no longer be usable then.
    if (m_Dirty || !StillValid()) Rebuild();
    // Rectangles and scales may change at any time without notice; they are cheap to place again.
    for (Entry& e : m_Entries) {
        // A parent is stored before its children, so its index is lower and its rectangle has
        // already been placed in this same pass. An entry without a parent is laid out on the full
        // 1080 x 1920 screen at scale 1.
        const UiPlacement parent =
            e.parent < 0 ? UiPlacement{UiLayout::Screen(), {1, 1}}
                         : UiPlacement{m_Entries[e.parent].element.screen, m_Entries[e.parent].element.scale};
        const UiPlacement p = e.element.rect->PlaceIn(parent);
        e.element.screen = p.screen;
        e.element.scale = p.scale;
    }
}

bool UiSystem::StillValid() const {
    // Reparenting an active object tells no behaviour, so it is noticed here.
    for (const Entry& e : m_Entries)
        if (e.element.object->Parent() != e.parentObject || e.element.object->GetScene() != e.scene) return false;
    return true;
}

void UiSystem::Rebuild() {
    m_Dirty = false;
    m_Entries.clear();
    m_Pending.clear();
    Engine& engine = Engine::Current();
    auto visitScene = [&](const Scene& scene) {
        const size_t begin = m_Pending.size();
        for (size_t i = 0; i < scene.RootCount(); ++i) {
            SceneObject* root = scene.RootAt(i);
            // Skipping an inactive object here leaves out its whole subtree.
            if (!root->ActiveInHierarchy() || root->IsDestroyed()) continue;
            const UiRect* r = Find<UiRect>(*root);
            // An object without a UiRect still has to be walked, since elements may lie below it;
            // it sorts among its siblings as order 0.
            m_Pending.push_back({r ? r->Order() : 0, static_cast<uint32_t>(i), root});
        }
        VisitChildren(begin, -1);
    };
    for (auto& scene : engine.Scenes()) visitScene(*scene);
    visitScene(engine.PersistentScene());
}

void UiSystem::VisitChildren(size_t begin, int parentEntry) {
    // The siblings sit at the end of m_Pending; each visit appends its own children after them
    // and takes them off again, so one buffer serves the whole walk.
    const size_t end = m_Pending.size();
    // The index breaks ties because std::sort is not stable. Siblings with orders 0, 2, 0 are
    // visited as first, third, second.
    std::sort(
        m_Pending.begin() + static_cast<std::ptrdiff_t>(begin), m_Pending.begin() + static_cast<std::ptrdiff_t>(end),
        [](const Pending& a, const Pending& b) { return a.order != b.order ? a.order < b.order : a.index < b.index; });
    // Reached by index, not iterator: Visit appends to m_Pending and may move its storage.
    for (size_t k = begin; k < end; ++k) Visit(*m_Pending[k].object, parentEntry);
    m_Pending.resize(begin);
}

void UiSystem::Visit(SceneObject& object, int parentEntry) {
    // A plain container adds no entry and passes its parent's index on, so its children are laid
    // out in the nearest element above it.
    int self = parentEntry;
    if (UiRect* rect = Find<UiRect>(object)) {
        Entry e;
        e.element.object = &object;
        e.element.rect = rect;
        Image* image = Find<Image>(object);
        Text* text = Find<Text>(object);
        Button* button = Find<Button>(object);
        // Disabled controls are stored as null, which spares later code the test but means that
        // switching one on or off shows only after a rebuild.
        e.element.image = image && image->Enabled() ? image : nullptr;
        e.element.text = text && text->Enabled() ? text : nullptr;
        e.element.button = button && button->Enabled() ? button : nullptr;
        e.parentObject = object.Parent();
        e.scene = object.GetScene();
        e.parent = parentEntry;
        // A disabled UiRect keeps its entry because its children still need its placement.
        e.shown = rect->Enabled();
        self = static_cast<int>(m_Entries.size());
        m_Entries.push_back(e);
    }
    const size_t begin = m_Pending.size();
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        SceneObject* child = object.Child(i);
        if (!child->ActiveInHierarchy() || child->IsDestroyed()) continue;
        const UiRect* r = Find<UiRect>(*child);
        m_Pending.push_back({r ? r->Order() : 0, static_cast<uint32_t>(i), child});
    }
    VisitChildren(begin, self);
}

// ---- touches ------------------------------------------------------------------------------------

bool UiSystem::TakesTouches(const Entry& e) const {
    if (!e.shown) return false;
    // The raycast flag is read at the time of the touch, so changing it needs no rebuild.
    return e.element.button || (e.element.image && e.element.image->IsRaycastTarget());
}

Button* UiSystem::OwnerButton(size_t index) const {
    // Starts at the element itself and climbs the parent links. Only entries are looked at, so a
    // Button on an object without a UiRect owns nothing.
    for (int i = static_cast<int>(index); i >= 0; i = m_Entries[i].parent)
        if (Button* b = m_Entries[i].element.button) return b;
    return nullptr;
}

// Say a locked card (entry 4) with its picture (entry 5) lies over a backdrop image (entry 1).
// Both 5 and 4 belong to the locked button and are passed over; the backdrop has no button, so the
// result is 1 with `button` null.
int UiSystem::Resolve(Vec2 point, Button*& button) const {
    button = nullptr;
    for (size_t i = m_Entries.size(); i-- > 0;) {
        const Entry& e = m_Entries[i];
        if (!TakesTouches(e) || !e.element.screen.Contains(point)) continue;
        Button* owner = OwnerButton(i);
        if (owner && !owner->IsInteractable()) continue;  // locked controls let the touch through
        button = owner;
        return static_cast<int>(i);
    }
    return -1;
}

void UiSystem::HandleTouch(Vec2 point) {
    // Refreshed for each touch, since the click of the one before may have opened or closed
    // something.
    Refresh();
    Button* button = nullptr;
    const int hit = Resolve(point, button);
    // The empty-string arm makes the whole expression a new string, which the reference keeps
    // alive to the end of the function.
    const std::string& control = button     ? button->Object().Name()
                                 : hit >= 0 ? m_Entries[static_cast<size_t>(hit)].element.object->Name()
                                            : std::string();
    // Traced before the click, so the tap precedes whatever the click itself traces.
    Trace::Emit("tap", {{"x", point.x}, {"y", point.y}, {"control", control}});
    if (button) button->Click();
}

void UiSystem::OnInput() {
    const std::vector<Vec2>& touches = Engine::Current().GetInput().TouchesBegan();
    // By index: a click handler may queue touches (they go to the next frame, but stay safe).
    for (size_t i = 0; i < touches.size(); ++i) HandleTouch(touches[i]);
}

// ---- queries ------------------------------------------------------------------------------------

std::optional<Rect> UiSystem::FindControl(std::string_view name) {
    Refresh();
    const Rect screen = UiLayout::Screen();
    for (size_t i = m_Entries.size(); i-- > 0;) {
        const Entry& e = m_Entries[i];
        if (!e.shown || !MatchesName(e.element.object, name)) continue;
        // An element centred off the screen does not end the search; one of the same name further
        // down may still be found.
        if (!screen.Contains(e.element.screen.Centre())) continue;
        return e.element.screen;
    }
    return std::nullopt;
}

std::vector<std::string> UiSystem::ControlNames() const {
    std::vector<std::string> names;
    // A lambda cannot name itself, so it is handed to itself as `self` to recurse.
    auto visit = [&](const SceneObject& object, auto& self) -> void {
        if (object.IsDestroyed()) return;
        if (Find<UiRect>(object)) names.push_back(object.Name());
        for (size_t i = 0; i < object.ChildCount(); ++i) self(*object.Child(i), self);
    };
    Engine& engine = Engine::Current();
    auto visitScene = [&](const Scene& scene) {
        for (size_t i = 0; i < scene.RootCount(); ++i) visit(*scene.RootAt(i), visit);
    };
    for (auto& scene : engine.Scenes()) visitScene(*scene);
    visitScene(engine.PersistentScene());
    std::sort(names.begin(), names.end());
    // std::unique removes only neighbouring duplicates, hence the sort before it.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// Unlike Resolve, this does not ask whether the button is interactable: a locked one still counts
// as interface, though a tap would pass through it.
bool UiSystem::IsPointerOverInterface(Vec2 point) {
    Refresh();
    for (size_t i = m_Entries.size(); i-- > 0;)
        if (TakesTouches(m_Entries[i]) && m_Entries[i].element.screen.Contains(point)) return true;
    return false;
}

bool UiSystem::IsPointerOverInterface() {
    const std::vector<Vec2>& touches = Engine::Current().GetInput().TouchesBegan();
    return !touches.empty() && IsPointerOverInterface(touches.back());
}

// Null also when an element without a button would stop the touch. Nothing is clicked or traced.
Button* UiSystem::ButtonAt(Vec2 point) {
    Refresh();
    Button* button = nullptr;
    Resolve(point, button);
    return button;
}

}  // namespace zq
