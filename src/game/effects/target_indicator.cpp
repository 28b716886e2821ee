#include "game/effects/target_indicator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/reflect/component_registration.h"
#include "engine/render/asset_fields.h"
#include "engine/render/render_system.h"

namespace vt::game {

VT_COMPONENT(TargetIndicator, "TargetIndicator");
VT_COMPONENT(LookAtCameraBehaviour, "LookAtCameraBehaviour");

void TargetIndicator::start() {
    mainCamera = Camera::main();
    mainCanvas = engine().find_object_of_type<Canvas>();
    InstainateTargetIcon();
}

void TargetIndicator::InstainateTargetIcon() {
    GameObject& icon = engine().create_object(game_object().name() + ": OTI icon");
    m_icon = icon.add_component<RectLayout>();
    if (Canvas* canvas = mainCanvas.get()) icon.transform().set_parent(&canvas->transform(), true);
    icon.transform().set_local_scale(m_targetIconScale);
    m_iconImage = icon.add_component<Image>();
    m_iconImage->sprite = m_targetIconOnScreen;
}

void TargetIndicator::update() {
    if (ShowDebugLines) DrawDebugLines();
    UpdateTargetIconPosition();
}

// A mirrored point behind the camera whose coordinates are both 0 or less has no positive
// component to scale by: it is left as it is (at or below the bottom-left corner), and the edge
// limits then keep the icon in the corner rather than dividing by zero.
Vec3 TargetIndicator::Vector3Maxamize(const Vec3& v) {
    const float m = std::max({v.x, v.y, v.z, 0.f});
    return m > 0.f ? v / m : v;
}

void TargetIndicator::UpdateTargetIconPosition() {
    const Camera* cam = mainCamera.get();
    RectLayout* icon = m_icon.get();
    if (!cam || !icon) return;
    Vec3 v = cam->world_to_viewport_point(transform().position());
    if (v.z < 0.f) v = Vector3Maxamize(Vec3(1.f - v.x, 1.f - v.y, 0.f));
    Vec3 s = cam->viewport_to_screen_point(v);
    const Screen& screen = render_system().screen();
    s.x = std::max(std::min(s.x, static_cast<float>(screen.width) - m_edgeBuffer), m_edgeBuffer);
    s.y = std::max(std::min(s.y, static_cast<float>(screen.height) - m_edgeBuffer), m_edgeBuffer);
    icon->transform().set_position(Vec3(s.x, s.y, icon->transform().position().z));
}

void LookAtCameraBehaviour::update() {
    const Camera* cam = Camera::current();
    if (!cam) return;
    const Vec3 c = cam->transform().position();
    transform().look_at(Vec3(c.x, transform().position().y, c.z));
}

}  // namespace vt::game
