/*
 * Keeps a material's colours in a list searched by name from the front.
 */
#include "engine/render/material.h"

namespace vt {

Material::Material(std::string name, std::string shader) : name_(std::move(name)), shader_(std::move(shader)) {
    // The main colour exists from the start, so has_color is true for it before anyone sets it.
    colors_.push_back({std::string(main_color_property), Color(1.f)});
}

bool Material::has_color(std::string_view property) const {
    for (const auto& c : colors_)
        if (c.name == property) return true;
    return false;
}

Color Material::color(std::string_view property) const {
    for (const auto& c : colors_)
        if (c.name == property) return c.value;
    return Color(1.f);
}

void Material::set_color(std::string_view property, const Color& value) {
    for (auto& c : colors_)
        if (c.name == property) {
            c.value = value;
            return;
        }
    // Appending may reallocate, which invalidates references into color_properties().
    colors_.push_back({std::string(property), value});
}

}  // namespace vt
