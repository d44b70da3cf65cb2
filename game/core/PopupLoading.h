#pragma once
// The start scene's loading screen: loads the main scene additively in the background, follows its
// progress on a bar under an animated "Loading" caption, holds the finished load back until the
// bar has stood full for 1.5 seconds, then lets the main scene activate and hides itself.

#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

namespace zq {
class Image;
class Text;
}  // namespace zq

namespace game {

class PopupLoading : public zq::Behaviour {
public:
    static PopupLoading* Instance() { return m_PopupLoading.Get(); }

    zq::Ref<zq::Image> m_ImageLoading;
    zq::Ref<zq::Text> m_TextLoading;
    zq::Ref<zq::Text> m_TextVersion;
    float m_Time = 0;
    int m_Stops = -1;  // the dots the caption shows, once set
    std::shared_ptr<zq::SceneLoad> asyncLoad;

    zq::Routine OnLoadingMainMenu(std::string sceneName);
    void OnSceneLoaded(zq::Scene& scene, zq::SceneLoadMode mode);
    void OnDisappearAnimationDone();

    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnFrame() override;

    template <class B>
    static void Describe(B& b) {
        b.Field("m_ImageLoading", &PopupLoading::m_ImageLoading);
        b.Field("m_TextLoading", &PopupLoading::m_TextLoading);
        b.Field("m_TextVersion", &PopupLoading::m_TextVersion);
        b.Method("OnDisappearAnimationDone", &PopupLoading::OnDisappearAnimationDone);
    }

private:
    static inline zq::Ref<PopupLoading> m_PopupLoading;
};

// Marks the start scene; no behaviour of its own.
class LoadingStart : public zq::Behaviour {};

}  // namespace game
