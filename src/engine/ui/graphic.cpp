/*
 * Gives a graphic its material, RectLayout and canvas. All three are resolved on each call: the
 * default material is not stored, so own_material() stays null, and a changed parent shows in the
 * next canvas() call.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/reflect/component_registration.h"
#include "engine/render/asset_fields.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_layout.h"

namespace vt {

VT_COMPONENT(Graphic, "Graphic");
// Null: the default material of user-interface images.
VT_PROPERTIES(Graphic, (material, own_material, set_material));

std::shared_ptr<Material> Graphic::material() const {
    return material_ ? material_ : render_system().assets().default_ui_material();
}

RectLayout* Graphic::rect_layout() const { return get_component<RectLayout>(); }

Canvas* Graphic::canvas() const { return game_object().get_component_in_parent<Canvas>(); }

void Graphic::awake() { ensure_rect_layout(game_object()); }

}  // namespace vt
