/*
 * Converts field values between JSON and engine types in both directions: numbers, vectors,
 * rotations, layer masks, enums, object and component references, and lists of bound calls. A
 * reader checks the kind of the JSON first, then its range, and reports a mismatch to the context
 * together with its place in the document. References go through a path or prefab name to an
 * object, whose components are filtered by candidates() and narrowed to one by pick(). Event lists
 * build on this: each entry is resolved to a target, then an operation, then an argument checked
 * against that operation. The writers produce the same key layout, adding "index" where a type
 * name alone would be ambiguous.
 */
#include "engine/reflect/field_codec.h"

#include <cxxabi.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <optional>

#include <fmt/format.h>

#include "engine/core/math.h"
#include "engine/reflect/reflection.h"

namespace vt::field_io {
namespace {

std::string in_quotes(std::string_view s) { return "'" + std::string(s) + "'"; }

bool parse_hex_colour(const std::string& s, float* out) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    // Alpha starts at 1, so the six-digit form comes out opaque.
    float rgba[4] = {0, 0, 0, 1};
    // i walks the text two digits at a time from just after '#', while k counts channels; the
    // length check above keeps k at 3 or below.
    for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        char* end = nullptr;
        std::string byte = s.substr(i, 2);
        long v = std::strtol(byte.c_str(), &end, 16);
        // strtol stops at the first character that is no digit, so a pair such as "0g" ends early
        // and is rejected.
        if (end != byte.c_str() + 2) return false;
        rgba[k] = static_cast<float>(v) / 255.0f;
    }
    // Copied only once all pairs have parsed, so a bad colour leaves out as it was.
    for (int i = 0; i < 4; ++i) out[i] = rgba[i];
    return true;
}

// Components of an object that are (a kind of) `named` and that the field accepts.
void candidates(GameObject& o, const TypeInfo* named, bool (*accepts)(Component&), std::vector<Component*>& out) {
    // Keeps the order of components(), which gives "index" its meaning; index_among() counts in
    // the same order when writing. The pointers collected here do not own the components.
    for (const auto& c : o.components()) {
        // A null named or a null accepts switches off that filter. is_a lets a component of a
        // derived type match the name of its base.
        if (named && !c->type_info().is_a(*named)) continue;
        if (accepts && !accepts(*c)) continue;
        out.push_back(c.get());
    }
}

// Picks one of the candidates by "index", or the only one.
Component* pick(const std::vector<Component*>& found, const Json* index, const JsonLoc& at, ReadContext& ctx,
                const std::string& what, const std::string& where) {
    // A given index is checked even when there is only one candidate: 0 picks it, 1 is an error.
    // With no candidates at all, index 0 is already out of range.
    if (index) {
        std::int64_t i = 0;
        JsonLoc here(at, "index");
        // The lower bound of 0 is what makes the casts to size_t below valid; the real upper limit
        // is the number of candidates, checked next.
        if (!read_integer(*index, here, ctx, 0, 1u << 20, "index", i)) return nullptr;
        if (static_cast<std::size_t>(i) >= found.size()) {
            ctx.problem(here, fmt::format("{} has {} {}; index {} is out of range", where, found.size(), what, i));
            return nullptr;
        }
        return found[static_cast<std::size_t>(i)];
    }
    if (found.empty()) {
        ctx.problem(at, fmt::format("{} has no {}", where, what));
        return nullptr;
    }
    // Several matches are an error, not a silent choice of the first, so the result does not
    // depend on component order unless the document asks for it by index.
    if (found.size() > 1) {
        ctx.problem(at, fmt::format("ambiguous: {} has {} {}; give \"index\"", where, found.size(), what));
        return nullptr;
    }
    return found.front();
}

// Reports each unknown key at its own location instead of stopping at the first, so a misspelt
// optional key is not silently ignored. It does not check that required keys are present; callers
// do that. j must be an object.
bool check_keys(const Json& j, const JsonLoc& at, ReadContext& ctx, std::initializer_list<std::string_view> keys) {
    bool ok = true;
    for (const auto& [k, v] : j.items()) {
        bool known = false;
        for (auto key : keys) known = known || k == key;
        if (!known) {
            std::string list;
            for (auto key : keys) list += (list.empty() ? "" : ", ") + std::string(key);
            ctx.problem(JsonLoc(at, k), fmt::format("unknown key '{}' (expected {})", k, list));
            ok = false;
        }
    }
    return ok;
}

