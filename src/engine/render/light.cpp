#include "engine/render/light.h"

#include "engine/reflect/component_registration.h"
#include "engine/render/render_system.h"

namespace vt {

VT_COMPONENT(Light, "Light");

void Light::on_enable() { RenderSystem::add(render_system().lights_, this); }

void Light::on_disable() {
    if (RenderSystem* s = find_render_system()) RenderSystem::remove(s->lights_, this);
}

}  // namespace vt
