/*
 * awake fills in the camera and player references left unset, and late_update casts the gaze ray
 * with them. A hit is recorded by name, passed to the object's DetectorTag if it has one, and then
 * sent on as a door message.
 */
#include "game/enemies/detector.h"

#include "engine/physics/physics_queries.h"
#include "engine/reflect/component_registration.h"
#include "engine/render/camera.h"
#include "game/enemies/detector_tag.h"

namespace vt::game {

VT_COMPONENT(Detector, "Detector");

void Detector::awake() {
    if (!mainCamTransform)
        if (Camera* cam = Camera::main()) mainCamTransform = &cam->transform();
    if (!player) player = get_component<PlayerAgent>();
}

void Detector::late_update() {
    // Tried again each frame while unset, because there may be no main camera yet in awake.
    if (!mainCamTransform)
        if (Camera* cam = Camera::main()) mainCamTransform = &cam->transform();
    const Transform* cam = mainCamTransform.get();
    if (!cam || Range <= 0.f) return;
    const Transform& body = player ? player->transform() : transform();
    const Vec3 chest = body.position() + kChestHeight * body.up();
    const Vec3 from = cam->position();
    const Vec3 forward = cam->forward();
    RaycastHit hit;
    QueryFilter filter;
    filter.max_distance = Range;
    filter.layers = layerMask.bits;
    // Starting at the chest's distance passes over what stands between camera and player. With the
    // chest 3 units away and a Range of 5, the ray covers 3 to 8 units from the camera.
    if (!physics_queries().raycast(from + glm::distance(from, chest) * forward, forward, hit, filter)) return;
    GameObject* struck = hit.game_object();
    if (!struck) return;
    // A miss returns earlier, so the name of the last hit stays.
    if (CurrentHitObject != struck->name()) CurrentHitObject = struck->name();
    if (DetectorTag* tag = struck->get_component<DetectorTag>()) {
        tag->IsVisible = true;
        tag->Fade();
    }
    // Doors live in the objectives; they take the gaze's opening by name.
    struck->send_message("OpenDoor");
}

}  // namespace vt::game
