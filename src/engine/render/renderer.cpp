/*
 * Keeps two parallel lists with one entry per slot: the material, and whether it is this
 * renderer's own. The setters change both together, so the sizes stay equal. material() and
 * materials() go through make_own(), which swaps a shared material for a copy.
 */
#include "engine/render/renderer.h"

#include "engine/reflect/component_registration.h"
#include "engine/render/asset_fields.h"
#include "engine/render/render_system.h"

namespace vt {

VT_COMPONENT(Renderer, "Renderer");
VT_PROPERTIES(Renderer, (materials, shared_materials, set_shared_materials));

std::shared_ptr<Material> Renderer::shared_material() const { return materials_.empty() ? nullptr : materials_[0]; }

void Renderer::set_shared_material(std::shared_ptr<Material> m) {
    if (materials_.empty()) {
        materials_.push_back(std::move(m));
        own_.push_back(false);
    } else {
        materials_[0] = std::move(m);
        own_[0] = false;
    }
}

void Renderer::set_material(std::shared_ptr<Material> m) {
    set_shared_material(std::move(m));
    // Must come after the call above, which creates slot 0 if the list was empty and marks it
    // shared.
    own_[0] = true;
}

void Renderer::set_shared_materials(std::vector<std::shared_ptr<Material>> list) {
    materials_ = std::move(list);
    own_.assign(materials_.size(), false);
}

void Renderer::make_own(std::size_t slot) {
    // Owned and empty slots are left alone, so repeated calls keep the same copy. A shared "Red"
    // becomes an owned "Red (Instance)".
    if (own_[slot] || !materials_[slot]) return;
    auto copy = std::make_shared<Material>(*materials_[slot]);
    copy->set_name(materials_[slot]->name() + " (Instance)");
    materials_[slot] = std::move(copy);
    own_[slot] = true;
}

Material* Renderer::material() {
    if (materials_.empty()) return nullptr;
    make_own(0);
    return materials_[0].get();
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    for (std::size_t i = 0; i < materials_.size(); ++i) make_own(i);
    return materials_;
}

void Renderer::on_enable() { render_system().renderers_.add(*this, render_slot_); }

void Renderer::on_disable() {
    if (RenderSystem* s = find_render_system()) s->renderers_.remove(render_slot_);
}

}  // namespace vt
