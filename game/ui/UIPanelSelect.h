#pragma once
// The option selection panel: two option pictures, or three when a situation adds one. The first
// tap reports its option, locks every option, enlarges the chosen one and covers the others; the
// outcome then marks the chosen option right or wrong and the panel hides itself 2 seconds later.
// Every list is in option order (index 0 is option 1) and holds three entries in the layout.

#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"

#include "game/characters/CharacterType.h"

namespace zq {
class Button;
class Image;
class Text;
}  // namespace zq

namespace game {

class UIPanelSelect : public zq::Behaviour {
public:
    static constexpr int kOptionCount = 3;

    std::vector<zq::Ref<zq::Image>> m_ImageOpts;              // the option pictures
    std::vector<zq::Ref<zq::Image>> m_ImageResultOpts;        // per option, the right or wrong mark
    std::vector<zq::Ref<zq::SceneObject>> m_ResultOpts;       // per option, the mark's holder
    std::vector<zq::Ref<zq::SceneObject>> m_BlockObjectOpts;  // only the third: its extra frame
    std::vector<zq::Ref<zq::SceneObject>> m_BlockOpts;        // per option, the cover of an option not chosen
    std::vector<zq::Ref<zq::Button>> m_ButtonOpts;            // clicks bound to OnSelectOpt1..3
    std::vector<zq::SpriteName> m_ResultSprites;              // 0: the right mark, 1: the wrong mark
    zq::Ref<zq::Text> m_Title;                                // the heading over the cards, may be empty
    zq::Callback m_OptionCallback1;
    zq::Callback m_OptionCallback2;
    zq::Callback m_OptionCallback3;

    // A fresh two-option choice; `sprites` holds at least two pictures.
    // The heading asks about the one who chooses: Rose in her own levels, Zavo in the others
    // (the spaceship is his to fly).
    void SetChooser(CharacterType type);
    void Setup(const std::vector<zq::SpriteName>& sprites, zq::Callback optionCallback1, zq::Callback optionCallback2);
    // Adds a third option to the choice just prepared.
    void ActiveOption3(const zq::SpriteName& sp, zq::Callback optionCallback3);

    void OnSelectOpt1() { SelectOption(1); }
    void OnSelectOpt2() { SelectOption(2); }
    void OnSelectOpt3() { SelectOption(3); }

    // Marks option `opt` (1 to 3; anything else marks nothing) and starts the closing wait.
    void ShowResult(int opt, bool isCorrect);
    zq::Routine coOnWaitingClose();

    // Whether option `opt` can be taken now.
    bool IsOptionOpen(int opt) const;

    void OnCreate() override;

    template <class B>
    static void Describe(B& b) {
        b.Field("m_ImageOpts", &UIPanelSelect::m_ImageOpts);
        b.Field("m_ImageResultOpts", &UIPanelSelect::m_ImageResultOpts);
        b.Field("m_ResultOpts", &UIPanelSelect::m_ResultOpts);
        b.Field("m_BlockObjectOpts", &UIPanelSelect::m_BlockObjectOpts);
        b.Field("m_BlockOpts", &UIPanelSelect::m_BlockOpts);
        b.Field("m_ButtonOpts", &UIPanelSelect::m_ButtonOpts);
        b.Field("m_ResultSprites", &UIPanelSelect::m_ResultSprites);
        b.Field("m_Title", &UIPanelSelect::m_Title);
        b.Method("OnSelectOpt1", &UIPanelSelect::OnSelectOpt1);
        b.Method("OnSelectOpt2", &UIPanelSelect::OnSelectOpt2);
        b.Method("OnSelectOpt3", &UIPanelSelect::OnSelectOpt3);
    }

private:
    void SelectOption(int opt);
    void ResetOption(int index);
    zq::Image* OptionImage(int index) const;
    zq::Image* ResultImage(int index) const;
    zq::SceneObject* ResultHolder(int index) const;
    zq::SceneObject* Cover(int index) const;
    zq::SceneObject* ExtraFrame(int index) const;
    zq::Button* OptionButton(int index) const;

    zq::RoutineId m_Closing;
};

}  // namespace game
