/*
 * Runs one developer command against the persistent store and turns the outcome into an exit code,
 * with results on `out` and complaints on `err`. Arguments are counted and a new value is parsed
 * first, then the store is opened, and the command acts on it last. The escaping pair carries
 * arbitrary bytes through one line of text: dump and get print through `escaped`, while keys and
 * string values from the command line come back through `unescaped`. A change to one of the two
 * needs the matching change in the other.
 */
#include "engine/storage/store_tool.h"

#include <charconv>
#include <cmath>
#include <ostream>
#include <system_error>

#include <fmt/format.h>

namespace vt {
namespace {

constexpr const char* kUsage =
    "usage: vantage store dump | get KEY | set KEY int|float|string VALUE | delete KEY | clear";

// Returns 2, the bad-argument exit code, so a caller can report and leave in one statement.
int bad(std::ostream& err, std::string_view why) {
    err << "store: " << why << " (" << kUsage << ")\n";
    return 2;
}

}  // namespace

std::string format_value(const Store::Value& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) return fmt::format("{}", *i);
    if (const auto* f = std::get_if<float>(&value)) return fmt::format("{}", *f);
    return escaped(std::get<std::string>(value));
}

namespace {

// The length of the well-formed UTF-8 sequence at the start of `s` (shortest form, no
// surrogates, at most U+10FFFF), or 0.
std::size_t utf8_sequence(std::string_view s) {
    // Reads s[0] unchecked below, so `s` must not be empty; `escaped` calls it with at least one
    // byte left.
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    // The bounds test comes first, so a sequence cut off by the end of the text gives 0 instead of
    // reading past it.
    const auto cont = [&](std::size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
    const unsigned char c = b(0);
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2)) return 0;
        // After E0, a second byte below A0 would encode something under U+0800, which has a
        // shorter form; after ED, one above 9F would land in the surrogates D800 to DFFF.
        if ((c == 0xE0 && b(1) < 0xA0) || (c == 0xED && b(1) > 0x9F)) return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        // The same limits for four bytes: F0 needs at least 90 to reach U+10000, and F4 at most 8F
        // to stay within U+10FFFF.
        if ((c == 0xF0 && b(1) < 0x90) || (c == 0xF4 && b(1) > 0x8F)) return 0;
        return 4;
    }
    return 0;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The backslash itself is doubled so that a stored backslash followed by t reads back as
        // those two characters, not as a tab.
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            out += fmt::format("\\x{:02x}", c);
        } else if (c >= 0x80) {
            const std::size_t n = utf8_sequence(text.substr(i));
            // Only the lead byte is escaped here and the scan resumes at the next one, so E2 82 41
            // comes out as \xe2\x82A.
            if (n == 0) {
                out += fmt::format("\\x{:02x}", c);
            } else {
                out.append(text.substr(i, n));
                i += n;
                // `i` is already past the whole sequence, so the shared increment below must be
                // skipped.
                continue;
            }
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    return out;
}

std::optional<std::string> unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Steps onto the character after the backslash; a backslash that ends the text has none
        // and is refused.
        if (++i >= text.size()) return std::nullopt;
        switch (text[i]) {
            case '\\': out += '\\'; break;
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 'x': {
                // Exactly two digits are taken: \x1f0 gives 1 * 16 + 15 = 31, then a plain 0.
                const int hi = i + 1 < text.size() ? hex_digit(text[i + 1]) : -1;
                const int lo = i + 2 < text.size() ? hex_digit(text[i + 2]) : -1;
                if (hi < 0 || lo < 0) return std::nullopt;
                out += static_cast<char>(hi * 16 + lo);
                // Leaves `i` on the second digit; the loop's own increment moves past it.
                i += 2;
                break;
            }
            default: return std::nullopt;
        }
    }
    return out;
}

std::optional<std::int32_t> parse_int(std::string_view text) {
    std::int32_t v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    // `from_chars` stops at the first character it cannot use, so 12x is caught by `ptr != end`,
    // and 2147483648 by `ec`. A leading space or plus sign is refused too.
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return v;
}

