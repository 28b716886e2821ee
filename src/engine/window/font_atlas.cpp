#include "engine/window/font_atlas.h"

#include <algorithm>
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

constexpr int kAtlas = 1024;                  // each face's square; the atlas is two side by side
constexpr int kSolid = 1 << FontAtlas::kMaxLevel;  // a solid white corner, one texel of the last mipmap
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
    font_ = bake(content_dir);
    loaded_ = !font_.glyphs[0].empty();
    ImageData img{font_.width, font_.height, std::vector<std::uint8_t>(font_.alpha.size() * 4, 255)};
    for (std::size_t i = 0; i < font_.alpha.size(); ++i) img.rgba[i * 4 + 3] = font_.alpha[i];
    texture_ = textures.put("\x01" "font", img, true, kMaxLevel).id;
    font_.alpha = {};
}

namespace {

// Packs one face into the atlas' columns [x0, x0 + width), kPadding texels in from every edge.
bool bake_face(const std::vector<unsigned char>& ttf, FontBake& out, int face, int x0, int y0, int width) {
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) return false;
    const float scale = stbtt_ScaleForPixelHeight(&info, FontAtlas::kBakeSize);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    if (face == 0) {
        out.ascent = static_cast<float>(asc) * scale;
        out.line_height = static_cast<float>(asc - desc + gap) * scale;
    }
    // stb leaves its padding to the right of and below each glyph: the left and top margins are
    // made by starting the region kPadding in.
    constexpr int pad = FontAtlas::kPadding;
    const int left = x0 + pad, top = y0 + pad;
    const int w = width - pad, h = out.height - top;
    // The face packs into a buffer of its own (stb clears its whole buffer first), copied in after.
    std::vector<std::uint8_t> region(static_cast<std::size_t>(w * h), 0);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, region.data(), w, h, w, pad, nullptr)) return false;
    const int count = static_cast<int>(FontAtlas::kLast - FontAtlas::kFirst + 1);
    std::vector<stbtt_packedchar> packed(static_cast<std::size_t>(count));
    const bool ok = stbtt_PackFontRange(&pc, ttf.data(), 0, FontAtlas::kBakeSize, static_cast<int>(FontAtlas::kFirst),
                                        count, packed.data());
    stbtt_PackEnd(&pc);
    if (!ok) return false;
    for (int y = 0; y < h; ++y)
        std::copy_n(region.data() + static_cast<std::size_t>(y * w), w,
                    out.alpha.data() + static_cast<std::size_t>((top + y) * out.width + left));
    auto& glyphs = out.glyphs[static_cast<std::size_t>(face)];
    glyphs.resize(packed.size());
    const float aw = static_cast<float>(out.width), ah = static_cast<float>(out.height);
    for (std::size_t i = 0; i < packed.size(); ++i) {
        const stbtt_packedchar& p = packed[i];
        Glyph& g = glyphs[i];
        const float gx0 = static_cast<float>(p.x0 + left), gx1 = static_cast<float>(p.x1 + left);
        const float gy0 = static_cast<float>(p.y0 + top), gy1 = static_cast<float>(p.y1 + top);
        g.uv_min = {gx0 / aw, 1.f - gy1 / ah};
        g.uv_max = {gx1 / aw, 1.f - gy0 / ah};
        g.offset = {p.xoff, p.yoff};
        g.size = {p.xoff2 - p.xoff, p.yoff2 - p.yoff};
        g.advance = p.xadvance;
    }
    return true;
}

}  // namespace

FontBake FontAtlas::bake(const std::filesystem::path& content_dir) {
    // Regular in the left half, bold in the right; the solid corner above the regular glyphs.
    FontBake out;
    out.ascent = kBakeSize * 0.76f;  // stand-ins while no font can be read
    out.line_height = kBakeSize * 1.17f;
    out.width = 2 * kAtlas;
    out.height = kAtlas;
    out.alpha.assign(static_cast<std::size_t>(out.width * out.height), 0);
    out.box.box = true;
    out.box.size = {kBakeSize * 0.5f, kBakeSize * 0.7f};
    out.box.offset = {kBakeSize * 0.05f, -kBakeSize * 0.7f};
    out.box.advance = kBakeSize * 0.6f;
    for (int face = 0; face < 2; ++face) {
        const std::vector<unsigned char> ttf = find_font(content_dir, kFaces[face]);
        const int x0 = face * kAtlas, y0 = face == 0 ? kSolid : 0;
        if (ttf.empty() || !bake_face(ttf, out, face, x0, y0, kAtlas)) {
            logf("font {} cannot be read (looked in {}/fonts and {}); its letters show as boxes", kFaces[face],
                 content_dir.string(), kSystemFonts);
            out.glyphs[static_cast<std::size_t>(face)] = out.glyphs[0];
        }
    }
    // The reserved corner is fully covered: boxes and plain rectangles sample its centre, which
    // stays covered down to the last mipmap.
    for (int y = 0; y < kSolid; ++y)
        for (int x = 0; x < kSolid; ++x) out.alpha[static_cast<std::size_t>(y * out.width + x)] = 255;
    out.box.uv_min = out.box.uv_max =
        Vec2(0.5f * kSolid / static_cast<float>(out.width), 1.f - 0.5f * kSolid / static_cast<float>(out.height));
    return out;
}

const Glyph& FontBake::glyph(std::uint32_t cp, bool bold) const {
    const auto& list = glyphs[bold ? 1 : 0];
    if (list.empty()) return box;
    if (cp < FontAtlas::kFirst || cp > FontAtlas::kLast) cp = '?';
    return list[cp - FontAtlas::kFirst];
}

}  // namespace vt::window
