#pragma once
// The rescue popup, offered once per attempt after a failed situation: a countdown from 6 at 0.8 of
// game time (7.5 seconds), during which a watched rewarded video replays the failed situation;
// declining, or letting the count run out, leads to the lose popup.
//
// Once the reward has arrived the rescue is paid for: the countdown stops and neither control
// does anything more, so nothing late can turn a watched video into a loss.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/ui/Popup.h"

namespace zq {
class Image;
class Text;
}  // namespace zq

namespace game {

class PopupRescue : public Popup {
public:
    static constexpr float kCountdownSpeed = 0.8f;  // share of game time the count runs at

    zq::Ref<zq::Text> m_TextRescueTime;
    float m_RescueTime = 5;  // 6 each time the popup is shown
    zq::Ref<zq::Image> m_ImageTimeProgress;

    void OnRescue();
    void OnNoThanks();
    void Decline();
    void OnWatchSuccess();
    zq::Routine coRescue();
    void SetRescueTimeText(float time);

    // The reward for this showing has arrived.
    bool IsRewarded() const { return m_IsRewarded; }

    void OnFrame() override;

    template <class B>
    static void Describe(B& b) {
        Popup::Describe(b);
        b.Field("m_TextRescueTime", &PopupRescue::m_TextRescueTime);
        b.Field("m_ImageTimeProgress", &PopupRescue::m_ImageTimeProgress);
        b.Method("OnRescue", &PopupRescue::OnRescue);
        b.Method("OnNoThanks", &PopupRescue::OnNoThanks);
    }

protected:
    const char* PopupName() const override { return "rescue"; }
    void OnShown() override;

private:
    bool m_IsRewarded = false;
};

}  // namespace game
