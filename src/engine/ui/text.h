#pragma once
// A text label on a canvas. With rich_text the string may hold markup tags such as
// <color=#ff0000>...</color> or <b>...</b>, which the front-end draws as styles, not as letters.
#include <cstddef>
#include <string>
#include <string_view>

#include <boost/describe.hpp>

#include "engine/ui/graphic.h"

namespace vt {

enum class TextAlignment {
    upper_left, upper_center, upper_right,
    middle_left, middle_center, middle_right,
    lower_left, lower_center, lower_right,
};
BOOST_DESCRIBE_ENUM(TextAlignment, upper_left, upper_center, upper_right, middle_left, middle_center, middle_right,
                    lower_left, lower_center, lower_right)

class Text : public Graphic {
public:
    Text() { color = Color(0.196f, 0.196f, 0.196f, 1.f); }

    std::string font = "default";
    int font_size = 14;
    TextAlignment alignment = TextAlignment::upper_left;
    bool rich_text = true;
    float line_spacing = 1.f;

    const std::string& text() const { return text_; }
    // Reuses the label's storage: no allocation when it already has room. Shows the whole text.
    void set_text(std::string_view text) {
        text_.assign(text.data(), text.size());
        shown_characters_ = -1;
    }
    // Draws only the first n visible characters (tags do not count), still laid out as the whole
    // text: a word being typed out stands where it will end up. Negative shows everything.
    void set_shown_characters(long n) { shown_characters_ = n; }
    long shown_characters() const { return shown_characters_; }
    // The part of the text that is drawn.
    std::string_view shown_text() const;
    // Makes room for a text of this many bytes (for labels rewritten every frame).
    void reserve(std::size_t bytes) { text_.reserve(bytes); }

    BOOST_DESCRIBE_CLASS(Text, (Graphic), (font, font_size, alignment, rich_text, line_spacing, set_text), (), ())

private:
    std::string text_;
    long shown_characters_ = -1;
};

}  // namespace vt
