#pragma once
// Designer fields holding shared textures, sprites and materials. Scene data names the asset
// ("metal", or null for none); the field gets the one shared instance of that name from the
// current engine's registry (see Assets), made on first request. Written back, the field gives
// the asset's name.
//
// Include this header where a component with such a field (or property) is registered.
#include <memory>
#include <string>
#include <type_traits>

#include "engine/reflect/field_codec.h"
#include "engine/render/assets.h"
#include "engine/render/render_system.h"

namespace vt {
namespace asset_fields {

template <class A>
concept Asset = std::is_same_v<A, Texture> || std::is_same_v<A, Sprite> || std::is_same_v<A, Material>;

inline const std::string& name_of(const Texture& t) { return t.name; }
inline const std::string& name_of(const Sprite& s) { return s.name; }
inline const std::string& name_of(const Material& m) { return m.name(); }

template <Asset A>
std::shared_ptr<A> named(std::string_view name) {
    if constexpr (std::is_same_v<A, Texture>) return assets().texture(name);
    else if constexpr (std::is_same_v<A, Sprite>) return assets().sprite(name);
    else return assets().material(name);
}

template <Asset A>
constexpr const char* kind() {
    if constexpr (std::is_same_v<A, Texture>) return "texture";
    else if constexpr (std::is_same_v<A, Sprite>) return "sprite";
    else return "material";
}

}  // namespace asset_fields

template <asset_fields::Asset A>
struct FieldTraits<std::shared_ptr<A>> {
    static constexpr bool supported = true;
    static constexpr bool has_refs = false;
    static std::string name() { return std::string(asset_fields::kind<A>()) + " name"; }

    static void read(std::shared_ptr<A>& f, const Json& j, const JsonLoc& at, ReadContext& ctx) {
        if (j.is_null()) {
            f.reset();
            return;
        }
        std::string n;
        if (!field_io::read_string(j, at, ctx, n)) return;
        if (n.empty()) {
            ctx.problem(at, std::string("empty ") + asset_fields::kind<A>() + " name (write null for none)");
            return;
        }
        f = asset_fields::named<A>(n);
    }
    static Json write(const std::shared_ptr<A>& f, WriteContext&) {
        return f ? Json(asset_fields::name_of(*f)) : Json(nullptr);
    }
    static void visit(std::shared_ptr<A>&, const RefVisitor&) {}
};

}  // namespace vt
