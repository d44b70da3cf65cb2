#pragma once
// The settings: sound effects and music on or off, stored at once ("key_sound", "key_music", 1 on
// and 0 off) and announced ("SoundChange", "MusicChange") so that the sound manager follows them
// straight away; and "start afresh", which after a confirmation puts the progress and the hero's
// clothes back to a first start (level 1, the basic skins) and rebuilds level 1. The sound and
// music switches and the rate answer stay as they were: they are the player's, not the story's.
// Opened from the start screen and from the pause menu.

#include "engine/core/Handle.h"
#include "game/ui/Popup.h"

namespace zq {
class Image;
class Text;
}  // namespace zq

namespace game {

class PopupSettings : public Popup {
public:
    zq::Ref<zq::Image> m_ImageSound;  // the switch: green when on, grey when off
    zq::Ref<zq::Text> m_TextSound;
    zq::Ref<zq::Image> m_ImageMusic;
    zq::Ref<zq::Text> m_TextMusic;
    zq::Ref<zq::SceneObject> m_ConfirmAfresh;  // the question before starting afresh
    zq::Ref<zq::Text> m_TextVersion;

    void OnSound();
    void OnMusic();
    void OnStartAfresh();
    void OnConfirmAfresh();
    void OnCancelAfresh();
    void OnClose();
    // Escape or the back key: the question first, then the popup.
    void OnBack();
    bool IsAsking() const;

    template <class B>
    static void Describe(B& b) {
        Popup::Describe(b);
        b.Field("m_ImageSound", &PopupSettings::m_ImageSound);
        b.Field("m_TextSound", &PopupSettings::m_TextSound);
        b.Field("m_ImageMusic", &PopupSettings::m_ImageMusic);
        b.Field("m_TextMusic", &PopupSettings::m_TextMusic);
        b.Field("m_ConfirmAfresh", &PopupSettings::m_ConfirmAfresh);
        b.Field("m_TextVersion", &PopupSettings::m_TextVersion);
        b.Method("OnSound", &PopupSettings::OnSound);
        b.Method("OnMusic", &PopupSettings::OnMusic);
        b.Method("OnStartAfresh", &PopupSettings::OnStartAfresh);
        b.Method("OnConfirmAfresh", &PopupSettings::OnConfirmAfresh);
        b.Method("OnCancelAfresh", &PopupSettings::OnCancelAfresh);
        b.Method("OnClose", &PopupSettings::OnClose);
    }

protected:
    const char* PopupName() const override { return "settings"; }
    void OnShown() override;

private:
    void Refresh();
};

}  // namespace game