// Returns null both for a value that is not a string and for an unregistered name. The problem has
// been reported by then, so callers just give up.
const TypeInfo* named_type(const Json& j, const JsonLoc& at, ReadContext& ctx) {
    std::string name;
    if (!read_string(j, at, ctx, name)) return nullptr;
    const TypeInfo* t = TypeRegistry::instance().find(name);
    if (!t) ctx.problem(at, "unknown component type " + in_quotes(name));
    return t;
}

// The object named by "path" / "ref" or "prefab" of a reference object.
bool object_of(const Json& j, const char* path_key, const JsonLoc& at, ReadContext& ctx, GameObject*& out,
               std::string& where) {
    const bool has_path = j.contains(path_key), has_prefab = j.contains("prefab");
    // Equal flags mean that both keys are present or neither is; exactly one must be given. This
    // check also guarantees that the key looked up below exists, which operator[] on a const Json
    // requires.
    if (has_path == has_prefab) {
        ctx.problem(at, fmt::format("give either \"{}\" or \"prefab\"", path_key));
        return false;
    }
    std::string name;
    // path_key is "path" in field references and "ref" in call arguments, so the location and the
    // message name the key the document really uses.
    JsonLoc here(at, has_path ? path_key : "prefab");
    if (!read_string(j[has_path ? path_key : "prefab"], here, ctx, name)) return false;
    out = has_path ? ctx.find_path(here, name) : ctx.prefab_template(here, name);
    where = has_path ? in_quotes(name) : "prefab " + in_quotes(name);
    return out != nullptr;
}

// Tells whether an argument of kind given may go to a parameter of kind param. It works one way
// only: a whole number such as 3 fits a number parameter, but 3.5 does not fit an integer one.
bool compatible(ArgKind given, ArgKind param) {
    if (given == param) return true;
    if (given == ArgKind::integer && param == ArgKind::number) return true;
    if (given == ArgKind::component && param == ArgKind::object) return true;  // its object is passed
    return false;
}

}  // namespace

// The result is worded to follow "got " in messages, hence the articles.
std::string kind_of(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a bool";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "a whole number";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "something else";
    }
}

// Prefers the registered name, which is also the one that "type" accepts in a document. For an
// unregistered type it falls back to the demangled C++ name, or to the raw type name if demangling
// fails.
std::string display_name(std::type_index type) {
    if (const TypeInfo* t = TypeRegistry::instance().find(type)) return t->name;
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // Copies the text before the buffer is freed. __cxa_demangle allocates with malloc, so the
    // buffer must go to free, which also accepts null.
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // Drops the namespace, so "a::B" becomes "B". Names with '<' are left whole, because the last
    // "::" may lie inside the template arguments: "a::B<c::D>" would be cut to "D>".
    if (auto pos = name.rfind("::"); pos != std::string::npos && name.find('<') == std::string::npos)
        name = name.substr(pos + 2);
    return name;
}

// There is no conversion: 0, 1 and "true" are all rejected. out changes only on success.
bool read_bool(const Json& j, const JsonLoc& at, ReadContext& ctx, bool& out) {
    if (!j.is_boolean()) {
        ctx.problem(at, "expected true or false, got " + kind_of(j));
        return false;
    }
    out = j.get<bool>();
    return true;
}

// Accepts a whole number in lo..hi; type only words the messages. lo is signed and hi unsigned, so
// the bounds can span both 64-bit ranges. The callers here pass a lo of zero or less, and the
// unsigned branch relies on that, as it compares with hi alone.
bool read_integer(const Json& j, const JsonLoc& at, ReadContext& ctx, std::int64_t lo, std::uint64_t hi,
                  const char* type, std::int64_t& out) {
    // True for both the signed and the unsigned JSON integer kinds. A value written as 2.0 is
    // stored as a float and is rejected.
    if (!j.is_number_integer()) {
        ctx.problem(at, fmt::format("expected a whole number ({}), got {}", type, kind_of(j)));
        return false;
    }
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > hi) {
            ctx.problem(at, fmt::format("{} is out of range for {} ({}..{})", u, type, lo, hi));
            return false;
        }
        // A value above the int64 maximum keeps its bits and turns negative in out; a caller that
        // passes such a large hi has to cast it back to unsigned.
        out = static_cast<std::int64_t>(u);
        return true;
    }
    auto v = j.get<std::int64_t>();
    // The v > 0 test must come before the cast: a negative v converted to uint64 would become huge
    // and wrongly exceed hi.
    if (v < lo || (v > 0 && static_cast<std::uint64_t>(v) > hi)) {
        ctx.problem(at, fmt::format("{} is out of range for {} ({}..{})", v, type, lo, hi));
        return false;
    }
    out = v;
    return true;
}

