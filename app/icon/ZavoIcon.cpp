// zavo-icon SKINS SIZE FILE.png: the game's icon, SIZE pixels square, as a PNG. The hero as the
// game draws him (the figure painter, in the colours of his basic skin read from SKINS, the
// hero's skin file), cheering on the night-blue of the page, full bleed so that a launcher may
// cut it to its own shape: everything that matters lies within the middle 80 %.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/draw/FontSource.h"
#include "engine/draw/Painter.h"
#include "engine/draw/PersonPainter.h"
#include "engine/draw/Png.h"

namespace zq::draw {
// The icon has no letters.
std::unique_ptr<FontSource> MakeFontSource() { return nullptr; }
}  // namespace zq::draw

namespace {

using zq::Color;
using zq::Vec2;

Color Hex(const nlohmann::json& part, Color fallback) {
    if (!part.is_object() || !part.contains("color") || !part["color"].is_string()) return fallback;
    const std::string s = part["color"];
    if (s.size() != 7 || s[0] != '#') return fallback;
    const auto byte = [&](int i) {
        return static_cast<float>(std::strtol(s.substr(1 + 2 * i, 2).c_str(), nullptr, 16)) / 255;
    };
    return {byte(0), byte(1), byte(2), 1};
}

float Height(const nlohmann::json& part, int axis, float fallback) {
    if (!part.is_object() || !part.contains("size")) return fallback;
    return part["size"][axis].get<float>();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: zavo-icon SKINS SIZE FILE.png\n");
        return 2;
    }
    const int size = std::atoi(argv[2]);
    if (size < 16 || size > 4096) {
        std::fprintf(stderr, "zavo-icon: SIZE from 16 to 4096\n");
        return 2;
    }
    nlohmann::json skins;
    try {
        std::ifstream in(argv[1]);
        skins = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zavo-icon: %s: %s\n", argv[1], e.what());
        return 1;
    }
    // The basic clothes over the default figure, as a first start dresses him.
    nlohmann::json parts = skins["skins"]["default"];
    for (const char* wardrobe : {"body/basic", "quan/basic", "shoes/basic"})
        if (skins["skins"].contains(wardrobe))
            for (const auto& [slot, part] : skins["skins"][wardrobe].items()) parts[slot] = part;

    zq::PersonLook look;
    look.skin = Hex(parts["head"], look.skin);
    look.shirt = Hex(parts["body"], look.shirt);
    look.trousers = Hex(parts["quan"], look.trousers);
    look.shoes = Hex(parts["shoes"], look.shoes);
    if (parts.contains("hat")) {
        look.hat = zq::Headwear::Fedora;
        look.hatColor = Hex(parts["hat"], look.hatColor);
    }
    const float top =
        parts["head"].value("offset", std::vector<float>{0, 1.75f})[1] + Height(parts["head"], 1, 0.8f) / 2;

    zq::draw::Painter painter;
    painter.BeginFrame(size, size);
    const float s = static_cast<float>(size);
    painter.FillRectGradient({0, 0, s, s}, Color{0.16f, 0.24f, 0.5f, 1}, Color{0.055f, 0.082f, 0.19f, 1});
    painter.Glow({s * 0.5f, s * 0.42f}, {s * 0.42f, s * 0.42f}, Color{1.0f, 0.8f, 0.24f, 0.55f});
    // The stage he stands on, then the hero, feet at 80 % of the height, head and hands inside.
    painter.FillCircle({s * 0.5f, s * 1.42f}, s * 0.64f, Color{0.21f, 0.83f, 0.6f, 1});
    zq::draw::PersonDraw person;
    person.look = &look;
    person.pose = zq::Pose::Cheer;
    person.time = 0.35f;
    person.height = top;
    person.headShare = Height(parts["head"], 1, 0.8f) / top;
    const float ppu = s * 0.62f / top;
    person.map.origin = {s * 0.5f, s * 0.8f};
    person.map.ax = {ppu, 0};
    person.map.ay = {0, -ppu};
    zq::draw::DrawPerson(painter, person);

    const zq::draw::Raster& raster = painter.Target();
    zq::png::Picture picture;
    picture.width = size;
    picture.height = size;
    picture.channels = 3;
    picture.pixels.reserve(static_cast<size_t>(size) * size * 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const uint32_t p = raster.At(x, y);
            picture.pixels.push_back(static_cast<uint8_t>(p >> 16));
            picture.pixels.push_back(static_cast<uint8_t>(p >> 8));
            picture.pixels.push_back(static_cast<uint8_t>(p));
        }
    std::string error;
    if (!zq::png::Write(argv[3], picture, error, true)) {
        std::fprintf(stderr, "zavo-icon: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
