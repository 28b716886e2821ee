/*
 * Shows a random tip at start, then adds up frame time and redraws the bar from the total on each
 * update.
 */
#include "game/progress/loading_screen.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/reflect/component_registration.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/progress/load_scene.h"

namespace vt::game {

VT_COMPONENT(LoadingScreen, "LoadingScreen");

float LoadingScreen::progress() const {
    // 2.5 s of the 5 s delay gives 0.5; beyond 5 s the clamp holds the result at 1.
    return static_cast<float>(std::clamp(elapsed_ / LoadScene::kDelaySeconds, 0.0, 1.0));
}

void LoadingScreen::start() {
    if (Text* t = tip.get(); t && !tips.empty())
        t->set_text(tips[static_cast<std::size_t>(random::range(0, static_cast<int>(tips.size())))]);
    if (Image* b = bar.get()) b->set_fill_amount(0.f);
}

void LoadingScreen::update() {
    // Counted even without a bar, so progress() stays right.
    elapsed_ += vt::time().delta_time();
    if (Image* b = bar.get()) b->set_fill_amount(progress());
}

}  // namespace vt::game
