// Force-included in the browser build: what its C++ library (libc++ 13) does not have yet and
// the game uses — std::bit_cast and std::from_chars for floating-point numbers. (The coroutine
// names come from cmake/web/include/coroutine.)
#pragma once
#if defined(__cplusplus) && defined(__EMSCRIPTEN__)
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <type_traits>

namespace std {

template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "bit_cast needs types of one size");
    return __builtin_bit_cast(To, from);
}

namespace vt_compat {
template <class F, F (*parse)(const char*, char**)>
inline from_chars_result from_chars_real(const char* first, const char* last, F& value) {
    // strtof/strtod want a terminated string; numbers are short.
    std::string text(first, last);
    if (text.empty() || text[0] == ' ' || text[0] == '+' || text[0] == '\t' || text[0] == '\n')
        return {first, errc::invalid_argument};
    char* end = nullptr;
    errno = 0;
    const F v = parse(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    value = v;
    return {stop, errc{}};
}
}  // namespace vt_compat

inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return vt_compat::from_chars_real<float, &strtof>(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return vt_compat::from_chars_real<double, &strtod>(first, last, value);
}

}  // namespace std
#endif