std::optional<float> parse_float(std::string_view text) {
    float v = 0.f;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    // `from_chars` accepts inf and nan as floats, hence the separate finiteness test.
    if (ec != std::errc() || ptr != end || text.empty() || !std::isfinite(v)) return std::nullopt;
    return v;
}

int run_store_tool(const std::vector<std::string>& args, const std::filesystem::path& data_dir,
                   std::ostream& out, std::ostream& err) {
    if (args.empty()) return bad(err, "missing sub-command");
    const std::string& cmd = args[0];
    // Counts include the sub-command itself, so set expects 4 and its error message says 3.
    const size_t expected = cmd == "dump" || cmd == "clear"   ? 1
                            : cmd == "get" || cmd == "delete" ? 2
                            : cmd == "set"                    ? 4
                                                              : 0;
    if (expected == 0) return bad(err, "unknown sub-command '" + cmd + "'");
    if (args.size() != expected)
        return bad(err, fmt::format("'{}' takes {} argument(s)", cmd, expected - 1));

    // Check the value before touching the store, so that a typo changes nothing.
    Store::Value value;
    if (cmd == "set") {
        const std::string& type = args[2];
        const std::string& text = args[3];
        if (type == "int") {
            const auto v = parse_int(text);
            if (!v) return bad(err, "'" + text + "' is not a 32-bit integer");
            value = *v;
        } else if (type == "float") {
            const auto v = parse_float(text);
            if (!v) return bad(err, "'" + text + "' is not a finite 32-bit float");
            value = *v;
        } else if (type == "string") {
            const auto v = unescaped(text);
            if (!v) return bad(err, "'" + text + "' has a backslash that is not one of \\\\ \\t \\n \\r \\xHH");
            value = *v;
        } else {
            return bad(err, "unknown type '" + type + "'");
        }
    }

    // A folder that holds no store has no keys to read or delete; only a write makes one.
    std::error_code ec;
    if (cmd != "set" && !std::filesystem::exists(data_dir / Store::kFileName, ec)) {
        if (cmd != "get") return 0;
        err << "store: no key '" << args[1] << "' (there is no store in " << data_dir.string() << ")\n";
        return 1;
    }

    const auto store = Store::open(data_dir);
    // Opening falls back to an empty in-memory store when the file is unusable; a write there
    // would report success and vanish at exit. A read-only store is also in memory but holds the
    // file's values, so it goes on to the next test.
    if (store->in_memory() && !store->read_only()) {
        err << "store: cannot use the store in " << data_dir.string() << "\n";
        return 1;
    }
    if (store->read_only() && cmd != "dump" && cmd != "get") {
        err << "store: the store in " << data_dir.string() << " cannot be written; nothing changed\n";
        return 1;
    }

    if (cmd == "dump") {
        for (const Store::Entry& e : store->entries())
            out << escaped(e.key) << '\t' << type_name(e.type()) << '\t' << format_value(e.value) << '\n';
        return 0;
    }
    if (cmd == "clear") {
        if (store->delete_all()) return 0;
        err << "store: the keys were not deleted\n";
        return 1;
    }
    const std::optional<std::string> unescaped_key = unescaped(args[1]);
    if (!unescaped_key) return bad(err, "'" + args[1] + "' has a backslash that is not one of \\\\ \\t \\n \\r \\xHH");
    const std::string& key = *unescaped_key;
    if (cmd == "get") {
        // The typed getters give a default for a value of another type, and the type is not known
        // here, so the entries are searched instead.
        for (const Store::Entry& e : store->entries()) {
            if (e.key == key) {
                out << format_value(e.value) << '\n';
                return 0;
            }
        }
        err << "store: no key '" << escaped(key) << "'\n";
        return 1;
    }
    bool ok = false;
    // Must be tested before the value's type: for delete, `value` is still its default, the
    // integer 0, and the next branch would write that under the key.
    if (cmd == "delete") {
        ok = store->delete_key(key);
    } else if (const auto* i = std::get_if<std::int32_t>(&value)) {
        ok = store->set_int(key, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        ok = store->set_float(key, *f);
    } else {
        ok = store->set_string(key, std::get<std::string>(value));
    }
    if (!ok) {
        err << "store: the change was not saved\n";
        return 1;
    }
    return 0;
}

}  // namespace vt