// Reads any JSON number, whole or not. With single set, the value must also fit a float, so that
// callers can narrow it.
bool read_real(const Json& j, const JsonLoc& at, ReadContext& ctx, bool single, double& out) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        // JSON has no literal for infinity, so it is spelled as a string, matching write_real().
        // It returns before the float range check, which would otherwise refuse it.
        if (s == "inf" || s == "-inf") {
            out = s == "inf" ? HUGE_VAL : -HUGE_VAL;
            return true;
        }
    }
    if (!j.is_number()) {
        ctx.problem(at, "expected a number, got " + kind_of(j));
        return false;
    }
    double v = j.get<double>();
    // For example, 1e39 is fine as a double but lies beyond FLT_MAX (about 3.4e38), so it is
    // reported.
    if (single && std::fabs(v) > FLT_MAX) {
        ctx.problem(at, fmt::format("{} is out of range for float", v));
        return false;
    }
    out = v;
    return true;
}

bool read_string(const Json& j, const JsonLoc& at, ReadContext& ctx, std::string& out) {
    if (!j.is_string()) {
        ctx.problem(at, "expected a string, got " + kind_of(j));
        return false;
    }
    out = j.get<std::string>();
    return true;
}

// Reads a list of exactly n numbers, with n at most 4, the size of tmp. If colour is set, a hex
// string is accepted too, and then out needs room for four floats whatever n is.
bool read_floats(const Json& j, const JsonLoc& at, ReadContext& ctx, float* out, int n, bool colour) {
    if (colour && j.is_string()) {
        if (parse_hex_colour(j.get<std::string>(), out)) return true;
        ctx.problem(at, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + in_quotes(j.get<std::string>()));
        return false;
    }
    if (!j.is_array() || j.size() != static_cast<std::size_t>(n)) {
        ctx.problem(at, fmt::format("expected a list of {} numbers, got {}", n,
                                    j.is_array() ? fmt::format("a list of {}", j.size()) : kind_of(j)));
        return false;
    }
    // Values gather in tmp so that out is either filled completely or left alone. The loop goes on
    // after a bad element so that all of them are reported in one pass.
    float tmp[4] = {};
    bool ok = true;
    for (int i = 0; i < n; ++i) {
        double v = 0;
        if (read_real(j[static_cast<std::size_t>(i)], JsonLoc(at, static_cast<std::size_t>(i)), ctx, true, v))
            tmp[i] = static_cast<float>(v);
        else
            ok = false;
    }
    if (ok)
        for (int i = 0; i < n; ++i) out[i] = tmp[i];
    return ok;
}

// Takes either four components, w first, or an object with Euler angles. The four-component form
// is normalised, so [2, 0, 0, 0] has length 2 and is stored as [1, 0, 0, 0].
bool read_quat(const Json& j, const JsonLoc& at, ReadContext& ctx, glm::quat& out) {
    if (j.is_object()) {
        if (!check_keys(j, at, ctx, {"euler"}) || !j.contains("euler")) {
            // check_keys() has already reported unknown keys; this adds the missing "euler", which
            // an empty object would otherwise fail without a message.
            if (!j.contains("euler")) ctx.problem(at, "expected {\"euler\": [pitch, yaw, roll]}");
            return false;
        }
        glm::vec3 deg{};
        if (!read_floats(j["euler"], JsonLoc(at, "euler"), ctx, &deg[0], 3, false)) return false;
        out = vt::euler(deg);
        return true;
    }
    float wxyz[4];
    if (!j.is_array()) {
        ctx.problem(at, "expected a quaternion [w, x, y, z] or {\"euler\": [pitch, yaw, roll]}, got " + kind_of(j));
        return false;
    }
    if (!read_floats(j, at, ctx, wxyz, 4, false)) return false;
    glm::quat q(wxyz[0], wxyz[1], wxyz[2], wxyz[3]);
    float len = glm::length(q);
    // Written as a negated comparison so that a NaN length fails too. An infinite length is
    // possible because read_real() accepts "inf" as an element.
    if (!(len > 1e-6f) || !std::isfinite(len)) {
        ctx.problem(at, "a rotation cannot have zero length");
        return false;
    }
    // A quaternion that is already unit length within 1e-6 is kept bit for bit, so dividing does
    // not make its components drift on repeated loading and saving.
    out = std::fabs(len - 1.0f) < 1e-6f ? q : q / len;
    return true;
}

