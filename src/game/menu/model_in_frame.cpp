/*
 * Fits an object into a user interface frame in the late update: the frame's corners and middle
 * become world points at one depth, the middle gives the position, and the corners' distance along
 * the camera's axes gives the scale.
 */
#include "game/menu/model_in_frame.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/reflect/component_registration.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_layout.h"

namespace vt::game {

VT_COMPONENT(ModelInFrame, "ModelInFrame");

void ModelInFrame::late_update() {
    const RectLayout* frame = Frame.get();
    const Camera* camera = ViewCamera ? ViewCamera.get() : Camera::main();
    // Without usable sizes the object keeps its last position and scale; this also keeps the
    // divisions below from dividing by zero.
    if (!frame || !camera || Depth <= 0.f || ContentSize.x <= 0.f || ContentSize.y <= 0.f) return;
    const Rect r = frame->world_rect();
    if (r.width <= 0.f || r.height <= 0.f) return;
    const Vec3 low = camera->screen_to_world_point(Vec3(r.x, r.y, Depth));
    const Vec3 high = camera->screen_to_world_point(Vec3(r.x + r.width, r.y + r.height, Depth));
    const Vec3 centre = camera->screen_to_world_point(Vec3(r.x + r.width * 0.5f, r.y + r.height * 0.5f, Depth));
    // The frame's size at that depth, along the camera's own axes.
    const Vec3 diagonal = high - low;
    // Measuring along the camera's axes keeps the size right when the camera is turned.
    const Vec3 right = camera->transform().rotation() * Vec3(1.f, 0.f, 0.f);
    const Vec3 up = camera->transform().rotation() * Vec3(0.f, 1.f, 0.f);
    const float width = std::abs(glm::dot(diagonal, right)), height = std::abs(glm::dot(diagonal, up));
    // The smaller ratio keeps the proportions and fits both ways: a 4 by 3 frame and 2 by 1
    // content give min(2, 3) = 2.
    const float scale = std::min(width / ContentSize.x, height / ContentSize.y);
    Transform& t = transform();
    t.set_position(centre);
    t.set_local_scale(Vec3(scale));
}

}  // namespace vt::game
