#pragma once
// An engine at 50 frames a second with a screen canvas holding an image and a text label.
#include "engine/render/render_system.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "support/engine_fixture.h"

namespace vt::test {

class TweenTest : public EngineTest {
protected:
    TweenTest() {
        dt = 0.02;
        render_system().set_screen_size(800, 600);
        GameObject& canvas = engine.create_object("Canvas");
        canvas.add_component<Canvas>();
        image = engine.create_object("Image", &canvas.transform()).add_component<Image>();
        label = engine.create_object("Label", &canvas.transform()).add_component<Text>();
        mover = &engine.create_object("Mover").transform();
    }
    // Runs frames until `seconds` of game time have passed at dt per frame.
    void seconds(double s) { frames(static_cast<int>(s / dt + 0.5)); }

    Image* image = nullptr;
    Text* label = nullptr;
    Transform* mover = nullptr;
};

}  // namespace vt::test