// Accepts the mask itself or a list of layer numbers: [0, 3] gives 1 | 8 = 9. Repeated layers have
// no further effect, and an empty list gives an empty mask.
bool read_layer_mask(const Json& j, const JsonLoc& at, ReadContext& ctx, LayerMask& out) {
    if (j.is_number_integer()) {
        std::int64_t v = 0;
        if (!read_integer(j, at, ctx, 0, 0xFFFFFFFFu, "layer mask", v)) return false;
        out.bits = static_cast<std::uint32_t>(v);
        return true;
    }
    if (!j.is_array()) {
        ctx.problem(at, "expected a list of layers (0..31) or a 32-bit mask, got " + kind_of(j));
        return false;
    }
    std::uint32_t bits = 0;
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) {
        std::int64_t layer = 0;
        // The 0..31 limit also keeps the shift below the 32 bits of the mask; a larger shift would
        // be undefined behaviour.
        if (read_integer(j[i], JsonLoc(at, i), ctx, 0, 31, "layer", layer))
            bits |= 1u << layer;
        else
            ok = false;
    }
    // One bad layer rejects the whole list, so a partly built mask is never stored.
    if (ok) out.bits = bits;
    return ok;
}

// Accepts a value by name or by number, but a number must equal one of the listed values, so
// arbitrary combinations are refused. If two names share a value, either one reads to the same
// result.
bool read_enum_name(const Json& j, const JsonLoc& at, ReadContext& ctx, const char* type,
                    const std::vector<std::pair<std::string_view, std::int64_t>>& names, std::int64_t& out) {
    std::string all;
    for (const auto& [n, v] : names) all += (all.empty() ? "" : ", ") + std::string(n);
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        for (const auto& [n, v] : names)
            if (n == s) {
                out = v;
                return true;
            }
        ctx.problem(at, fmt::format("{} has no value '{}' (one of {})", type, s, all));
        return false;
    }
    if (j.is_number_integer()) {
        // A large unsigned number is cast to int64 with its bits kept, so it can only match a
        // listed value that is held in the same signed form.
        std::int64_t v = j.is_number_unsigned() ? static_cast<std::int64_t>(j.get<std::uint64_t>()) : j.get<std::int64_t>();
        for (const auto& [n, value] : names)
            if (value == v) {
                out = v;
                return true;
            }
        ctx.problem(at, fmt::format("{} has no value {} (one of {})", type, v, all));
        return false;
    }
    ctx.problem(at, fmt::format("expected a value of {} (one of {}), got {}", type, all, kind_of(j)));
    return false;
}

// null is a successful read that means no reference. The return value, not out, therefore tells
// failure from an intended null.
bool read_object_ref(const Json& j, const JsonLoc& at, ReadContext& ctx, GameObject*& out) {
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    if (j.is_string()) {
        const auto& path = j.get_ref<const std::string&>();
        // An empty path is refused here, before any lookup, so that "no reference" has a single
        // spelling.
        if (path.empty()) {
            ctx.problem(at, "empty path (write null for no reference)");
            return false;
        }
        out = ctx.find_path(at, path);
        return out != nullptr;
    }
    if (j.is_object()) {
        if (!check_keys(j, at, ctx, {"path", "prefab"})) return false;
        std::string where;
        return object_of(j, "path", at, ctx, out, where);
    }
    ctx.problem(at, "expected a path, {\"prefab\": name} or null, got " + kind_of(j));
    return false;
}

