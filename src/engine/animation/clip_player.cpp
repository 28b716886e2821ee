/*
 * Advances a clip while it plays, poses the object and then fires the events passed.
 */
#include "engine/animation/clip_player.h"

#include <cmath>

#include "engine/animation/animation_system.h"
#include "engine/core/game_object.h"
#include "engine/reflect/component_registration.h"

namespace vt {

VT_COMPONENT(ClipPlayer, "ClipPlayer");

void ClipPlayer::play() {
    if (!clip || rt_.playing) return;
    if (!clip->loop && rt_.time >= clip->length) rt_.time = 0;  // a finished clip plays again
    rt_.playing = true;
    rt_.fresh = true;
}

void ClipPlayer::stop() {
    rt_.playing = false;
    rt_.time = 0;
}

void ClipPlayer::step(float delta_time) {
    if (!rt_.playing || !clip) return;
    const double before = rt_.time;
    const float rate = std::isfinite(speed) ? speed : 0.0f;
    rt_.time = std::max(0.0, rt_.time + static_cast<double>(delta_time) * rate);
    if (!clip->loop && rt_.time >= clip->length) {
        // Held exactly at the length, by which play() later knows a finished clip.
        rt_.time = clip->length;
        rt_.playing = false;
    }
    // Cleared before the events fire, since an event may call stop() and play(), whose new `fresh`
    // must last until the next step.
    const bool from_start = rt_.fresh;
    rt_.fresh = false;
    clip->apply(transform(), rt_.time);
    clip->fire_events(game_object(), before, rt_.time, from_start);
}

void ClipPlayer::on_enable() {
    AnimationSystem::ensure().add(*this);
    // Only the first enabling starts playback, so a player that was stopped stays stopped when
    // enabled again.
    if (play_automatically && !rt_.started_once) play();
    rt_.started_once = true;
}

void ClipPlayer::on_disable() {
    if (rt_.system) rt_.system->remove(*this);
}

}  // namespace vt
