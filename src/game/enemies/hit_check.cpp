#include "game/enemies/hit_check.h"

#include "engine/core/game_object.h"
#include "engine/physics/physics_queries.h"
#include "engine/physics/raycast_hit.h"
#include "engine/reflect/component_registration.h"
#include "engine/render/camera.h"
#include "game/enemies/being_hit_by_ray.h"

namespace vt::game {

VT_COMPONENT(HitCheck, "HitCheck");

void HitCheck::awake() {
    if (Camera* cam = Camera::main()) mainCamTransform = &cam->transform();
    player = game_object().get_component<PlayerAgent>();
}

void HitCheck::late_update() {
    // Cameras join the scene's list as they are enabled, which may come after this component was
    // created at the same load: a camera not found then is looked for again.
    if (!mainCamTransform)
        if (Camera* main = Camera::main()) mainCamTransform = &main->transform();
    const Transform* cam = mainCamTransform.get();
    if (!cam) return;
    const Vec3 chest = player ? player->chest_point() : transform().position() + transform().up() * 0.8f;
    const Vec3 from = cam->position();
    const Vec3 forward = cam->forward();
    const float ahead = glm::length(chest - from);
    RaycastHit hit;
    if (physics_queries().raycast(from + forward * ahead, forward, hit, {.max_distance = Range, .layers = layerMask.bits})) {
        GameObject* object = hit.game_object();
        if (!object) return;
        if (CurrentHitObject != object->name()) CurrentHitObject = object->name();
        if (BeingHitByRay* target = object->get_component<BeingHitByRay>(); target && !target->IsCalled)
            target->PerformAction();
        return;
    }
    for (const Ref<GameObject>& o : AllObjects)
        if (GameObject* shown = o.get()) shown->set_active(false);
}

}  // namespace vt::game
