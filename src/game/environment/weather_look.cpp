#include "game/environment/weather_look.h"

#include <array>
#include <utility>

namespace vt::game {
namespace {

constexpr Color rgb(int hex) {
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.f, static_cast<float>((hex >> 8) & 0xFF) / 255.f,
            static_cast<float>(hex & 0xFF) / 255.f, 1.f};
}

const std::array<std::pair<std::string_view, WeatherLook>, 6> kLooks{{
    // A clear warm noon over pale walls and grass.
    {"day", {rgb(0xFFF4E0), 1.35f, rgb(0x9AB4D8), rgb(0x6A6248), 1.f, 0.85f, 60.f, 0.35f, rgb(0xC8D8E8), 0.006f}},
    // Softer light through the valley's air, a green-grey haze.
    {"forest", {rgb(0xFFF0D8), 1.15f, rgb(0x8AA8B8), rgb(0x4A5A3A), 1.f, 0.8f, 60.f, 0.5f, rgb(0xB8C8C4), 0.009f}},
    // Cold moonlight and a blue-black sky; sodium lamps carry the yard.
    {"night", {rgb(0x9AB0C8), 0.3f, rgb(0x3A4A66), rgb(0x1E2228), 1.25f, 0.6f, 50.f, 0.25f, rgb(0x26324A), 0.012f}},
    // A low amber sun over dry grass, long shadows across the whole valley.
    {"dusk", {rgb(0xFFC890), 1.25f, rgb(0x9AA8C0), rgb(0x6A5A40), 1.f, 0.85f, 120.f, 0.45f, rgb(0xD8D2C0), 0.004f}},
    // Overcast and bright: light from everywhere, soft shadows.
    {"snow", {rgb(0xF0F4FF), 0.8f, rgb(0xC8D8E8), rgb(0xB8C8D8), 1.f, 0.45f, 60.f, 0.8f, rgb(0xD0DCE8), 0.012f}},
    // Moonlit fog: dark, but the nearest zombies stand out pale against it.
    {"zombie", {rgb(0x9AB0C8), 0.45f, rgb(0x4A5E68), rgb(0x202A2A), 1.3f, 0.5f, 40.f, 0.f, rgb(0x2A3A3A), 0.03f}},
}};

}  // namespace

std::optional<WeatherLook> weather_look(std::string_view name) {
    for (const auto& [n, look] : kLooks)
        if (n == name) return look;
    return std::nullopt;
}

}  // namespace vt::game
