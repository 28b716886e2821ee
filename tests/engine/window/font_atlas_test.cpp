// The baked font atlas: text drawn at any size samples only its own glyph's texels.
#include "engine/window/font_atlas.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <gtest/gtest.h>

namespace vt::window {
namespace {

struct TexelRect {
    int x0, y0, x1, y1;  // half-open, rows top first
};

// The texels a glyph's quad covers in the level-0 image.
TexelRect glyph_texels(const Glyph& g, const FontBake& bake) {
    const auto w = static_cast<float>(bake.width), h = static_cast<float>(bake.height);
    return {static_cast<int>(std::lround(g.uv_min.x * w)), static_cast<int>(std::lround((1.f - g.uv_max.y) * h)),
            static_cast<int>(std::lround(g.uv_max.x * w)), static_cast<int>(std::lround((1.f - g.uv_min.y) * h))};
}

// The level-0 texels that linear filtering of mipmap `level` can read for samples inside `r`:
// the level's texels within one texel of the rectangle, each covering 2^level texels.
TexelRect footprint(const TexelRect& r, int level) {
    const int b = 1 << level;
    const auto lo = [b](int v) { return static_cast<int>(std::floor(static_cast<float>(v) / b - 0.5f)) * b; };
    const auto hi = [b](int v) { return (static_cast<int>(std::floor(static_cast<float>(v) / b - 0.5f)) + 2) * b; };
    return {lo(r.x0), lo(r.y0), hi(r.x1), hi(r.y1)};
}

TEST(FontAtlas, NoGlyphSamplesItsNeighboursAtAnySize) {
    const FontBake bake = FontAtlas::bake({});
    ASSERT_FALSE(bake.glyphs[0].empty()) << "DejaVu Sans is needed (fonts-dejavu-core)";
    ASSERT_FALSE(bake.glyphs[1].empty()) << "DejaVu Sans Bold is needed (fonts-dejavu-core)";
    // Every letter is there to be drawn (a face packed over another would leave blank cells).
    for (int face = 0; face < 2; ++face)
        for (const char c : std::string_view("AWgj@|Il1")) {
            const TexelRect r = glyph_texels(bake.glyphs[static_cast<std::size_t>(face)][static_cast<std::size_t>(c - ' ')], bake);
            int ink = 0;
            for (int y = r.y0; y < r.y1; ++y)
                for (int x = r.x0; x < r.x1; ++x) ink += bake.alpha[static_cast<std::size_t>(y * bake.width + x)] > 128;
            EXPECT_GT(ink, 20) << "'" << c << "'" << (face ? " bold" : "") << " is blank in the atlas";
        }
    // Titles, body text and the smallest labels: three mipmap ranges, the last past kMaxLevel.
    for (const float size : {40.f, 20.f, 9.f}) {
        const float lod = std::clamp(std::log2(FontAtlas::kBakeSize / size), 0.f, float(FontAtlas::kMaxLevel));
        for (const int level : {static_cast<int>(std::floor(lod)), static_cast<int>(std::ceil(lod))}) {
            for (int face = 0; face < 2; ++face) {
                const auto& glyphs = bake.glyphs[static_cast<std::size_t>(face)];
                for (std::size_t i = 0; i < glyphs.size(); ++i) {
                    const TexelRect own = glyph_texels(glyphs[i], bake);
                    if (own.x1 <= own.x0 || own.y1 <= own.y0) continue;  // a space: nothing drawn
                    const TexelRect f = footprint(own, level);
                    const auto cp = static_cast<unsigned>(FontAtlas::kFirst + i);
                    ASSERT_TRUE(f.x0 >= 0 && f.y0 >= 0 && f.x1 <= bake.width && f.y1 <= bake.height)
                        << "U+" << std::hex << cp << " at size " << size << " wraps round the atlas' edge";
                    int stray = 0;
                    for (int y = f.y0; y < f.y1; ++y)
                        for (int x = f.x0; x < f.x1; ++x) {
                            const bool inside = x >= own.x0 && x < own.x1 && y >= own.y0 && y < own.y1;
                            if (!inside && bake.alpha[static_cast<std::size_t>(y * bake.width + x)] != 0) ++stray;
                        }
                    EXPECT_EQ(stray, 0) << "U+" << std::hex << cp << (face ? " bold" : "") << " drawn at size "
                                        << std::dec << size << " samples " << stray << " texels of its neighbours' ink";
                }
            }
        }
    }
}

// Plain rectangles sample the solid corner's centre: it must be one whole texel of the last
// mipmap, or panels drawn small turn translucent.
TEST(FontAtlas, SolidCornerIsOneTexelOfTheLastMipmap) {
    const FontBake bake = FontAtlas::bake({});
    const int b = 1 << FontAtlas::kMaxLevel;
    for (int y = 0; y < b; ++y)
        for (int x = 0; x < b; ++x) EXPECT_EQ(bake.alpha[static_cast<std::size_t>(y * bake.width + x)], 255);
    EXPECT_FLOAT_EQ(bake.box.uv_min.x * static_cast<float>(bake.width), 0.5f * b);
    EXPECT_FLOAT_EQ((1.f - bake.box.uv_min.y) * static_cast<float>(bake.height), 0.5f * b);
}

}  // namespace
}  // namespace vt::window
