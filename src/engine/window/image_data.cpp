/*
 * Makes RGBA pictures in memory, either computed from a name or decoded by stb_image, and writes
 * them out as PNG. The built-in ones start from filled() and are painted pixel by pixel; the masks
 * go through white_mask(), which turns a coverage function into alpha over plain white. Colours
 * are passed as 0xRRGGBBAA and stored as four bytes, top row first. The two loaders return nothing
 * on failure and put the reason in `error`, which they leave untouched on success.
 */
#include "engine/window/image_data.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/core/random.h"

namespace vt::window {
namespace {

// Shifting the bytes out one at a time gives red, green, blue, alpha in memory whatever the
// machine's byte order: 0xFF00FFFF becomes FF 00 FF FF.
ImageData filled(int w, int h, std::uint32_t rgba) {
    ImageData img{w, h, {}};
    img.rgba.resize(static_cast<std::size_t>(w * h * 4));
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = static_cast<std::uint8_t>(rgba >> 24);
        img.rgba[i + 1] = static_cast<std::uint8_t>(rgba >> 16);
        img.rgba[i + 2] = static_cast<std::uint8_t>(rgba >> 8);
        img.rgba[i + 3] = static_cast<std::uint8_t>(rgba);
    }
    return img;
}

// Does no bounds check: x and y must lie inside the picture.
void set(ImageData& img, int x, int y, std::uint32_t rgba) {
    const auto i = static_cast<std::size_t>((y * img.width + x) * 4);
    img.rgba[i] = static_cast<std::uint8_t>(rgba >> 24);
    img.rgba[i + 1] = static_cast<std::uint8_t>(rgba >> 16);
    img.rgba[i + 2] = static_cast<std::uint8_t>(rgba >> 8);
    img.rgba[i + 3] = static_cast<std::uint8_t>(rgba);
}

// `squares` must not exceed `size`, or the cell side becomes zero and is divided by. With 64 and 8
// a cell is 8 pixels: (8, 0) sums to 1 and takes b, (8, 8) sums to 2 and keeps a.
ImageData checker(int size, int squares, std::uint32_t a, std::uint32_t b) {
    ImageData img = filled(size, size, a);
    const int cell = size / squares;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (((x / cell) + (y / cell)) % 2) set(img, x, y, b);
    return img;
}

// A white picture whose alpha is `coverage` (0..1) at each pixel's centre, x and y from -1 to 1
// across it (y up).
template <class F>
ImageData white_mask(int w, int h, F coverage) {
    ImageData img = filled(w, h, 0xFFFFFF00u);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The half pixel samples centres, which keeps the picture symmetric: at width 64 the
            // first column is -0.984 and the last 0.984.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w) * 2.f - 1.f;
            const float v = 1.f - (static_cast<float>(y) + 0.5f) / static_cast<float>(h) * 2.f;
            const float a = std::clamp(coverage(u, v), 0.f, 1.f);
            set(img, x, y, 0xFFFFFF00u | static_cast<std::uint32_t>(a * 255.f + 0.5f));
        }
    return img;
}

// Eases from 0 at e0 to 1 at e1 with flat ends; the two edges must differ, since their difference
// is the divisor.
float smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

}  // namespace

// Packs the bytes in the order set() unpacks them, also without a bounds check.
std::uint32_t ImageData::pixel(int x, int y) const {
    const auto i = static_cast<std::size_t>((y * width + x) * 4);
    return static_cast<std::uint32_t>(rgba[i]) << 24 | static_cast<std::uint32_t>(rgba[i + 1]) << 16 |
           static_cast<std::uint32_t>(rgba[i + 2]) << 8 | rgba[i + 3];
}

