#pragma once
// Walking a label's text one piece at a time: a markup tag (when rich text is on) or one visible
// character (one UTF-8 sequence). Effects that reveal or scramble a text character by character
// use these so that tags are never cut or counted as letters.
//
// Tags are <b>, <i>, <size=..>, <color=..>, <material=..>, <quad ..> and their closing forms;
// anything else that starts with '<' is an ordinary character.
#include <cstddef>
#include <string_view>

namespace vt {

struct TextPiece {
    std::string_view bytes;
    bool tag = false;
};

// Takes the next piece off the front of `rest` (which must not be empty).
TextPiece next_text_piece(std::string_view& rest, bool rich);
// Visible characters in the text.
std::size_t visible_length(std::string_view text, bool rich);
// Bytes of the text that hold its first n visible characters and every tag before the next
// visible one (the whole text when n reaches its visible length).
std::size_t prefix_bytes(std::string_view text, std::size_t n, bool rich);

}  // namespace vt
