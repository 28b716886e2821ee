#include "app/game_runner.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace vt::app {
namespace {

template <class T>
bool parse_number(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

bool parse_game_options(const std::vector<std::string>& args, GameOptions& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--help") {
            out.help = true;
        } else if (a == "--headless") {
            out.headless = true;
        } else if (a == "--frames") {
            const std::string* v = value("a number of frames");
            long long n = 0;
            if (!v) return false;
            if (!parse_number(*v, n) || n < 0) {
                error = "--frames needs a whole number of frames, not '" + *v + "'";
                return false;
            }
            out.frames = n;
        } else if (a == "--dt") {
            const std::string* v = value("a frame time in seconds");
            double dt = 0;
            if (!v) return false;
            if (!parse_number(*v, dt) || !std::isfinite(dt) || dt <= 0 || dt > 1) {
                error = "--dt needs a frame time above 0 and at most 1 second, not '" + *v + "'";
                return false;
            }
            out.dt = dt;
        } else if (a == "--scene") {
            const std::string* v = value("a build index");
            int s = 0;
            if (!v) return false;
            if (!parse_number(*v, s) || s < 0) {
                error = "--scene needs a build index, not '" + *v + "'";
                return false;
            }
            out.scene = s;
        } else if (a == "--seed") {
            const std::string* v = value("a number");
            std::uint32_t s = 0;
            if (!v) return false;
            if (!parse_number(*v, s)) {
                error = "--seed needs a whole number from 0 to 4294967295, not '" + *v + "'";
                return false;
            }
            out.seed = s;
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    return true;
}

}  // namespace vt::app

namespace vt::app {
int run_game(const GameOptions&, const CommonOptions&) { return 0; }
}  // namespace vt::app
