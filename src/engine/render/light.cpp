/*
 * Lists a light with the render system while it is enabled.
 */
#include "engine/render/light.h"

#include "engine/reflect/component_registration.h"
#include "engine/render/render_system.h"

namespace vt {

VT_COMPONENT(Light, "Light");

void Light::on_enable() { render_system().lights_.add(*this, render_slot_); }

void Light::on_disable() {
    // The render system may already be gone, leaving no list to remove from.
    if (RenderSystem* s = find_render_system()) s->lights_.remove(render_slot_);
}

}  // namespace vt
