/*
 * Splits text into whole tags and single characters, and builds counting and cutting on that one
 * step. next_text_piece shortens the caller's view and returns a view of the same bytes, so the
 * text must outlive its pieces.
 */
#include "engine/ui/rich_text.h"

#include <array>

namespace vt {
namespace {

constexpr std::array<std::string_view, 6> kTagNames{"b", "i", "size", "color", "material", "quad"};

// Length of a tag at the front of s, or 0.
std::size_t tag_length(std::string_view s) {
    // The shortest tag, "<b>", has three bytes.
    if (s.size() < 3 || s[0] != '<') return 0;
    const std::size_t close = s.find('>');
    if (close == std::string_view::npos) return 0;
    std::string_view inner = s.substr(1, close - 1);
    // In "<b<i>" the first '<' is therefore an ordinary character, and "<i>" is still found later.
    if (inner.find('<') != std::string_view::npos) return 0;
    const bool closing = !inner.empty() && inner[0] == '/';
    if (closing) inner.remove_prefix(1);
    std::size_t name_end = 0;
    while (name_end < inner.size() && inner[name_end] >= 'a' && inner[name_end] <= 'z') ++name_end;
    const std::string_view name = inner.substr(0, name_end);
    const std::string_view tail = inner.substr(name_end);
    for (std::string_view known : kTagNames) {
        if (name != known) continue;
        // The tail check refuses "<b1>" and also "</size=3>", as a closing tag takes no value.
        if (closing ? tail.empty() : (tail.empty() || tail[0] == '=' || tail[0] == ' ')) return close + 1;
    }
    return 0;
}

// Needs a non-empty view. A cut-off or malformed sequence counts as one byte, so walks move
// forward on bad input too.
std::size_t utf8_length(std::string_view s) {
    const auto lead = static_cast<unsigned char>(s[0]);
    std::size_t n = 1;
    if (lead >= 0xF0)
        n = 4;
    else if (lead >= 0xE0)
        n = 3;
    else if (lead >= 0xC0)
        n = 2;
    if (n > s.size()) return 1;
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 1;
    return n;
}

}  // namespace

TextPiece next_text_piece(std::string_view& rest, bool rich) {
    if (rest.empty()) return {};
    if (rich)
        if (std::size_t n = tag_length(rest)) {
            TextPiece p{rest.substr(0, n), true};
            rest.remove_prefix(n);
            return p;
        }
    const std::size_t n = utf8_length(rest);
    TextPiece p{rest.substr(0, n), false};
    rest.remove_prefix(n);
    return p;
}

std::size_t visible_length(std::string_view text, bool rich) {
    std::size_t count = 0;
    while (!text.empty())
        if (!next_text_piece(text, rich).tag) ++count;
    return count;
}

std::size_t prefix_bytes(std::string_view text, std::size_t n, bool rich) {
    std::string_view rest = text;
    std::size_t count = 0;
    while (!rest.empty()) {
        // The piece is taken from a copy, so the character after the nth stays in rest while tags
        // before it are passed. For "<b>ab</b>", n = 1 gives 4 bytes and n = 2 gives all 9.
        std::string_view probe = rest;
        const TextPiece p = next_text_piece(probe, rich);
        if (!p.tag && count == n) break;
        if (!p.tag) ++count;
        rest = probe;
    }
    return text.size() - rest.size();
}

}  // namespace vt
