#include "framework/markers/target_marker.h"

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/reflect/component_registration.h"
#include "engine/render/asset_fields.h"
#include "engine/render/assets.h"
#include "engine/render/camera.h"
#include "framework/markers/marker_viewer.h"

namespace vt {

VT_COMPONENT(TargetMarker, "TargetMarker");

void TargetMarker::on_enable() {
    if (!onScreenIcon) onScreenIcon = assets().sprite(kDefaultIcon);
    if (!offScreenArrow) offScreenArrow = assets().sprite(kDefaultArrow);
    if (!icon_object_) build_icon();
    Refresh();
}

void TargetMarker::on_disable() { show_icon(false); }

void TargetMarker::on_destroy() {
    if (GameObject* icon = icon_object_.get()) engine().destroy(icon);
}

void TargetMarker::late_update() {
    if (!icon_object_) build_icon();  // the layer went with its scene: hang a new icon on the new one
    Refresh();
}

// The icon is a holder placed and scaled on the layer, with the picture (turned as an arrow
// off screen) and, from MarkerDistance, the read-out below it as children, so the text never turns.
void TargetMarker::build_icon() {
    Canvas* layer = MarkerViewer::layer_for_markers();
    GameObject& holder = engine().create_object(game_object().name() + " marker", &layer->transform());
    icon_object_ = &holder;
    icon_ = &ensure_rect_layout(holder);
    icon_->set_size(iconSize);
    GameObject& picture = engine().create_object("picture", &holder.transform());
    ensure_rect_layout(picture).set_size(iconSize);
    image_ = picture.add_component<Image>();
    image_->raycast_target = false;  // the marker never takes a tap meant for the controls
    image_->preserve_aspect = true;
    image_->sprite = onScreenIcon;
}

void TargetMarker::show_icon(bool shown) {
    if (GameObject* icon = icon_object_.get(); icon && icon->active_self() != shown) icon->set_active(shown);
}

bool TargetMarker::icon_shown() const {
    const GameObject* icon = icon_object_.get();
    return icon && icon->active_self();
}

void TargetMarker::Refresh() {
    const Camera* camera = MarkerViewer::camera_for_markers();
    RectLayout* icon = icon_.get();
    if (!camera || !icon || !is_active_and_enabled()) {
        show_icon(false);
        return;
    }
    const Vec3 point = target_point();
    placement_ = place_marker(*camera, point, MarkerViewer::edge_padding_for_markers());
    distance_ = glm::distance(MarkerViewer::distance_origin(), point);
    scale_ = MarkerViewer::scale_for_markers(distance_);

    const bool shown = placement_.on_screen || showOffScreen;
    show_icon(shown);
    if (!shown) return;
    Transform& t = icon->transform();
    t.set_position(Vec3(placement_.position, t.position().z));
    t.set_local_scale(Vec3(scale_, scale_, 1.f));
    if (Image* image = image_.get()) {
        image->transform().set_local_rotation(placement_.on_screen ? kIdentity : arrow_rotation(placement_.direction));
        const std::shared_ptr<Sprite>& sprite = placement_.on_screen ? onScreenIcon : offScreenArrow;
        if (image->sprite != sprite) image->sprite = sprite;
    }
}

}  // namespace vt
