/*
 * Turns a string with optional rich-text tags into placed letters grouped into lines. lay_out()
 * works in two passes: the first consumes tags and gives each letter its colour, size and weight,
 * and the second walks the letters to set their x and cut the lines. Lines are index ranges into
 * the letter list, so both belong to the latest lay_out() call, and width() and height() measure
 * that same result.
 */
#include "engine/window/text_layout.h"

#include <algorithm>

#include "engine/ui/rich_text.h"

namespace vt::window {
namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Takes #rgb, #rrggbb, #rrggbbaa or a lower-case name, in matching quotes or bare. On failure
// `out` keeps its value, which lay_out() relies on.
bool parse_ui_color(std::string_view text, Color& out) {
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        text = text.substr(1, text.size() - 2);
    if (!text.empty() && text[0] == '#') {
        text.remove_prefix(1);
        int v[8];
        // At most eight digits are read, which keeps v in bounds; longer text is turned down by
        // the length check below.
        for (std::size_t i = 0; i < text.size() && i < 8; ++i)
            if ((v[i] = hex_digit(text[i])) < 0) return false;
        if (text.size() == 3) {
            // One digit spans 0..15, so #f80 gives 1, 0.533 and 0.
            out = Color(static_cast<float>(v[0]) / 15.f, static_cast<float>(v[1]) / 15.f, static_cast<float>(v[2]) / 15.f, 1.f);
            return true;
        }
        if (text.size() != 6 && text.size() != 8) return false;
        float c[4] = {0, 0, 0, 1};
        // Pairs make bytes: in #ff800080 the 80s are 128 / 255, about 0.502, for green and alpha.
        // Six digits leave alpha at 1.
        for (std::size_t i = 0; i < text.size() / 2; ++i) c[i] = static_cast<float>(v[2 * i] * 16 + v[2 * i + 1]) / 255.f;
        out = Color(c[0], c[1], c[2], c[3]);
        return true;
    }
    struct Named {
        std::string_view name;
        Color c;
    };
    static const Named names[] = {
        {"red", {1, 0, 0, 1}},        {"green", {0, 0.5f, 0, 1}},     {"lime", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},       {"white", {1, 1, 1, 1}},        {"black", {0, 0, 0, 1}},
        {"yellow", {1, 1, 0, 1}},     {"cyan", {0, 1, 1, 1}},         {"magenta", {1, 0, 1, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.65f, 0, 1}},
        {"purple", {0.5f, 0, 0.5f, 1}}, {"brown", {0.65f, 0.16f, 0.16f, 1}}};
    for (const Named& n : names)
        if (n.name == text) {
            out = n.c;
            return true;
        }
    return false;
}

// Room is set aside once and lay_out() only empties the lists, so ordinary texts are laid out
// again without allocating.
TextLayout::TextLayout(const FontBake& font) : font_(font) {
    letters_.reserve(1024);
    lines_.reserve(64);
    color_stack_.reserve(8);
    size_stack_.reserve(8);
}

float TextLayout::width() const {
    float w = 0.f;
    for (const Line& l : lines_) w = std::max(w, l.width);
    return w;
}

// Spacing applies between lines, not below the last: two lines of 20 at 1.5 make 30 + 20 = 50.
float TextLayout::height(float line_spacing) const {
    float total = 0.f;
    for (std::size_t i = 0; i < lines_.size(); ++i)
        total += i + 1 < lines_.size() ? lines_[i].height * line_spacing : lines_[i].height;
    return total;
}

void TextLayout::lay_out(std::string_view text, float size, const Color& color, bool rich, float wrap_width) {
    letters_.clear();
    lines_.clear();
    // The bottom entry is the caller's own style; closing tags never pop it, so a stray one does
    // no harm and back() always has a value.
    color_stack_.assign(1, color);
    size_stack_.assign(1, size);
    int bold = 0;
    // Glyph metrics are in pixels at the baked size; multiplying by the letter's size and k scales
    // them to the size drawn.
    const float k = 1.f / FontAtlas::kBakeSize;
    std::string_view rest = text;
    while (!rest.empty()) {
        const TextPiece piece = next_text_piece(rest, rich);
        if (piece.tag) {
            std::string_view t = piece.bytes.substr(1, piece.bytes.size() - 2);
            // A count rather than a flag, so that after an inner closing tag the outer bold still
            // holds.
            if (t == "b") ++bold;
            else if (t == "/b") bold = std::max(0, bold - 1);
            else if (t.starts_with("color=")) {
                Color c = color_stack_.back();
                // The text's own alpha fades tagged colours too: 0.5 in the tag and 0.5 in the
                // text give 0.25. An unreadable colour keeps the current one, whose alpha is
                // already multiplied, but is still pushed so that its closing tag has an entry to
                // pop.
                if (parse_ui_color(t.substr(6), c)) c.a *= color.a;
                color_stack_.push_back(c);
            } else if (t == "/color") {
                if (color_stack_.size() > 1) color_stack_.pop_back();
            } else if (t.starts_with("size=")) {
                float s = size_stack_.back();
                std::string_view v = t.substr(5);
                float parsed = 0.f;
                // Reads leading digits only, so 20px gives 20; with none, or zero, the current
                // size is pushed again.
                for (char ch : v) {
                    if (ch < '0' || ch > '9') break;
                    parsed = parsed * 10.f + static_cast<float>(ch - '0');
                }
                if (parsed > 0.f) s = parsed;
                size_stack_.push_back(s);
            } else if (t == "/size") {
                if (size_stack_.size() > 1) size_stack_.pop_back();
            }
            continue;
        }
        std::string_view bytes = piece.bytes;
        const std::uint32_t cp = next_code_point(bytes);
        letters_.push_back({cp, color_stack_.back(), size_stack_.back(), bold > 0, 0.f});
    }
    // Lines: break at newlines, and at the last space before a letter that would pass the width.
    std::size_t line_start = 0, last_space = static_cast<std::size_t>(-1);
    float pen = 0.f;
    // Closes the line [line_start, end) and starts another at `next`; a newline or breaking space
    // between the two belongs to no line. The x of the line's letters must be set already, as the
    // width is read from the last one.
    auto finish = [&](std::size_t end, std::size_t next) {
        Line l{line_start, end, 0.f, 0.f, 0.f};
        // An empty line has no letters to measure, so it takes the caller's size and keeps its
        // height.
        float maxsize = size_stack_.front();
        if (end > line_start) maxsize = 0.f;
        for (std::size_t i = line_start; i < end; ++i) maxsize = std::max(maxsize, letters_[i].size);
        if (end > line_start) {
            const Letter& lastl = letters_[end - 1];
            const bool trailing_space = lastl.cp == ' ';
            // One trailing space is left out of the width, unless it is the line's only letter.
            const Letter& edge = trailing_space && end - 1 > line_start ? letters_[end - 2] : lastl;
            l.width = edge.x + font_.glyph(edge.cp, edge.bold).advance * edge.size * k;
        }
        l.height = font_.line_height * maxsize * k;
        l.ascent = font_.ascent * maxsize * k;
        lines_.push_back(l);
        line_start = next;
        last_space = static_cast<std::size_t>(-1);
        pen = 0.f;
    };
    for (std::size_t i = 0; i < letters_.size(); ++i) {
        Letter& L = letters_[i];
        if (L.cp == '\n') {
            finish(i, i + 1);
            continue;
        }
        const float adv = font_.glyph(L.cp, L.bold).advance * L.size * k;
        // Half a pixel of slack absorbs rounding. Spaces may hang past the edge, and a line's
        // first letter stays even when it is wider than the limit, so no empty line is made for
        // it.
        if (wrap_width > 0.f && pen + adv > wrap_width + 0.5f && i > line_start && L.cp != ' ') {
            // A space that opens the line is no place to break, since that would leave an empty
            // line; the break then falls just before this letter.
            if (last_space != static_cast<std::size_t>(-1) && last_space > line_start) {
                const std::size_t next = last_space + 1;
                finish(last_space, next);
                // Letters after the space were placed on the old line and move to the new one.
                // With advances of 10 and a width of 45, "ab cde" overflows at d: the first line
                // is "ab", c moves from 30 to 0 and d lands at 10.
                for (std::size_t j = next; j < i; ++j) {
                    letters_[j].x = pen;
                    pen += font_.glyph(letters_[j].cp, letters_[j].bold).advance * letters_[j].size * k;
                }
            } else {
                finish(i, i);
            }
        }
        if (L.cp == ' ') last_space = i;
        L.x = pen;
        pen += adv;
    }
    // Runs even with no letters left, so empty text gives one line and a final newline adds an
    // empty one.
    finish(letters_.size(), letters_.size());
}

}  // namespace vt::window
