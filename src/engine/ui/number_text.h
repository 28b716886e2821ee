#pragma once
// Numbers as the player reads them: integers in decimal, floats in their shortest form that reads
// back to the same value ("1000", "12.5", "0.1", "-3"); very large or very small floats use an
// exponent ("1e+20"). The append forms write into an existing string (no allocation once the
// string has room), for labels that change every frame.
#include <string>

namespace vt {

std::string number_text(int value);
std::string number_text(float value);
void append_number_text(std::string& out, int value);
void append_number_text(std::string& out, float value);

}  // namespace vt
