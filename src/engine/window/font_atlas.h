#pragma once
// The user interface's letters: DejaVu Sans (regular and bold) rasterised once with stb_truetype
// into one texture, at a size large enough to scale down cleanly. The fonts are looked for in
// content/fonts/ first, then where Debian's fonts-dejavu-core puts them. A font that cannot be
// read logs one line and its letters draw as boxes.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace vt::window {

class TextureCache;

struct Glyph {
    Vec2 uv_min{0.f}, uv_max{0.f};  // in the atlas (v = 0 at the bottom)
    Vec2 offset{0.f};                // from the pen to the glyph's top-left corner, pixels, y down
    Vec2 size{0.f};                  // pixels
    float advance = 0.f;             // pixels
    bool box = false;                // no glyph: draw a box in its place
};

class FontAtlas {
public:
    static constexpr float kBakeSize = 48.f;
    // Latin-1 and Latin Extended-A. scripts/web cuts the browser build's fonts to this range:
    // change both together.
    static constexpr std::uint32_t kFirst = 32, kLast = 383;

    // Bakes the atlas and uploads it into `textures` under the name "\x01font".
    FontAtlas(const std::filesystem::path& content_dir, TextureCache& textures);

    unsigned texture() const { return texture_; }
    // A fully covered white texel of the atlas: plain rectangles drawn with it batch with text.
    Vec2 solid_uv() const { return box_.uv_min; }
    bool loaded() const { return loaded_; }
    // The glyph of a code point at the bake size (unknown code points give '?').
    const Glyph& glyph(std::uint32_t code_point, bool bold) const;
    // Line metrics at the bake size.
    float ascent() const { return ascent_; }
    float line_height() const { return line_height_; }

private:
    bool bake(const std::vector<unsigned char>& ttf, int face, std::vector<std::uint8_t>& alpha, int atlas);

    std::array<std::vector<Glyph>, 2> glyphs_;
    Glyph box_;
    unsigned texture_ = 0;
    bool loaded_ = false;
    float ascent_ = kBakeSize * 0.76f, line_height_ = kBakeSize * 1.17f;
};

// Decodes one UTF-8 sequence off the front of `text` (a bad byte reads as U+FFFD and is skipped).
std::uint32_t next_code_point(std::string_view& text);

}  // namespace vt::window