// Resolves an object, then the one component of it that the field can hold. The accepts callback
// does the filtering; wanted only supplies a name for messages. "type" narrows the candidates
// further, and "index" chooses among those left.
bool read_component_ref(const Json& j, const JsonLoc& at, ReadContext& ctx, std::type_index wanted,
                        bool (*accepts)(Component&), Component*& out) {
    // Unlike the scalar readers, this one clears out at once, so a failed read leaves null and not
    // the former component.
    out = nullptr;
    if (j.is_null()) return true;
    const std::string wanted_name = display_name(wanted);
    GameObject* o = nullptr;
    std::string where;
    const TypeInfo* named = nullptr;
    const Json* index = nullptr;
    if (j.is_string()) {
        const auto& path = j.get_ref<const std::string&>();
        if (path.empty()) {
            ctx.problem(at, "empty path (write null for no reference)");
            return false;
        }
        o = ctx.find_path(at, path);
        where = in_quotes(path);
    } else if (j.is_object()) {
        if (!check_keys(j, at, ctx, {"path", "prefab", "type", "index"})) return false;
        if (!object_of(j, "path", at, ctx, o, where)) return false;
        // Assigns and tests in one step: a "type" that does not resolve ends the read instead of
        // being treated as no filter.
        if (j.contains("type") && !(named = named_type(j["type"], JsonLoc(at, "type"), ctx))) return false;
        if (j.contains("index")) index = &j["index"];
    } else {
        ctx.problem(at, "expected a path, {\"path\": ..., \"type\": ...} or null, got " + kind_of(j));
        return false;
    }
    // Catches a failed path lookup from the string form; object_of() has already tested the other
    // form.
    if (!o) return false;
    std::vector<Component*> found;
    candidates(*o, named, accepts, found);
    // Mentions both types when "type" names something other than the field's own type, since a
    // candidate had to satisfy both.
    std::string what = named && named->name != wanted_name ? named->name + " that is a " + wanted_name : wanted_name;
    out = pick(found, index, at, ctx, what, where);
    return out != nullptr;
}

// ----- event lists -----------------------------------------------------------------------------------

