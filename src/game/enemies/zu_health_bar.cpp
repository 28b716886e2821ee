/*
 * Projects a followed transform through the main camera and moves its own rect to the matching
 * point of a panel, doing nothing while a reference is empty.
 */
#include "game/enemies/zu_health_bar.h"

#include "engine/core/game_object.h"
#include "engine/reflect/component_registration.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"

namespace vt::game::ZU {

VT_COMPONENT(ZU_HealthBar, "ZU_HealthBar");

void ZU_HealthBar::SetHealthBarData(Transform& targetTransform, RectLayout& healthBarPanel) {
    targetCanvas = &healthBarPanel;
    healthBar = game_object().get_component<RectLayout>();
    objectToFollow = &targetTransform;
    // Placed before it is activated, so the bar does not appear at an old position.
    RepositionHealthBar();
    game_object().set_active(true);
}

void ZU_HealthBar::OnHealthChanged(float healthFill) {
    if (Image* image = game_object().get_component<Image>()) image->set_fill_amount(healthFill);
}

void ZU_HealthBar::update() { RepositionHealthBar(); }

void ZU_HealthBar::RepositionHealthBar() {
    const Camera* cam = Camera::main();
    const Transform* target = objectToFollow.get();
    const RectLayout* panel = targetCanvas.get();
    RectLayout* bar = healthBar.get();
    if (!cam || !target || !panel || !bar) return;
    const Vec3 v = cam->world_to_viewport_point(target->position());
    const Vec2 size = panel->size();
    // Viewport coordinates run from 0 to 1, and half the panel is subtracted to measure from its
    // centre: 1920 wide, v.x = 0.75 gives 1440 - 960 = 480.
    bar->set_anchored_position(Vec2(v.x * size.x - size.x * 0.5f, v.y * size.y - size.y * 0.5f));
}

}  // namespace vt::game::ZU
