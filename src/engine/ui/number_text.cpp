/*
 * Turns numbers into text with the same "{}" format whether a new string is made or an existing
 * one extended, so a value reads alike both ways.
 */
#include "engine/ui/number_text.h"


#include <fmt/format.h>

namespace vt {
namespace {

template <class T>
void append(std::string& out, T value) {
    // The longest int, -2147483648, takes 11 of these bytes; formatting on the stack avoids a
    // temporary string.
    char buffer[64];
    const auto result = fmt::format_to_n(buffer, sizeof buffer, "{}", value);
    out.append(buffer, result.out);
}

}  // namespace

std::string number_text(int value) { return fmt::format("{}", value); }
std::string number_text(float value) { return fmt::format("{}", value); }
void append_number_text(std::string& out, int value) { append(out, value); }
void append_number_text(std::string& out, float value) { append(out, value); }

}  // namespace vt
