#include "engine/animation/clip_player.h"

#include <cmath>

#include "engine/animation/animation_system.h"
#include "engine/core/game_object.h"

namespace vt {

void ClipPlayer::play() {
    if (!clip || playing_) return;
    if (!clip->loop && time_ >= clip->length) time_ = 0;  // a finished clip plays again
    playing_ = true;
    fresh_ = true;
}

void ClipPlayer::stop() {
    playing_ = false;
    time_ = 0;
}

void ClipPlayer::step(float delta_time) {
    if (!playing_ || !clip) return;
    const double before = time_;
    const float rate = std::isfinite(speed) ? speed : 0.0f;
    time_ = std::max(0.0, time_ + static_cast<double>(delta_time) * rate);
    if (!clip->loop && time_ >= clip->length) {
        time_ = clip->length;
        playing_ = false;
    }
    const bool from_start = fresh_;
    fresh_ = false;
    clip->apply(transform(), time_);
    clip->fire_events(game_object(), before, time_, from_start);
}

void ClipPlayer::on_enable() {
    AnimationSystem::ensure().add(*this);
    if (play_automatically && !started_once_) play();
    started_once_ = true;
}

void ClipPlayer::on_disable() {
    if (rt_.system) rt_.system->remove(*this);
}

}  // namespace vt
