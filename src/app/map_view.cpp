/*
 * Each late update makes or finds a camera on this object, switches the other cameras and the
 * canvases off, and places the object at the eye.
 */
#include "app/map_view.h"

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace vt::app {

void MapView::late_update() {
    Camera* own = game_object().get_component<Camera>();
    if (!own) {
        own = game_object().add_component<Camera>();
        own->far_clip_plane = 3000.f;
    }
    own->field_of_view = field_of_view;
    std::vector<Camera*> cameras;
    engine().find_objects_of_type(cameras);
    // After the first pass the main camera is disabled, so its look is copied once and kept.
    for (Camera* c : cameras) {
        if (c == own) continue;
        // The map's look (its clear colour, the sky) comes from its main camera.
        if (c->enabled() && c->game_object().tag() == "MainCamera") {
            own->clear_flags = c->clear_flags;
            own->background_color = c->background_color;
        }
        c->set_enabled(false);
    }
    std::vector<Canvas*> canvases;
    engine().find_objects_of_type(canvases);
    for (Canvas* c : canvases) c->set_enabled(false);
    const Vec3 forward = target - eye;
    transform().set_position(eye);
    // With eye and target equal there is no direction to normalize, and the old rotation stays.
    if (glm::length(forward) > 0.f) transform().set_rotation(look_rotation(glm::normalize(forward)));
}

}  // namespace vt::app
