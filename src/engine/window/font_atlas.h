#pragma once
// The user interface's letters: DejaVu Sans (regular and bold) rasterised once with stb_truetype
// into one texture, at a size large enough to scale down cleanly. The fonts are looked for in
// content/fonts/ first, then where Debian's fonts-dejavu-core puts them. A font that cannot be
// read logs one line and its letters draw as boxes.
//
// Text is drawn smaller than the bake size through the texture's mipmaps, and a sample of a
// smaller mipmap reaches further around the glyph: the glyphs are packed kPadding texels apart
// and the mipmaps stop at kMaxLevel, so that no glyph ever samples a neighbour's ink (a letter
// drawn with a stray stroke of the next one in the atlas).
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

// The atlas as baked, before it goes to the GPU.
struct FontBake {
    int width = 0, height = 0;
    std::vector<std::uint8_t> alpha;         // coverage, rows top first
    std::array<std::vector<Glyph>, 2> glyphs;  // regular, bold; empty when the font cannot be read
    Glyph box;                               // its uv is the solid corner's centre
    float ascent = 0.f, line_height = 0.f;  // at the bake size

    // The glyph of a code point at the bake size (unknown code points give '?', an unread font
    // the box).
    const Glyph& glyph(std::uint32_t code_point, bool bold) const;
};

class FontAtlas {
public:
    static constexpr float kBakeSize = 48.f;
    // Latin-1 and Latin Extended-A. scripts/web cuts the browser build's fonts to this range:
    // change both together.
    static constexpr std::uint32_t kFirst = 32, kLast = 383;
    // Texels between glyphs (and from the atlas' edges), and the smallest mipmap drawn from: a
    // texel of level kMaxLevel covers 2^kMaxLevel texels, and a linear sample reads one more
    // around it, so the gap must be at least 2 * 2^kMaxLevel. Text far below the bake size
    // samples the last level.
    static constexpr int kMaxLevel = 2;
    static constexpr int kPadding = 2 << kMaxLevel;

    // Rasterises both faces into one atlas (no GPU needed).
    static FontBake bake(const std::filesystem::path& content_dir);

    // Bakes the atlas and uploads it into `textures` under the name "\x01font".
    FontAtlas(const std::filesystem::path& content_dir, TextureCache& textures);

    unsigned texture() const { return texture_; }
    // A fully covered white texel of the atlas: plain rectangles drawn with it batch with text.
    Vec2 solid_uv() const { return font_.box.uv_min; }
    bool loaded() const { return loaded_; }
    // The glyphs and line metrics (the pixels stay on the GPU only).
    const FontBake& metrics() const { return font_; }
    const Glyph& glyph(std::uint32_t code_point, bool bold) const { return font_.glyph(code_point, bold); }
    float ascent() const { return font_.ascent; }
    float line_height() const { return font_.line_height; }

private:
    FontBake font_;
    unsigned texture_ = 0;
    bool loaded_ = false;
};

// Decodes one UTF-8 sequence off the front of `text` (a bad byte reads as U+FFFD and is skipped).
std::uint32_t next_code_point(std::string_view& text);

}  // namespace vt::window
