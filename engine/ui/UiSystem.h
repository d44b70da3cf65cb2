#pragma once
// The interface's share of the frame: touches reach controls, and back ends and the headless
// player learn what is on screen.
//
// An interface element is an object with a UiRect that is active in the hierarchy; an element
// whose UiRect is disabled is not shown itself but still frames its children. Elements are drawn
// parents before children and siblings by order (see UiRect.h); scenes in load order, the objects
// that survive scene loads last, so a loading screen lies over everything.
//
// Where a touch lands. Among the elements under the point, from the top down, only those that
// take touches count: an element with an enabled Button, or with an enabled Image that is a
// raycast target. Labels never do. Such an element belongs to the nearest enabled Button on its
// own object or an ancestor element (the picture inside an option card belongs to its button).
//   - It belongs to an interactable button: that button is clicked, and the touch ends there.
//   - It belongs to a non-interactable button: the touch passes through to what lies below, as if
//     the button were not there. A locked option card or level button neither reacts nor hides
//     the controls under it.
//   - It belongs to no button: the touch stops there (a popup's backdrop keeps taps off the game).
// A disabled Button behaviour is no button at all, so the picture beside it stops touches like
// any other; locking a control is what the interactable flag is for.
// Every touch is traced as "tap" {x, y, control}: the clicked button, the element that stopped the
// touch, or "" when nothing took it.
//
// Touches are handled in the input phase, which does not depend on game time, so the interface
// works at time scale 0. Hit testing reuses its buffers and does not allocate once warm; the
// element list is rebuilt only when elements appear, disappear, change order or move in the
// hierarchy.
//
// The first UiRect to come into play creates the system; a host that wants taps traced before
// any interface exists creates it itself (engine.System<UiSystem>()).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace zq {

class UiRect;
class Image;
class Text;
class Button;

// One element as a back end draws it; the pointers to controls are null when the object has none
// or it is disabled.
struct UiElement {
    SceneObject* object = nullptr;
    UiRect* rect = nullptr;
    Rect screen;       // reference pixels
    Vec2 scale{1, 1};  // accumulated scale, for font sizes and borders
    Image* image = nullptr;
    Text* text = nullptr;
    Button* button = nullptr;
};

class UiSystem : public EngineSystem {
public:
    // Tells the current engine's interface, if there is one, that elements changed.
    static void LayoutChanged();
    // Listeners told of every button click, after the button's own handlers ran (a click sound,
    // say, which then follows a sound switch the click itself turned). A listener whose target
    // was destroyed is skipped.
    void AddClickListener(Callback listener) { m_ClickListeners.push_back(std::move(listener)); }
    // Called by a button as it is clicked.
    static void ButtonClicked();
    void MarkChanged() { m_Dirty = true; }

    void OnInput() override;
    void OnSceneObjectDestroyed(SceneObject&) override { m_Dirty = true; }

    // The screen rectangle of the top-most shown element named `name` whose centre is on the
    // screen. "Parent/Child" names an element by the names of its object and its ancestors.
    std::optional<Rect> FindControl(std::string_view name);
    // The names of every interface element of the loaded scenes, shown or not, sorted and each once:
    // what a script can name at all.
    std::vector<std::string> ControlNames() const;
    // Whether an element that takes touches (an enabled button of any kind, a raycast image) lies
    // under the point.
    bool IsPointerOverInterface(Vec2 point);
    // The same for the last touch that began this frame; false when none did.
    bool IsPointerOverInterface();
    // The button a touch at `point` would click now, or null.
    Button* ButtonAt(Vec2 point);

    // Every shown element in drawing order. `fn(const UiElement&)` must not change the interface.
    template <class F>
    void ForEachVisible(F&& fn) {
        Refresh();
        for (size_t i = 0; i < m_Entries.size(); ++i) {
            const Entry& e = m_Entries[i];
            if (e.shown && !e.element.object->IsDestroyed()) fn(static_cast<const UiElement&>(e.element));
        }
    }

private:
    struct Entry {
        UiElement element;
        SceneObject* parentObject = nullptr;  // to notice a move in the hierarchy
        const Scene* scene = nullptr;
        int parent = -1;  // nearest ancestor entry
        bool shown = false;
    };
    struct Pending {
        int order;
        uint32_t index;
        SceneObject* object;
    };

    void Refresh();
    bool StillValid() const;
    void Rebuild();
    void VisitChildren(size_t begin, int parentEntry);
    void Visit(SceneObject& object, int parentEntry);
    bool TakesTouches(const Entry& e) const;
    Button* OwnerButton(size_t index) const;
    // The entry that takes a touch at `point`, or -1; `button` gets the button to click.
    int Resolve(Vec2 point, Button*& button) const;
    void HandleTouch(Vec2 point);

    std::vector<Entry> m_Entries;
    std::vector<Pending> m_Pending;  // children waiting to be visited, sorted per parent
    std::vector<Callback> m_ClickListeners;
    bool m_Dirty = true;
};

}  // namespace zq