namespace {

// The argument of one call: its kind, and the value or the reference.
bool read_argument(const Json& j, const JsonLoc& at, ReadContext& ctx, BoundCall& call, ArgKind& kind) {
    // The JSON kind alone decides the argument kind, since the operation's signature is not known
    // here. read_call() compares the resulting kind with the parameter afterwards.
    switch (j.type()) {
        case Json::value_t::boolean:
            call.arg = BoundCall::Arg::fixed;
            call.fixed = j.get<bool>();
            kind = ArgKind::boolean;
            return true;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: {
            std::int64_t v = 0;
            // The limits keep the cast below exact: 3000000000 is reported, not wrapped to a
            // negative number.
            if (!read_integer(j, at, ctx, INT32_MIN, INT32_MAX, "int32", v)) return false;
            call.arg = BoundCall::Arg::fixed;
            call.fixed = static_cast<std::int32_t>(v);
            kind = ArgKind::integer;
            return true;
        }
        case Json::value_t::number_float: {
            double v = 0;
            if (!read_real(j, at, ctx, true, v)) return false;
            call.arg = BoundCall::Arg::fixed;
            call.fixed = static_cast<float>(v);
            kind = ArgKind::number;
            return true;
        }
        case Json::value_t::string:
            call.arg = BoundCall::Arg::fixed;
            call.fixed = j.get<std::string>();
            kind = ArgKind::text;
            return true;
        case Json::value_t::array: {
            glm::vec3 v{};
            if (!read_floats(j, at, ctx, &v[0], 3, false)) return false;
            call.arg = BoundCall::Arg::fixed;
            call.fixed = v;
            kind = ArgKind::vector3;
            return true;
        }
        case Json::value_t::object: {
            if (!check_keys(j, at, ctx, {"ref", "prefab", "type", "index"})) return false;
            GameObject* o = nullptr;
            std::string where;
            if (!object_of(j, "ref", at, ctx, o, where)) return false;
            // Without "type" the object itself is the argument. With it, the argument is one of
            // the object's components.
            if (!j.contains("type")) {
                if (j.contains("index")) {
                    ctx.problem(JsonLoc(at, "index"), "\"index\" picks one of several components: give \"type\" too");
                    return false;
                }
                call.arg = BoundCall::Arg::object;
                call.arg_object = o;
                kind = ArgKind::object;
                return true;
            }
            const TypeInfo* named = named_type(j["type"], JsonLoc(at, "type"), ctx);
            if (!named) return false;
            std::vector<Component*> found;
            // No accepts filter is passed here; read_call() applies the one from the signature
            // once the component is chosen.
            candidates(*o, named, nullptr, found);
            Component* c = pick(found, j.contains("index") ? &j["index"] : nullptr, at, ctx, named->name, where);
            if (!c) return false;
            call.arg = BoundCall::Arg::component;
            call.arg_component = c;
            kind = ArgKind::component;
            return true;
        }
        default:
            ctx.problem(at, "expected an argument (bool, number, string, [x, y, z] or {\"ref\": path}), got " + kind_of(j));
            return false;
    }
}

// Fills call from one entry and returns false after the first stage that fails. The order matters:
// the target fixes the operation, and the operation's arity and parameter kind are needed to check
// the argument. call may be half filled on failure, so the caller must discard it.
bool read_call(const Json& j, const JsonLoc& at, ReadContext& ctx, bool one_argument, bool passable,
               ArgKind list_kind, BoundCall& call) {
    if (!j.is_object()) {
        ctx.problem(at, "expected a call {\"target\": path, \"call\": operation, ...}, got " + kind_of(j));
        return false;
    }
    if (!check_keys(j, at, ctx, {"target", "type", "index", "call", "arg", "dynamic"})) return false;
    // Checked before any access, because operator[] on a const Json needs the key to exist.
    for (const char* key : {"target", "call"})
        if (!j.contains(key)) {
            ctx.problem(at, fmt::format("a call needs \"{}\"", key));
            return false;
        }
    std::string path, op;
    JsonLoc target_at(at, "target"), call_at(at, "call");
    if (!read_string(j["target"], target_at, ctx, path) || !read_string(j["call"], call_at, ctx, op)) return false;
    GameObject* o = ctx.find_path(target_at, path);
    if (!o) return false;

    // The target and its operation.
    int arity = 1;
    std::optional<ArgKind> param;
    const OpSignature* sig = nullptr;
    std::string op_owner;
    if (j.contains("type")) {
        const TypeInfo* named = named_type(j["type"], JsonLoc(at, "type"), ctx);
        if (!named) return false;
        std::vector<Component*> found;
        candidates(*o, named, nullptr, found);
        Component* c = pick(found, j.contains("index") ? &j["index"] : nullptr, target_at, ctx, named->name, in_quotes(path));
        if (!c) return false;
        // Looks in the component's actual type, not the type named in the document, so a component
        // picked through its base type can still offer operations of its own.
        call.op = c->type_info().find_operation(op);
        if (!call.op) {
            ctx.problem(call_at, fmt::format("{} has no operation '{}'", c->type_info().name, op));
            return false;
        }
        call.component_target = c;
        op_owner = c->type_info().name;
    } else if (j.contains("index")) {
        ctx.problem(JsonLoc(at, "index"), "\"index\" picks one of several components: give \"type\" too");
        return false;
    } else if (const ObjectOperation* oo = find_object_operation(op)) {
        // Without "type", an object operation is tried before the components. A component
        // operation of the same name can therefore only be reached by giving "type".
        call.object_op = oo;
        call.object_target = o;
        param = oo->param;
        op_owner = "an object";
    } else {
        std::vector<Component*> found;
        // Collects the components that offer the operation. Exactly one must remain, since two
        // components with the same operation name could do different things.
        for (const auto& c : o->components())
            if (c->type_info().find_operation(op)) found.push_back(c.get());
        if (found.empty()) {
            ctx.problem(call_at, fmt::format("no component of '{}' has an operation '{}'", path, op));
            return false;
        }
        if (found.size() > 1) {
            ctx.problem(call_at, fmt::format("ambiguous: '{}' is an operation of both {} and {} on '{}'; give \"type\"", op,
                                             found[0]->type_info().name, found[1]->type_info().name, path));
            return false;
        }
        call.component_target = found.front();
        call.op = found.front()->type_info().find_operation(op);
        op_owner = found.front()->type_info().name;
    }
    if (call.op) {
        arity = call.op->arity;
        sig = Reflection::instance().signature(call.component_target->type_info(), op);
        // With no signature, param stays empty and the kind checks below are skipped; only the
        // arity still limits the call.
        if (sig) param = sig->param;
    }

    // Its argument.
    const bool has_arg = j.contains("arg");
    bool dynamic = false;
    if (j.contains("dynamic") && !read_bool(j["dynamic"], JsonLoc(at, "dynamic"), ctx, dynamic)) return false;
    // Only a true "dynamic" conflicts with "arg"; an explicit false beside an argument is
    // accepted.
    if (dynamic && has_arg) {
        ctx.problem(JsonLoc(at, "dynamic"), "a call passes either \"arg\" or the list's argument, not both");
        return false;
    }
    if ((dynamic || has_arg) && arity == 0) {
        ctx.problem(JsonLoc(at, dynamic ? "dynamic" : "arg"), fmt::format("{}.{} takes no argument", op_owner, op));
        return false;
    }
    // The argument comes from the event when it fires, so only its kind can be checked now. The
    // list must have one argument, that argument must be passable, and its kind must fit the
    // parameter: an integer list may feed a number parameter.
    if (dynamic) {
        JsonLoc here(at, "dynamic");
        if (!one_argument) {
            ctx.problem(here, "this event list has no argument to pass on");
            return false;
        }
        if (!passable) {
            ctx.problem(here, "the argument of this event list cannot be passed to a bound call");
            return false;
        }
        if (param && !compatible(list_kind, *param)) {
            ctx.problem(here, fmt::format("{}.{} takes {}, the list passes {}", op_owner, op, arg_kind_name(*param),
                                          arg_kind_name(list_kind)));
            return false;
        }
        call.arg = BoundCall::Arg::dynamic;
    } else if (has_arg) {
        JsonLoc here(at, "arg");
        ArgKind given = ArgKind::none;
        if (!read_argument(j["arg"], here, ctx, call, given)) return false;
        if (param && !compatible(given, *param)) {
            ctx.problem(here, fmt::format("{}.{} takes {}, got {}", op_owner, op, arg_kind_name(*param), arg_kind_name(given)));
            return false;
        }
        // A matching kind only says that the argument is some component; accepts, where present,
        // decides whether this particular one suits the parameter.
        if (sig && sig->accepts && given == ArgKind::component && !sig->accepts(*call.arg_component.get())) {
            ctx.problem(here, fmt::format("{}.{} cannot take a {}", op_owner, op, call.arg_component->type_info().name));
            return false;
        }
    }
    return true;
}

}  // namespace

