/*
 * Sums the voices of the given sources into one stereo block per render call. Sources only record
 * what to play and from which output frame; render clears the block, lets render_voice add each
 * voice on top, and moves the frame counter on last, so that all voices of a block measure their
 * start against the same frame. Sums are not clamped here, so loud mixes can exceed -1..1.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace vt {

void MixSource::play(std::shared_ptr<const SoundClip> clip, std::int64_t start_frame) {
    main.clip = std::move(clip);
    main.position = 0;
    main.start_frame = start_frame;
    main.scale = 1;
    main.active = main.clip != nullptr;
}

void MixSource::play_one_shot(std::shared_ptr<const SoundClip> clip, float scale, std::int64_t start_frame) {
    if (!clip) return;
    Voice* slot = nullptr;
    for (Voice& v : shots)
        if (!v.active) {
            slot = &v;
            break;
        }
    if (!slot) {
        slot = &shots[0];
        // Position counts clip frames, so a voice still waiting for its start stands at 0 and is
        // replaced only if no other has moved; a tie keeps the lower slot.
        for (Voice& v : shots)
            if (v.position > slot->position) slot = &v;
    }
    slot->clip = std::move(clip);
    slot->position = 0;
    slot->start_frame = start_frame;
    slot->scale = scale;
    slot->active = true;
}

void MixSource::stop() {
    main = Voice{};
    for (Voice& v : shots) v = Voice{};
}

bool MixSource::sounding() const {
    if (main.active) return true;
    return std::any_of(shots.begin(), shots.end(), [](const Voice& v) { return v.active; });
}

Mixer::Mixer(int sample_rate, std::int64_t first_frame)
    : rate_(sample_rate > 0 ? sample_rate : SoundClip::kNominalRate), frame_(first_frame) {}

void Mixer::render(std::span<MixSource* const> sources, float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * kChannels, 0.0f);
    for (MixSource* s : sources) {
        // Skipped voices keep their position while the timeline still moves on. One whose start
        // frame passes meanwhile begins from its first sample once rendered again.
        if (!s || s->paused || (paused_ && !s->ignore_global_pause)) continue;
        if (!(s->pitch > 0) || !std::isfinite(s->pitch)) continue;
        render_voice(s->main, *s, s->loop, out, frames);
        for (Voice& v : s->shots) render_voice(v, *s, false, out, frames);
    }
    frame_ += frames;
}

void Mixer::render_voice(Voice& v, const MixSource& s, bool loop, float* out, int frames) const {
    if (!v.active) return;
    // With frame_ at 1024 and a block of 1024, a start at 1500 gives offset 476, while one at 2600
    // waits for a later block. A start already past gives offset 0: the clip begins late, with
    // nothing cut off.
    const std::int64_t offset64 = v.start_frame - frame_;
    if (offset64 >= frames) return;
    const int offset = offset64 > 0 ? static_cast<int>(offset64) : 0;

    const SoundClip& clip = *v.clip;
    const double length = static_cast<double>(clip.frames());
    if (length <= 0) {
        v.active = false;
        return;
    }
    // Clip frames per output frame: a 22050 Hz clip at pitch 1 on a 48000 Hz output moves on by
    // about 0.459.
    const double step = static_cast<double>(s.pitch) * clip.sample_rate() / rate_;

    float gain = s.mute ? 0.0f : s.volume * s.spatial_gain * v.scale;
    if (!std::isfinite(gain)) gain = 0;
    const float pan = std::clamp(std::isfinite(s.pan) ? s.pan : 0.0f, -1.0f, 1.0f);
    // Pan only lowers the far side: 0.5 gives left 0.5 and right 1, and the centre leaves both at
    // full gain.
    const float gl = gain * (pan > 0 ? 1 - pan : 1.0f);
    const float gr = gain * (pan < 0 ? 1 + pan : 1.0f);

    if (!clip.loaded() || gain == 0) {
        // Nothing to hear: only the position moves.
        v.position += step * (frames - offset);
        if (v.position >= length) {
            if (loop)
                v.position = std::fmod(v.position, length);
            else
                v.active = false;
        }
        return;
    }

    const float* data = clip.samples().data();
    const std::int64_t n = clip.frames();
    const bool stereo = clip.channels() == 2;
    double pos = v.position;
    float* o = out + static_cast<std::ptrdiff_t>(offset) * kChannels;
    for (int i = offset; i < frames; ++i, o += kChannels) {
        const auto i0 = static_cast<std::int64_t>(pos);
        const float frac = static_cast<float>(pos - static_cast<double>(i0));
        std::int64_t i1 = i0 + 1;
        // The last frame has no successor: a loop blends into its first frame, other voices hold
        // the last one.
        if (i1 >= n) i1 = loop ? 0 : i0;
        if (stereo) {
            const float l = data[2 * i0] + (data[2 * i1] - data[2 * i0]) * frac;
            const float r = data[2 * i0 + 1] + (data[2 * i1 + 1] - data[2 * i0 + 1]) * frac;
            o[0] += l * gl;
            o[1] += r * gr;
        } else {
            const float m = data[i0] + (data[i1] - data[i0]) * frac;
            o[0] += m * gl;
            o[1] += m * gr;
        }
        pos += step;
        if (pos >= length) {
            if (!loop) {
                v.active = false;
                break;
            }
            // A remainder, not one subtraction, because a high pitch on a very short clip can step
            // over several lengths at once.
            pos = std::fmod(pos, length);
        }
    }
    v.position = pos;
}

}  // namespace vt
