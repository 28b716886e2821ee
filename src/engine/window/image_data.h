#pragma once
// Pictures on the CPU side: the built-in textures generated in code, PNG (and other stb_image
// formats) files, the magenta checker shown for a picture that cannot be had, and PNG writing for
// screenshots.
//
// Built-in textures (names case-insensitive): "white", "black", "grey", "checker" (8 x 8 squares,
// light and dark grey), "noise" (seeded grey noise), "particle" (a soft white disc), and the HUD's
// white masks, tinted where they are used: "vignette" (clear middle, deepening to the edges),
// "hurt_arc" (a band along a circle, thick in the middle, tapering to both ends, its outside at
// the top) and "hit_cross" (four short diagonal strokes around an open centre).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vt::window {

struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows top first

    std::uint32_t pixel(int x, int y) const;  // 0xRRGGBBAA
};

std::optional<ImageData> builtin_image(std::string_view name);
// The file's pixels as RGBA; nothing when it is missing or not a picture (`error` says why).
std::optional<ImageData> load_image_file(const std::filesystem::path& file, std::string& error);
// A picture held in memory (PNG, JPEG), as a model file embeds it.
std::optional<ImageData> decode_image(std::span<const std::uint8_t> bytes, std::string& error);
// Magenta and black squares: what a missing picture looks like.
ImageData stand_in_image();
// Writes RGBA rows (top first) as a PNG; false when the file cannot be written.
bool write_png(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgba);

}  // namespace vt::window