void read_event(EventListBase& list, const Json& j, const JsonLoc& at, ReadContext& ctx, bool one_argument,
                bool passable, ArgKind list_kind) {
    if (!j.is_array()) {
        ctx.problem(at, "expected a list of calls, got " + kind_of(j));
        return;
    }
    // The former calls go only once the JSON is known to be a list, so a value of the wrong kind
    // leaves them in place. An empty list clears them.
    list.clear();
    for (std::size_t i = 0; i < j.size(); ++i) {
        BoundCall call;
        // A bad entry is left out while the others are still added. Each entry gets a fresh
        // BoundCall, so nothing carries over from a failed one.
        if (read_call(j[i], JsonLoc(at, i), ctx, one_argument, passable, list_kind, call)) list.add_bound(std::move(call));
    }
}

// The JSON kind picks the stored type: 3 becomes an int32, 3.0 a float and a list of three numbers
// a vector. Out-of-range or unsupported input is reported and leaves out unchanged.
void read_value(const Json& j, const JsonLoc& at, ReadContext& ctx, Value& out) {
    switch (j.type()) {
        case Json::value_t::null: out = std::monostate{}; return;
        case Json::value_t::boolean: out = j.get<bool>(); return;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: {
            std::int64_t v = 0;
            if (read_integer(j, at, ctx, INT32_MIN, INT32_MAX, "int32", v)) out = static_cast<std::int32_t>(v);
            return;
        }
        case Json::value_t::number_float: {
            double v = 0;
            if (read_real(j, at, ctx, true, v)) out = static_cast<float>(v);
            return;
        }
        case Json::value_t::string: out = j.get<std::string>(); return;
        case Json::value_t::array: {
            glm::vec3 v{};
            if (read_floats(j, at, ctx, &v[0], 3, false)) out = v;
            return;
        }
        default:
            ctx.problem(at, "expected true or false, a number, a string, [x, y, z] or null, got " + kind_of(j));
            return;
    }
}

// ----- writing --------------------------------------------------------------------------------------------

Json write_real(double v, bool single) {
    // Uses the spelling that read_real() recognises.
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    if (std::isnan(v)) return nullptr;
    // The shortest text that reads back as the same value ("0.1", not 0.10000000149011612).
    std::string text = single ? fmt::format("{}", static_cast<float>(v)) : fmt::format("{}", v);
    // Returns a double and not the text, so 2.0f, formatted as "2", is still a floating JSON
    // number and is not read back as an integer.
    return std::strtod(text.c_str(), nullptr);
}

Json write_floats(const float* v, int n) {
    Json out = Json::array();
    for (int i = 0; i < n; ++i) out.push_back(write_real(v[i], true));
    return out;
}

