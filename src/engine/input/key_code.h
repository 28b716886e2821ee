#pragma once
// Key codes: printable keys are their (lower-case) character codes, so escape is 27, space 32,
// 'a' 97; the other keys and the pointer buttons follow from 273 on.
#include <cstdint>

namespace vt {

enum class KeyCode : std::uint16_t {
    none = 0,
    backspace = 8,
    tab = 9,
    enter = 13,
    escape = 27,
    space = 32,
    quote = 39,
    comma = 44,
    minus = 45,
    period = 46,
    slash = 47,
    alpha0 = 48, alpha1, alpha2, alpha3, alpha4, alpha5, alpha6, alpha7, alpha8, alpha9,
    semicolon = 59,
    equals = 61,
    left_bracket = 91,
    backslash = 92,
    right_bracket = 93,
    backquote = 96,
    a = 97, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z,
    del = 127,
    up = 273, down, right, left, insert, home, end, page_up, page_down,
    f1 = 282, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
    right_shift = 303, left_shift, right_control, left_control, right_alt, left_alt,
    mouse0 = 323, mouse1, mouse2, mouse3, mouse4,
};

inline constexpr int kKeyCodeCount = 512;

// The key of a printable character ('A' and 'a' are the same key); none for anything else.
constexpr KeyCode key_for_char(char ch) {
    if (ch >= 'A' && ch <= 'Z') return static_cast<KeyCode>(ch - 'A' + 'a');
    if (ch >= 32 && ch < 127) return static_cast<KeyCode>(ch);
    return KeyCode::none;
}

}  // namespace vt