std::optional<ImageData> builtin_image(std::string_view name) {
    std::string n(name);
    // Taking the character as unsigned matters: tolower is undefined for negative values other
    // than EOF.
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (n == "white") return filled(4, 4, 0xFFFFFFFFu);
    if (n == "black") return filled(4, 4, 0x000000FFu);
    if (n == "grey" || n == "gray") return filled(4, 4, 0x808080FFu);
    if (n == "checker") return checker(64, 8, 0xC8C8C8FFu, 0x646464FFu);
    if (n == "noise") {
        ImageData img = filled(128, 128, 0);
        Random rng(7);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                // One draw serves red, green and blue, so the noise is grey. The draws run row by
                // row, so another loop order would give another picture.
                const auto g = static_cast<std::uint32_t>(rng.range(96, 224));
                set(img, x, y, g << 24 | g << 16 | g << 8 | 0xFFu);
            }
        return img;
    }
    if (n == "particle") {
        const int s = 64;
        ImageData img = filled(s, s, 0);
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x) {
                const float dx = (static_cast<float>(x) + 0.5f) / s * 2.f - 1.f;
                const float dy = (static_cast<float>(y) + 0.5f) / s * 2.f - 1.f;
                // Falls from 1 at the centre to 0 at the inscribed circle, and the clamp keeps the
                // corners at 0. Squaring softens the rim: halfway out, 0.5 becomes 0.25, an alpha
                // of 63.
                const float t = std::clamp(1.f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
                set(img, x, y, 0xFFFFFF00u | static_cast<std::uint32_t>(t * t * 255.f));
            }
        return img;
    }
    // The middle of a side, at radius 1, gets about 0.59; the corners, at about 1.41, are past
    // 1.35 and fully opaque.
    if (n == "vignette")  // clear in the middle, deepening towards the edges and corners
        return white_mask(128, 128, [](float u, float v) { return smooth(0.55f, 1.35f, std::sqrt(u * u + v * v)); });
    if (n == "hurt_arc") {
        // A band along a circle whose centre lies below the picture, thick in the middle and
        // tapering to nothing at both ends: the outside of the arc is the picture's top.
        return white_mask(256, 64, [](float u, float v) {
            const float cx = 0.f, cy = -5.f;  // in half-heights of the picture, stretched 4:1
            // u is stretched by 4 because the picture is 256 by 64; without it the circle would
            // come out as an ellipse.
            const float x = u * 4.f - cx, y = v - cy;
            // With x passed first, atan2 measures the angle from straight up, so it is 0 in the
            // middle column and grows evenly to both sides.
            const float r = std::sqrt(x * x + y * y), angle = std::atan2(x, y);
            const float along = 1.f - smooth(0.35f, 0.68f, std::abs(angle));
            const float thick = 0.45f * along;
            // In the middle the band is full within 0.27 of radius 5.3 and gone at 0.53. The added
            // 0.08 keeps the two edges apart at the tips, where thick is 0.
            const float across = 1.f - smooth(thick * 0.6f, thick + 0.08f, std::abs(r - 5.3f));
            return across * along;
        });
    }
    if (n == "hit_cross") {
        // Four short diagonal strokes around an open centre.
        return white_mask(64, 64, [](float u, float v) {
            // Folding the signs away lets one diagonal stroke stand for the four.
            const float au = std::abs(u), av = std::abs(v);
            const float along = (au + av) * 0.70710678f;     // distance from the centre along a diagonal
            const float off = std::abs(au - av) * 0.70710678f;  // distance from the diagonal
            const float stroke = 1.f - smooth(0.07f, 0.13f, off);
            return stroke * smooth(0.3f, 0.36f, along) * (1.f - smooth(0.9f, 0.98f, along));
        });
    }
    return std::nullopt;
}

std::optional<ImageData> load_image_file(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    // The error-code overload reports a failed lookup as false instead of throwing; directories
    // are refused here too.
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "no such file";
        return std::nullopt;
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds; `channels` receives the file's own count.
    stbi_uc* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        error = why ? why : "not a picture";
        return std::nullopt;
    }
    // The pixels are copied, so stb's buffer can be freed at once. The cast comes first so that
    // the product is computed in size_t.
    ImageData img{w, h, std::vector<std::uint8_t>(pixels, pixels + static_cast<std::size_t>(w) * h * 4)};
    stbi_image_free(pixels);
    return img;
}

std::optional<ImageData> decode_image(std::span<const std::uint8_t> bytes, std::string& error) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = bytes.empty() ? nullptr
                                    : stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) {
        // stb is asked for a reason only if it ran; with no bytes its last reason would belong to
        // some earlier picture.
        const char* why = bytes.empty() ? "no bytes" : stbi_failure_reason();
        error = why ? why : "not a picture";
        return std::nullopt;
    }
    ImageData img{w, h, std::vector<std::uint8_t>(pixels, pixels + static_cast<std::size_t>(w) * h * 4)};
    stbi_image_free(pixels);
    return img;
}

ImageData stand_in_image() { return checker(32, 4, 0xFF00FFFFu, 0x000000FFu); }

bool write_png(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgba) {
    // The last argument is the row stride in bytes, so rows must be packed without padding.
    return stbi_write_png(file.string().c_str(), width, height, 4, rgba, width * 4) != 0;
}

}  // namespace vt::window
