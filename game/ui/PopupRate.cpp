#include "game/ui/PopupRate.h"

#include "engine/application/Application.h"
#include "game/core/IngameManager.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(PopupRate);

namespace {
// The stored answers.
constexpr int kRated = 1;
constexpr int kDeclined = 2;
}  // namespace

// The package identifier is a setting of the build, so every flavour links to its own page.
PopupRate::PopupRate() : linkRate(std::string("market://details?id=") + ZQ_PACKAGE_ID) {}

void PopupRate::Setup() {
    if (IngameManager* ingame = IngameManager::Instance()) ingame->ShowRateGame();
}

void PopupRate::OnLater() {
    m_CloseCallback();
    OnClose();
}

void PopupRate::OnNo() {
    if (IngameManager* ingame = IngameManager::Instance()) ingame->SetRateGameState(kDeclined);
    m_CloseCallback();
    OnClose();
}

// The popup stays up: the player comes back from the store to it and closes it.
void PopupRate::OnRate() {
    if (IngameManager* ingame = IngameManager::Instance()) ingame->SetRateGameState(kRated);
    m_CloseCallback();
    zq::Application::OpenUrl(linkRate);
}

void PopupRate::OnClose() { Hide(); }

}  // namespace game
