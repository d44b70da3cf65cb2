#pragma once
// The rate offer after a won level: rate (the store page opens, the popup stays), later, or never.
// The answer is stored under "k_rate_game"; preparing the popup starts the 600-second cool-down.

#include <string>

#include "engine/core/Callback.h"
#include "game/ui/Popup.h"

namespace game {

class PopupRate : public Popup {
public:
    PopupRate();

    std::string linkRate;          // the store page of this build's package
    zq::Callback m_CloseCallback;  // optional hook run by the three answers

    void Setup();
    void SetCallback(zq::Callback callback) { m_CloseCallback = std::move(callback); }

    void OnLater();
    void OnNo();
    void OnRate();
    void OnClose();

    template <class B>
    static void Describe(B& b) {
        Popup::Describe(b);
        b.Method("OnLater", &PopupRate::OnLater);
        b.Method("OnNo", &PopupRate::OnNo);
        b.Method("OnRate", &PopupRate::OnRate);
        b.Method("OnClose", &PopupRate::OnClose);
    }

protected:
    const char* PopupName() const override { return "rate"; }
};

}  // namespace game
