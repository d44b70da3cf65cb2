/*
 * Offers a choice of two or three pictured options, takes one, and closes itself two seconds after
 * an outcome is shown. Setup prepares the first two options and hides the third, so ActiveOption3
 * has to come after it. SelectOption locks the buttons and runs the stored handler; ShowResult
 * marks an option and starts the closing routine, which m_Closing tracks so that the next Setup
 * can stop it. These calls number the options from 1, the lists from 0.
 */
#include "game/ui/UIPanelSelect.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/common/Yielders.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(UIPanelSelect);

namespace {

constexpr zq::Vec3 kNormalScale{1, 1, 1};
constexpr zq::Vec3 kChosenScale{1.2f, 1.2f, 1.2f};

// Null for an index outside the list as well as for an empty entry; the callers check for null, so
// a short list leaves a part out instead of being read past its end.
template <class T>
T* At(const std::vector<zq::Ref<T>>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index].Get() : nullptr;
}

zq::SceneObject* ObjectOf(zq::Behaviour* b) { return b ? &b->Object() : nullptr; }

void SetShown(zq::SceneObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

void UIPanelSelect::OnCreate() {
    // A short list would silently drop an option; say so once, where the layout is wrong.
    auto check = [this](size_t size, const char* field) {
        if (size < kOptionCount)
            zq::Log::Error("option panel " + Object().Path() + ": " + field + " holds " + std::to_string(size) +
                           " entries, 3 expected");
    };
    check(m_ImageOpts.size(), "m_ImageOpts");
    check(m_ImageResultOpts.size(), "m_ImageResultOpts");
    check(m_ResultOpts.size(), "m_ResultOpts");
    check(m_BlockObjectOpts.size(), "m_BlockObjectOpts");
    check(m_BlockOpts.size(), "m_BlockOpts");
    check(m_ButtonOpts.size(), "m_ButtonOpts");
    if (m_ResultSprites.size() < 2)
        zq::Log::Error("option panel " + Object().Path() + ": m_ResultSprites needs the right and the wrong mark");
}

zq::Image* UIPanelSelect::OptionImage(int index) const { return At(m_ImageOpts, index); }
zq::Image* UIPanelSelect::ResultImage(int index) const { return At(m_ImageResultOpts, index); }
zq::SceneObject* UIPanelSelect::ResultHolder(int index) const { return At(m_ResultOpts, index); }
zq::SceneObject* UIPanelSelect::Cover(int index) const { return At(m_BlockOpts, index); }
zq::SceneObject* UIPanelSelect::ExtraFrame(int index) const { return At(m_BlockObjectOpts, index); }
zq::Button* UIPanelSelect::OptionButton(int index) const { return At(m_ButtonOpts, index); }

// Undoes what SelectOption and ShowResult leave on an option: the mark, the cover, the lock and
// the larger scale. It does not activate the button's object, which is why ActiveOption3 does so
// itself.
void UIPanelSelect::ResetOption(int index) {
    SetShown(ResultHolder(index), false);
    SetShown(Cover(index), false);
    if (zq::Button* button = OptionButton(index)) {
        button->SetInteractable(true);
        button->Object().SetLocalScale(kNormalScale);
    }
}

void UIPanelSelect::SetChooser(CharacterType type) {
    if (zq::Text* title = m_Title.Get())
        title->SetText(type == CharacterType::ROSE ? "WHAT SHOULD ROSE DO?" : "WHAT SHOULD ZAVO DO?");
}

void UIPanelSelect::Setup(const std::vector<zq::SpriteName>& sprites, zq::Callback optionCallback1,
                          zq::Callback optionCallback2) {
    // A close still pending from the previous choice must not take this one away.
    if (m_Closing) StopRoutine(m_Closing);
    m_Closing = {};

    m_OptionCallback1 = std::move(optionCallback1);
    m_OptionCallback2 = std::move(optionCallback2);
    m_OptionCallback3 = {};
    if (sprites.size() < 2)
        zq::Log::Error("option panel: a choice needs two pictures, got " + std::to_string(sprites.size()));
    // If only one picture was given, the second option gets an empty sprite name rather than
    // keeping the picture of the previous choice.
    for (int i = 0; i < 2; ++i)
        if (zq::Image* image = OptionImage(i))
            image->SetSprite(i < static_cast<int>(sprites.size()) ? sprites[i] : zq::SpriteName{});
    ResetOption(0);
    ResetOption(1);

    SetShown(ResultHolder(2), false);
    SetShown(Cover(2), false);
    SetShown(ExtraFrame(2), false);
    // With its button inactive, IsOptionOpen(3) is false, so a key press cannot take the third
    // option in a choice of two.
    SetShown(ObjectOf(OptionButton(2)), false);
}

void UIPanelSelect::ActiveOption3(const zq::SpriteName& sp, zq::Callback optionCallback3) {
    m_OptionCallback3 = std::move(optionCallback3);
    if (zq::Image* image = OptionImage(2)) image->SetSprite(sp);
    ResetOption(2);
    SetShown(ExtraFrame(2), true);
    SetShown(ObjectOf(OptionButton(2)), true);
}

// An option number outside the list, such as 0, finds no button and counts as closed.
bool UIPanelSelect::IsOptionOpen(int opt) const {
    zq::Button* button = OptionButton(opt - 1);
    return button && button->IsInteractable() && button->IsActiveAndEnabled();
}

void UIPanelSelect::SelectOption(int opt) {
    // Buttons reach here only while tappable; anything else calling in (a key, a second binding)
    // must not take a second option either.
    if (!IsOptionOpen(opt)) return;

    // Locked before the handler runs, so a handler that prepares a new choice at once keeps it.
    for (int i = 0; i < static_cast<int>(m_ButtonOpts.size()); ++i)
        if (zq::Button* button = OptionButton(i)) button->SetInteractable(false);
    if (zq::Button* chosen = OptionButton(opt - 1)) chosen->Object().SetLocalScale(kChosenScale);
    // Choosing 2 of 3 covers indices 0 and 2 and uncovers index 1. In a choice of two the third
    // cover is switched on as well; Setup switches it off again.
    for (int i = 0; i < static_cast<int>(m_BlockOpts.size()); ++i) SetShown(Cover(i), i != opt - 1);

    const zq::Callback& callback = opt == 1 ? m_OptionCallback1 : opt == 2 ? m_OptionCallback2 : m_OptionCallback3;
    const zq::Callback handler = callback;  // the handler may replace the stored one
    handler();
}

void UIPanelSelect::ShowResult(int opt, bool isCorrect) {
    const size_t mark = isCorrect ? 0 : 1;
    const zq::SpriteName sprite = mark < m_ResultSprites.size() ? m_ResultSprites[mark] : zq::SpriteName{};
    // A number outside 1 to 3 marks nothing, but the panel still goes on to close.
    if (opt >= 1 && opt <= kOptionCount) {
        SetShown(ResultHolder(opt - 1), true);
        if (zq::Image* image = ResultImage(opt - 1)) image->SetSprite(sprite);
    }
    if (!Object().ActiveInHierarchy()) return;  // already closed: nothing left to wait for
    // A second outcome for the same choice keeps the first one's deadline.
    if (!zq::Engine::Current().Routines().IsRunning(m_Closing)) m_Closing = StartRoutine(coOnWaitingClose());
}

zq::Routine UIPanelSelect::coOnWaitingClose() {
    co_await Yielders::Get(2);
    // Cleared before the object is switched off, so that a later Setup or ShowResult does not take
    // this ending routine for a pending close.
    m_Closing = {};
    Object().SetActive(false);
}

}  // namespace game
