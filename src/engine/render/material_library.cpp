/*
 * Copies each named entry into the registry's shared material of that name, overwriting all the
 * values an entry describes.
 */
#include "engine/render/material_library.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"
#include "engine/render/asset_fields.h"
#include "engine/render/render_system.h"

namespace vt {

VT_COMPONENT(MaterialLibrary, "MaterialLibrary");

void MaterialLibrary::apply() const {
    for (const Entry& e : materials) {
        if (e.name.empty()) {
            logf("'{}': a material entry has no name; skipped", game_object().name());
            continue;
        }
        const std::shared_ptr<Material> m = assets().material(e.name);
        m->set_color(e.color);
        // An entry without a texture passes null here, which removes a texture set by an earlier
        // library.
        m->set_main_texture(e.texture);
        m->set_main_texture_scale(e.tiling);
        m->set_main_texture_offset(e.offset);
        m->set_shader(e.shader);
    }
}

}  // namespace vt
