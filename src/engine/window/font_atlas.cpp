/*
 * Bakes two font faces into one coverage map, uploads it as a texture and answers glyph lookups
 * from tables filled along the way. The constructor does all of this: bake fills one half of the
 * map and one table per face, then the solid corner is written and the map becomes the alpha of a
 * white image. Later lookups only read the tables.
 */
#include "engine/window/font_atlas.h"

#include <fstream>
#include <iterator>
#include <string>

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include "engine/core/log.h"
#include "engine/window/image_data.h"
#include "engine/window/texture_cache.h"

namespace vt::window {
namespace {

constexpr int kAtlas = 1024;
constexpr int kSolid = 4;  // rows kept for a solid white corner
constexpr const char* kFaces[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
constexpr const char* kSystemFonts = "/usr/share/fonts/truetype/dejavu";

std::vector<unsigned char> read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return {};
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<unsigned char> find_font(const std::filesystem::path& content_dir, const char* file) {
    // An empty file counts as missing, so the system folder is tried next.
    if (!content_dir.empty())
        if (auto bytes = read_file(content_dir / "fonts" / file); !bytes.empty()) return bytes;
    return read_file(std::filesystem::path(kSystemFonts) / file);
}

}  // namespace

// Needs a non-empty view. For the bytes C3 A9 the length is 2, the mask 0x7F >> 2 = 0x1F leaves 3,
// and (3 << 6) | 0x29 gives 0xE9.
std::uint32_t next_code_point(std::string_view& text) {
    const auto b0 = static_cast<unsigned char>(text[0]);
    int len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
    if (len == 0 || static_cast<int>(text.size()) < len) {
        text.remove_prefix(1);
        return 0xFFFD;
    }
    std::uint32_t cp = len == 1 ? b0 : b0 & (0x7Fu >> len);
    for (int i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
        if ((b >> 6) != 2) {
            // Drops just the first byte, not the whole expected length, so a good character right
            // after the bad byte is still decoded.
            text.remove_prefix(1);
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3Fu);
    }
    text.remove_prefix(static_cast<std::size_t>(len));
    return cp;
}

FontAtlas::FontAtlas(const std::filesystem::path& content_dir, TextureCache& textures) {
    box_.box = true;
    box_.size = {kBakeSize * 0.5f, kBakeSize * 0.7f};
    box_.offset = {kBakeSize * 0.05f, -kBakeSize * 0.7f};
    box_.advance = kBakeSize * 0.6f;
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(kAtlas * kAtlas), 0);
    for (int face = 0; face < 2; ++face) {
        std::vector<unsigned char> ttf = find_font(content_dir, kFaces[face]);
        if (ttf.empty() || !bake(ttf, face, alpha, kAtlas)) {
            logf("font {} cannot be read (looked in {}/fonts and {}); its letters show as boxes", kFaces[face],
                 content_dir.string(), kSystemFonts);
            // A bold face that fails takes over the regular glyphs. If the regular list is empty
            // as well, glyph returns the box.
            glyphs_[static_cast<std::size_t>(face)] = glyphs_[0];
        }
    }
    loaded_ = !glyphs_[0].empty();
    // The reserved corner is fully covered: boxes and plain rectangles sample it.
    for (int y = 0; y < kSolid; ++y)
        for (int x = 0; x < kSolid; ++x) alpha[static_cast<std::size_t>(y * kAtlas + x)] = 255;
    // Colour is white throughout and coverage sits in alpha alone, so letters and plain rectangles
    // can share the texture.
    ImageData img{kAtlas, kAtlas, std::vector<std::uint8_t>(alpha.size() * 4, 255)};
    for (std::size_t i = 0; i < alpha.size(); ++i) img.rgba[i * 4 + 3] = alpha[i];
    texture_ = textures.put("\x01" "font", img, true).id;
    // The atlas is stored bottom row first: v counts from the bottom.
    box_.uv_min = box_.uv_max = Vec2(0.5f * kSolid / kAtlas, 1.f - 0.5f * kSolid / kAtlas);
}

// Each failure returns before the face's glyph table is touched, so the table stays empty for the
// caller's fallback.
bool FontAtlas::bake(const std::vector<unsigned char>& ttf, int face, std::vector<std::uint8_t>& alpha, int atlas) {
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) return false;
    const float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    if (face == 0) {
        ascent_ = static_cast<float>(asc) * scale;
        line_height_ = static_cast<float>(asc - desc + gap) * scale;
    }
    // Regular in the top half of the atlas (below the solid corner's rows), bold in the bottom half.
    const int half = atlas / 2;
    const int top = face == 0 ? kSolid : half;
    stbtt_pack_context pc;
    // Both faces get 508 rows: regular 4 to 511, bold 512 to 1019. The stride is the full atlas
    // width, and one pixel of padding keeps neighbouring letters apart when the texture is
    // filtered.
    if (!stbtt_PackBegin(&pc, alpha.data() + static_cast<std::size_t>(top * atlas), atlas, half - kSolid, atlas, 1,
                         nullptr))
        return false;
    const int count = static_cast<int>(kLast - kFirst + 1);
    std::vector<stbtt_packedchar> packed(static_cast<std::size_t>(count));
    const bool ok = stbtt_PackFontRange(&pc, ttf.data(), 0, kBakeSize, static_cast<int>(kFirst), count, packed.data());
    stbtt_PackEnd(&pc);
    if (!ok) return false;
    auto& out = glyphs_[static_cast<std::size_t>(face)];
    out.resize(packed.size());
    const float a = static_cast<float>(atlas);
    for (std::size_t i = 0; i < packed.size(); ++i) {
        const stbtt_packedchar& p = packed[i];
        Glyph& g = out[i];
        // The packer counts rows from the start of its own area, so top is added to get atlas
        // rows. Flipping v then makes the lower edge y1 the minimum.
        const float y0 = static_cast<float>(p.y0 + top), y1 = static_cast<float>(p.y1 + top);
        g.uv_min = {static_cast<float>(p.x0) / a, 1.f - y1 / a};
        g.uv_max = {static_cast<float>(p.x1) / a, 1.f - y0 / a};
        g.offset = {p.xoff, p.yoff};
        g.size = {p.xoff2 - p.xoff, p.yoff2 - p.yoff};
        g.advance = p.xadvance;
    }
    return true;
}

const Glyph& FontAtlas::glyph(std::uint32_t cp, bool bold) const {
    const auto& list = glyphs_[bold ? 1 : 0];
    if (list.empty()) return box_;
    // '?' lies inside the baked range, so the index below stays valid for any code point.
    if (cp < kFirst || cp > kLast) cp = '?';
    return list[cp - kFirst];
}

}  // namespace vt::window
