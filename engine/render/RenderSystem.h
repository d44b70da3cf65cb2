#pragma once
// The drawing phase: keeps what is shown (drawables, cameras, global lights) and, when a back end
// has asked for it, builds the frame's DrawList.
//
// Headless runs never ask, so they pay for nothing but keeping the lists. A window back end calls
// SetDrawListWanted(true) once and reads DrawList() after every Engine::Step. Building reuses its
// vectors, so once the scene has been seen at its largest it does not allocate.
//
// The sprite library is read from <assets>/Sprites on first use; its errors go to the log.

#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/DrawList.h"
#include "engine/render/SpriteLibrary.h"

namespace zq {

class Camera;
class GlobalLight2D;

class RenderSystem : public EngineSystem {
public:
    void OnDraw() override;

    void SetDrawListWanted(bool wanted) { m_Wanted = wanted; }
    bool DrawListWanted() const { return m_Wanted; }
    // The list built in the last drawing phase (empty until one was wanted).
    const zq::DrawList& DrawList() const { return m_List; }
    // Builds now, whether wanted or not (tools, tests).
    const zq::DrawList& BuildDrawList();

    SpriteLibrary& Sprites();
    // Replaces the library (tests, tools), so that it is not read from the assets.
    void SetSprites(SpriteLibrary library);

    // The first enabled camera in creation order, or null.
    Camera* MainCamera() const { return m_Cameras.empty() ? nullptr : m_Cameras.front(); }
    GlobalLight2D* MainLight() const { return m_Lights.empty() ? nullptr : m_Lights.front(); }
    size_t DrawableCount() const { return m_Drawables.size(); }

    // Kept by the behaviours themselves while they are shown.
    void Add(Drawable& drawable);
    void Remove(Drawable& drawable);
    void Add(Camera& camera);
    void Remove(Camera& camera);
    void Add(GlobalLight2D& light);
    void Remove(GlobalLight2D& light);

    // Source of creation order for drawables, cameras and lights.
    static uint64_t NextSequence();

private:
    struct SortKey {
        uint64_t group;  // layer, order
        uint64_t place;  // sequence, part
        uint32_t index;
    };

    std::vector<Drawable*> m_Drawables;
    std::vector<Camera*> m_Cameras;        // creation order
    std::vector<GlobalLight2D*> m_Lights;  // creation order
    zq::DrawList m_List;
    std::vector<SortKey> m_Keys;
    std::vector<DrawItem> m_Sorted;
    SpriteLibrary m_Sprites;
    bool m_SpritesLoaded = false;
    bool m_Wanted = false;
};

}  // namespace zq
