/*
 * Picks the window's options out of the command line in one pass, working on copies of the options
 * and of the argument list. Both are handed back only after the whole line has been read, so a bad
 * value halfway changes neither. When an option is repeated, the last one counts.
 */
#include "engine/window/window_options.h"

#include <charconv>

namespace vt::window {
namespace {

constexpr int kMinSide = 64;
constexpr int kMaxSide = 16384;

bool parse_side(std::string_view text, int& out) {
    // The number must fill the whole text, so "720px" and an empty side fail, as does one too
    // large for an int.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size() && out >= kMinSide && out <= kMaxSide;
}

bool parse_size(std::string_view text, int& w, int& h) {
    // Splits at the first small x; "1280x720x2" then fails on its second side, "720x2".
    const auto x = text.find('x');
    if (x == std::string_view::npos) return false;
    return parse_side(text.substr(0, x), w) && parse_side(text.substr(x + 1), h);
}

}  // namespace

bool take_options(std::vector<std::string>& args, WindowOptions& out, std::string& error) {
    WindowOptions parsed = out;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--fullscreen") {
            parsed.fullscreen = true;
        } else if (a == "--stats") {
            parsed.stats = true;
        } else if (a == "--window" || a == "--screenshot") {
            if (i + 1 >= args.size()) {
                error = a == "--window" ? "--window needs a size such as 1280x720" : "--screenshot needs a file";
                return false;
            }
            // Stepping `i` on keeps the value out of `rest`.
            const std::string& v = args[++i];
            if (a == "--window") {
                if (!parse_size(v, parsed.width, parsed.height)) {
                    error = "--window needs a size WxH with each side from 64 to 16384, not '" + v + "'";
                    return false;
                }
            } else {
                parsed.screenshot = v;
            }
        } else {
            rest.push_back(a);
        }
    }
    out = parsed;
    args = std::move(rest);
    return true;
}

}  // namespace vt::window
