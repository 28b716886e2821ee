#include "game/effects/gif_player.h"

#include "engine/reflect/component_registration.h"
#include "engine/render/asset_fields.h"

namespace vt::game {

VT_COMPONENT(GifPlayer, "GifPlayer");

void GifPlayer::on_enable() { start_routine("play_frame", play_frame()); }

// One frame: show it, wait, step on, and hand over to a fresh frame routine. An empty list or an
// index outside it (a scene value) shows nothing and starts again from the first frame.
Routine GifPlayer::play_frame() {
    const auto count = static_cast<std::int32_t>(TargetImages.size());
    if (index < 0 || index >= count) index = 0;
    if (count > 0)
        if (Image* screen = _TargetScreen.get()) screen->sprite = TargetImages[static_cast<std::size_t>(index)];
    co_await wait_seconds(Delay);
    index = index + 1 >= static_cast<std::int32_t>(TargetImages.size()) ? 0 : index + 1;
    start_routine("play_frame", play_frame());
}

}  // namespace vt::game
