/*
 * Keeps the registered drawables, cameras and lights, and turns them into one sorted draw list per
 * frame. BuildDrawList lets each drawable append its items, sorts them by layer, order, sequence
 * and part, then adds the view and tint of the first camera and light. Drawables sit in arbitrary
 * order because the sort settles theirs, while cameras and lights stay sorted by creation.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <atomic>

#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/GlobalLight2D.h"

namespace zq {

namespace {

// The binary search relies on the list already being sorted. With sequences 3 and 8 present, 5
// goes between them, however late it is added; adding an item twice changes nothing.
template <class T>
void InsertInCreationOrder(std::vector<T*>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) != list.end()) return;
    auto at = std::upper_bound(list.begin(), list.end(), item.Sequence(),
                               [](uint64_t s, const T* other) { return s < other->Sequence(); });
    list.insert(at, &item);
}

template <class T>
void Erase(std::vector<T*>& list, T& item) {
    list.erase(std::remove(list.begin(), list.end(), &item), list.end());
}

}  // namespace

uint64_t RenderSystem::NextSequence() {
    // Relaxed order is enough: callers need distinct, rising numbers, and no other data is
    // published through the counter.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void RenderSystem::OnDraw() {
    if (m_Wanted) BuildDrawList();
}

SpriteLibrary& RenderSystem::Sprites() {
    if (!m_SpritesLoaded) {
        // Set before loading, so a directory with errors is read and logged once, not on every
        // call.
        m_SpritesLoaded = true;
        const auto dir = Engine::Current().Config().assetsDir / "Sprites";
        for (const AssetError& e : m_Sprites.LoadDirectory(dir)) Log::Error(e.ToString());
    }
    return m_Sprites;
}

void RenderSystem::SetSprites(SpriteLibrary library) {
    m_Sprites = std::move(library);
    m_SpritesLoaded = true;
}

const zq::DrawList& RenderSystem::BuildDrawList() {
    zq::DrawList& list = m_List;
    list.m_Items.clear();
    list.m_Frame = Engine::Current().FrameCount();
    list.m_Sprites = &Sprites();
    // Drawables must not be added or removed while this loop runs, as that would invalidate its
    // iterators.
    for (Drawable* d : m_Drawables) {
        list.m_Current = d;
        list.m_Part = 0;
        d->AppendDraws(list);
    }
    list.m_Current = nullptr;
    // Sorted through small keys rather than moving the entries around: (layer, order) and
    // (sequence, part) pack into two words, the key is total, so an unstable sort is exact and
    // needs no buffer; the entries are then gathered once in key order.
    m_Keys.clear();
    for (uint32_t i = 0; i < list.m_Items.size(); ++i) {
        const DrawItem& item = list.m_Items[i];
        // The offset makes signed orders compare correctly as unsigned: -1 becomes 0x7fffffff and
        // 0 becomes 0x80000000. A plain cast of -1 would fill the upper bits that hold the layer.
        const uint64_t order = static_cast<uint64_t>(static_cast<int64_t>(item.order) + 0x80000000ll);
        m_Keys.push_back(
            {(uint64_t(item.layer.Index()) << 32) | order, (item.sequence << 16) | (item.part & 0xffffu), i});
    }
    std::sort(m_Keys.begin(), m_Keys.end(), [](const SortKey& a, const SortKey& b) {
        return a.group != b.group ? a.group < b.group : a.place < b.place;
    });
    m_Sorted.clear();
    for (const SortKey& k : m_Keys) m_Sorted.push_back(list.m_Items[k.index]);
    // The swap leaves the unsorted buffer in m_Sorted, whose capacity serves the next build.
    list.m_Items.swap(m_Sorted);
    list.m_Camera = DrawCamera{};
    if (const Camera* c = MainCamera()) {
        list.m_Camera.present = true;
        list.m_Camera.position = c->ViewPosition();
        list.m_Camera.size = c->Size();
        list.m_Camera.background = c->BackgroundColor();
    }
    const GlobalLight2D* light = MainLight();
    list.m_Light = light ? light->Tint() : Color{1, 1, 1, 1};
    return list;
}

void RenderSystem::Add(Drawable& d) {
    if (d.m_DrawSlot != Drawable::kNoSlot) return;
    d.m_DrawSlot = static_cast<uint32_t>(m_Drawables.size());
    m_Drawables.push_back(&d);
}

void RenderSystem::Remove(Drawable& d) {
    const uint32_t slot = d.m_DrawSlot;
    if (slot == Drawable::kNoSlot || slot >= m_Drawables.size() || m_Drawables[slot] != &d) return;
    Drawable* last = m_Drawables.back();
    m_Drawables[slot] = last;
    last->m_DrawSlot = slot;
    m_Drawables.pop_back();
    // Has to come last: when d is itself the final entry, the line that updates last's slot has
    // just written to d.
    d.m_DrawSlot = Drawable::kNoSlot;
}

void RenderSystem::Add(Camera& camera) { InsertInCreationOrder(m_Cameras, camera); }
void RenderSystem::Remove(Camera& camera) { Erase(m_Cameras, camera); }
void RenderSystem::Add(GlobalLight2D& light) { InsertInCreationOrder(m_Lights, light); }
void RenderSystem::Remove(GlobalLight2D& light) { Erase(m_Lights, light); }

}  // namespace zq
