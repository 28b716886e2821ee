#pragma once
// The letters of a label placed on lines, as the user interface draws them: rich-text tags
// (<color>, <b>, <size>) applied, lines broken at newlines and at the last space before a letter
// that would pass the wrap width. It needs only the font's metrics, so a screen's text can be
// measured without drawing it (the layout tests do).
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/window/font_atlas.h"

namespace vt::window {

class TextLayout {
public:
    struct Letter {
        std::uint32_t cp;
        Color color;
        float size;
        bool bold;
        float x;  // pen position on its line, local units
    };
    struct Line {
        std::size_t first, last;  // letters [first, last)
        float width, height, ascent;
    };

    explicit TextLayout(const FontBake& font);

    // Lays out `text` at `size` (local units per em); wrap_width 0 or less: no wrapping.
    void lay_out(std::string_view text, float size, const Color& color, bool rich, float wrap_width);
    const std::vector<Letter>& letters() const { return letters_; }
    const std::vector<Line>& lines() const { return lines_; }
    // The widest line, and the lines' height with this spacing (the last line at its own height).
    float width() const;
    float height(float line_spacing) const;

private:
    const FontBake& font_;
    std::vector<Letter> letters_;
    std::vector<Line> lines_;
    std::vector<Color> color_stack_;
    std::vector<float> size_stack_;
};

// Reads a rich-text colour: "#rgb", "#rrggbb", "#rrggbbaa" or a name (red, green, blue, white,
// black, yellow, cyan, magenta, grey, orange, purple, brown), quotes allowed.
bool parse_ui_color(std::string_view text, Color& out);

}  // namespace vt::window
