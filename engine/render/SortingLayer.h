#pragma once
// Sorting layers, back to front. Layers are fixed: a template naming a layer that does not exist
// is refused, and SetSortingLayer with an unknown name logs an error and keeps the layer.
//
// The global light tints the world's three lower layers only. "OverPlayer" stands above the
// light: what a level lifts onto it (a hero slipping away in the dark, a talk bubble) keeps its
// own colours whatever the light does, and "UI" is the interface.

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/Registry.h"

namespace zq {

class SortingLayer {
public:
    static constexpr std::array<std::string_view, 5> kNames{"Background", "Default", "Foreground", "OverPlayer", "UI"};

    constexpr SortingLayer() = default;  // "Default"
    static std::optional<SortingLayer> FromName(std::string_view name) {
        for (size_t i = 0; i < kNames.size(); ++i)
            if (kNames[i] == name) return SortingLayer(static_cast<uint8_t>(i));
        return std::nullopt;
    }
    static SortingLayer Background() { return SortingLayer(0); }
    static SortingLayer OverPlayer() { return SortingLayer(3); }
    static SortingLayer Ui() { return SortingLayer(4); }

    constexpr uint8_t Index() const { return m_Index; }
    constexpr std::string_view Name() const { return kNames[m_Index]; }
    // Whether the global light tints pictures on this layer.
    constexpr bool Lit() const { return m_Index < 3; }
    constexpr auto operator<=>(const SortingLayer&) const = default;

    // "Background, Default, Foreground, OverPlayer, UI", for messages.
    static std::string NameList();

private:
    constexpr explicit SortingLayer(uint8_t index) : m_Index(index) {}
    uint8_t m_Index = 1;
};

// A layer name.
template <>
struct FieldCodec<SortingLayer> {
    static bool Read(const Json& j, SortingLayer& out, const BindContext& c, const std::string& p);
};

}  // namespace zq
