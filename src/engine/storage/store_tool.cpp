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

int bad(std::ostream& err, std::string_view why) {
    err << "store: " << why << " (" << kUsage << ")\n";
    return 2;
}

}  // namespace

std::string format_value(const Store::Value& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) return fmt::format("{}", *i);
    if (const auto* f = std::get_if<float>(&value)) return fmt::format("{}", *f);
    return std::get<std::string>(value);
}

std::optional<std::int32_t> parse_int(std::string_view text) {
    std::int32_t v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return v;
}

std::optional<float> parse_float(std::string_view text) {
    float v = 0.f;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end || text.empty() || !std::isfinite(v)) return std::nullopt;
    return v;
}

int run_store_tool(const std::vector<std::string>& args, const std::filesystem::path& data_dir,
                   std::ostream& out, std::ostream& err) {
    if (args.empty()) return bad(err, "missing sub-command");
    const std::string& cmd = args[0];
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
            value = text;
        } else {
            return bad(err, "unknown type '" + type + "'");
        }
    }

    // Reading a folder that holds no store finds no keys; it does not make one.
    const bool reading = cmd == "dump" || cmd == "get";
    std::error_code ec;
    if (reading && !std::filesystem::is_regular_file(data_dir / Store::kFileName, ec)) {
        if (cmd == "dump") return 0;
        err << "store: no key '" << args[1] << "' (there is no store in " << data_dir.string() << ")\n";
        return 1;
    }

    const auto store = Store::open(data_dir);
    if (store->in_memory()) {
        err << "store: cannot use the store in " << data_dir.string() << "\n";
        return 1;
    }

    if (cmd == "dump") {
        for (const Store::Entry& e : store->entries())
            out << e.key << '\t' << type_name(e.type()) << '\t' << format_value(e.value) << '\n';
        return 0;
    }
    if (cmd == "clear") {
        if (store->delete_all()) return 0;
        err << "store: the keys were not deleted\n";
        return 1;
    }
    const std::string& key = args[1];
    if (cmd == "get") {
        for (const Store::Entry& e : store->entries()) {
            if (e.key == key) {
                out << format_value(e.value) << '\n';
                return 0;
            }
        }
        err << "store: no key '" << key << "'\n";
        return 1;
    }
    bool ok = false;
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