Json write_object_ref(const GameObject* o, WriteContext& ctx) {
    if (!o) return nullptr;
    return ctx.object_name(*o);
}

namespace {

// The "index" that picks c among the components of its object that are its type, when needed.
std::optional<std::size_t> index_among(const Component& c) {
    std::size_t n = 0, mine = 0;
    for (const auto& other : c.game_object().components())
        if (other->type_info().is_a(c.type_info())) {
            if (other.get() == &c) mine = n;
            ++n;
        }
    if (n <= 1) return std::nullopt;
    return mine;
}

}  // namespace

Json write_component_ref(Component* c, WriteContext& ctx) {
    if (!c) return nullptr;
    Json name = ctx.object_name(c->game_object());
    // With no name for the object there is nothing to refer to, so the reference is written as
    // null.
    if (name.is_null()) return nullptr;
    // A plain name is wrapped as {"path": name}; a name that is already an object is used as it is
    // and gains "type" and "index" beside its own keys.
    Json out = name.is_string() ? Json{{"path", name}} : name;
    out["type"] = c->type_info().name;
    if (auto i = index_among(*c)) out["index"] = *i;
    return out;
}

Json write_event(const EventListBase& list, WriteContext& ctx) {
    std::vector<const BoundCall*> calls;
    list.bound_calls(calls);
    Json out = Json::array();
    for (const BoundCall* call : calls) {
        Json entry = Json::object();
        if (Component* c = call->component_target.get()) {
            entry["target"] = ctx.object_name(c->game_object());
            // Writing the type each time spares read_call() its search by operation name, which
            // could be ambiguous or find an object operation first.
            entry["type"] = c->type_info().name;
            if (auto i = index_among(*c)) entry["index"] = *i;
        } else if (GameObject* o = call->object_target.get()) {
            entry["target"] = ctx.object_name(*o);
        } else {
            continue;  // its target is gone
        }
        // read_call() takes "target" only as a string path, so a call whose target has no such
        // name is left out.
        if (!entry["target"].is_string()) continue;
        entry["call"] = std::string(call->name());
        switch (call->arg) {
            case BoundCall::Arg::none: break;
            case BoundCall::Arg::dynamic: entry["dynamic"] = true; break;
            case BoundCall::Arg::fixed:
                std::visit(
                    [&](const auto& v) {
                        using V = std::decay_t<decltype(v)>;
                        // Exact type tests keep bool and int32 apart. A held type with no branch
                        // here adds no "arg".
                        if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, std::int32_t> || std::is_same_v<V, std::string>)
                            entry["arg"] = v;
                        else if constexpr (std::is_same_v<V, float>)
                            entry["arg"] = write_real(v, true);
                        else if constexpr (std::is_same_v<V, glm::vec3>)
                            entry["arg"] = write_floats(&v[0], 3);
                    },
                    call->fixed);
                break;
            case BoundCall::Arg::object:
                // If the object is gone, the call is still written, without "arg".
                if (GameObject* o = call->arg_object.get()) {
                    Json n = ctx.object_name(*o);
                    entry["arg"] = n.is_string() ? Json{{"ref", n}} : n;
                }
                break;
            case BoundCall::Arg::component:
                if (Component* c = call->arg_component.get()) {
                    Json r = write_component_ref(c, ctx);
                    // Call arguments use "ref" where field references use "path", so the key is
                    // renamed. The prefab form has no "path" and stays as it is.
                    if (r.contains("path")) {
                        r["ref"] = r["path"];
                        r.erase("path");
                    }
                    entry["arg"] = r;
                }
                break;
        }
        out.push_back(std::move(entry));
    }
    return out;
}

// The counterpart of read_value(): each type that it can produce has a branch here.
Json write_value(const Value& v, WriteContext& ctx) {
    return std::visit(
        [&](const auto& x) -> Json {
            using V = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                return nullptr;
            } else if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, std::int32_t> ||
                                 std::is_same_v<V, std::string>) {
                return x;
            } else if constexpr (std::is_same_v<V, float>) {
                return write_real(x, true);
            } else if constexpr (std::is_same_v<V, glm::vec3>) {
                return write_floats(&x[0], 3);
            } else {
                // References have no form in read_value(), so they are reported and replaced by
                // null.
                ctx.problem("a value holding an object or a component cannot be written; it is left out");
                return nullptr;
            }
        },
        v);
}

}  // namespace vt::field_io
