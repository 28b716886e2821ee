/*
 * Writes the offset before advancing it, so the first frame uses the stored value unchanged.
 */
#include "game/effects/scroll_mat.h"

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/reflect/component_registration.h"
#include "engine/ui/image.h"

namespace vt::game {

VT_COMPONENT(ScrollMat, "ScrollMat");

void ScrollMat::late_update() {
    const Image* image = get_component<Image>();
    if (const std::shared_ptr<Material> material = image ? image->material() : nullptr)
        material->set_main_texture_offset(Vec2(value, 0.f));
    // Grows even when there is no image or material to scroll.
    value += Speed;
}

}  // namespace vt::game
