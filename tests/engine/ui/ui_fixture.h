#pragma once
// An engine with an 800 x 600 screen and one root canvas at one pixel per unit, and a helper that
// places elements on it by centre and size.
#include <string>

#include "engine/core/engine.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "support/engine_fixture.h"

namespace vt::test {

class UiTest : public EngineTest {
protected:
    UiTest() {
        render_system().set_screen_size(800, 600);
        canvas = engine.create_object("Canvas").add_component<Canvas>();
    }

    // A child of `parent` (the canvas when null) centred at `center` (canvas units from the
    // parent's centre) with an image of the given size.
    Image& image(const std::string& name, Vec2 center, Vec2 size, Transform* parent = nullptr) {
        GameObject& o = engine.create_object(name, parent ? parent : &canvas->transform());
        RectLayout& r = ensure_rect_layout(o);
        r.size_delta = size;
        r.set_anchored_position(center);
        return *o.add_component<Image>();
    }
    // An image with a button that counts its clicks.
    Button& button(const std::string& name, Vec2 center, Vec2 size, int* clicks, Transform* parent = nullptr) {
        Image& img = image(name, center, size, parent);
        auto* b = img.game_object().add_component<Button>();
        b->target_graphic = &img;
        b->on_click.add([clicks] { ++*clicks; });
        return *b;
    }
    void tap(Vec2 at) { tap(at, at); }
    void tap(Vec2 down, Vec2 up) {
        event_system().pointer_down(0, down);
        event_system().pointer_up(0, up);
    }

    Canvas* canvas = nullptr;
    // The screen is 800 x 600: the canvas centre is this screen point.
    const Vec2 mid{400.f, 300.f};
};

}  // namespace vt::test
