/*
 * Mixes the voices of a list of sources into one stereo block per render call. Render clears the
 * output, has choose_voices mark which voices may be heard, adds the running voices through
 * render_voice, then limits the sum and moves the timeline on. The choice has to come first
 * because render_voice reads the audible flag, and frame_ moves last because start offsets are
 * measured from it. Position, last gains and filter memory stay in the voices between blocks, so
 * that sound continues across a block border.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace vt {

void Voice::start(std::shared_ptr<const SoundClip> c, float volume_scale, std::int64_t start) {
    clip = std::move(c);
    position = 0;
    start_frame = start;
    scale = volume_scale;
    // A null clip leaves the voice inactive, so playing null on the main voice silences what it
    // played before.
    active = clip != nullptr;
    last_left = last_right = -1;
    filter = {};
    audible = true;
}

void MixSource::play(std::shared_ptr<const SoundClip> clip, std::int64_t start_frame) {
    main.start(std::move(clip), 1, start_frame);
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
        // Only a strictly greater position takes over, so a tie keeps the earlier slot, and a
        // voice still waiting at position 0 gives way only when no shot has moved. Positions count
        // clip frames, not output frames.
        slot = &shots[0];
        for (Voice& v : shots)
            if (v.position > slot->position) slot = &v;
    }
    slot->start(std::move(clip), scale, start_frame);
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
    : rate_(sample_rate > 0 ? sample_rate : SoundClip::kNominalRate), frame_(first_frame) {
    reserve_voices(kReservedSources);
}

void Mixer::set_bus_gain(AudioBus bus, float gain) {
    bus_gain_[static_cast<size_t>(bus)] = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.0f;
}

void Mixer::set_voice_limit(int voices) { limit_ = std::max(1, voices); }

// A source can bring its main voice and 16 one-shots, so 64 sources reserve 64 × 17 = 1088 places.
void Mixer::reserve_voices(std::size_t sources) { candidates_.reserve(sources * (MixSource::kMaxOneShots + 1)); }

// A source that does not run is left out of both the choice and the mixing: its voices keep their
// position, gains and filter memory and take no place under the cap.
bool Mixer::runs(const MixSource& s) const {
    if (s.paused || (paused_ && !s.ignore_global_pause)) return false;
    return s.pitch > 0 && std::isfinite(s.pitch);
}

namespace {

float source_gain(const MixSource& s, float bus) {
    const float g = s.mute ? 0.0f : s.volume * s.spatial_gain * bus;
    return std::isfinite(g) ? g : 0.0f;
}

}  // namespace

// Picks the voices of this block under the cap: every voice that would be heard competes.
void Mixer::choose_voices(std::span<MixSource* const> sources, int frames) {
    candidates_.clear();
    int wanting = 0;
    const std::int64_t block_end = frame_ + frames;
    for (MixSource* s : sources) {
        if (!s || !runs(*s)) continue;
        const float gain = source_gain(*s, bus_gain_[static_cast<size_t>(s->bus)]);
        auto consider = [&](Voice& v) {
            // A voice that starts after this block does not compete yet. With frame_ at 1000 and
            // 512 frames, a start at 1511 competes and one at 1512 waits for the next block.
            if (!v.active || v.start_frame >= block_end) return;
            const float loudness = gain * v.scale;
            ++wanting;
            if (candidates_.size() < candidates_.capacity())
                candidates_.push_back({&v, s->priority, std::isfinite(loudness) ? loudness : 0.0f});
            else
                v.audible = true;  // beyond the reserved room: sounds outside the cap, never an allocation
        };
        consider(s->main);
        for (Voice& v : s->shots) consider(v);
    }
    const auto limit = static_cast<std::ptrdiff_t>(limit_);
    if (static_cast<std::ptrdiff_t>(candidates_.size()) > limit) {
        auto first = [](const Candidate& a, const Candidate& b) {
            if (a.priority != b.priority) return a.priority < b.priority;
            return a.loudness > b.loudness;
        };
        // Only the split at the limit matters, not the order on either side, so a full sort is not
        // needed. With a limit of 2 and priority/loudness pairs 128/0.5, 128/0.9 and 0/0.1, the
        // last two sound.
        std::nth_element(candidates_.begin(), candidates_.begin() + limit, candidates_.end(), first);
        for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(candidates_.size()); ++i)
            candidates_[static_cast<size_t>(i)].voice->audible = i < limit;
    } else {
        for (Candidate& c : candidates_) c.voice->audible = true;
    }
    sounding_ = static_cast<int>(std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(candidates_.size()), limit));
    held_back_ = wanting - sounding_;
}

void Mixer::render(std::span<MixSource* const> sources, float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * kChannels, 0.0f);
    choose_voices(sources, frames);
    for (MixSource* s : sources) {
        if (!s || !runs(*s)) continue;
        render_voice(s->main, *s, s->loop, out, frames);
        for (Voice& v : s->shots) render_voice(v, *s, false, out, frames);
    }
    limit(out, frames);
    frame_ += frames;
}

void Mixer::limit(float* out, int frames) {
    // The share of the missing gain that is regained per frame. At 48000 Hz this is about 1/4800,
    // so after 0.1 s some 63% of the gap to full gain is closed.
    const float recover = 1.0f - std::exp(-1.0f / (kLimiterRelease * static_cast<float>(rate_)));
    float g = limiter_gain_;
    for (int i = 0; i < frames; ++i) {
        float* o = out + static_cast<std::ptrdiff_t>(i) * kChannels;
        const float peak = std::max(std::fabs(o[0]), std::fabs(o[1]));
        // Recovery comes before the peak test, so the gain that is tested is the one applied. A
        // peak of 2 at gain 1 sets g to 0.5 and comes out at 1. Both channels share the gain,
        // which keeps their balance.
        g += (1.0f - g) * recover;
        if (peak * g > kLimit) g = kLimit / peak;
        if (g < 1.0f) {
            o[0] *= g;
            o[1] *= g;
        }
    }
    limiter_gain_ = std::isfinite(g) ? g : 1.0f;
}

void Mixer::render_voice(Voice& v, const MixSource& s, bool loop, float* out, int frames) const {
    if (!v.active) return;
    const std::int64_t offset64 = v.start_frame - frame_;
    if (offset64 >= frames) return;
    // A start inside the block leaves the frames before it untouched: start 1100 with frame_ at
    // 1000 gives offset 100. A start already past gives 0, so a late voice plays from its position
    // without skipping ahead.
    const int offset = offset64 > 0 ? static_cast<int>(offset64) : 0;
    const SoundClip& clip = *v.clip;
    const double length = static_cast<double>(clip.frames());
    if (length <= 0) {
        v.active = false;
        return;
    }
    // Written as a negation so that a position that is not a number is caught as well.
    if (!(v.position >= 0) || v.position >= length) {
        // A position set from outside the clip: a loop wraps, anything else is over.
        if (!loop || !std::isfinite(v.position)) {
            v.active = false;
            return;
        }
        // The inner fmod keeps the sign, so the length is added and the result wrapped again: with
        // length 10, -3 becomes 7, and 13 becomes 3.
        v.position = std::fmod(std::fmod(v.position, length) + length, length);
    }
    // Clip frames per output frame: a 22050 Hz clip at pitch 1 on a 48000 Hz output moves about
    // 0.459 frames each time.
    const double step = static_cast<double>(s.pitch) * clip.sample_rate() / rate_;
    float gain = v.audible ? source_gain(s, bus_gain_[static_cast<size_t>(s.bus)]) * v.scale : 0.0f;
    if (!std::isfinite(gain)) gain = 0;
    const float pan = std::clamp(std::isfinite(s.pan) ? s.pan : 0.0f, -1.0f, 1.0f);
    // Panning only lowers the far side: pan 0.25 gives 0.75 on the left and 1 on the right, and
    // the centre leaves both at full gain.
    const float gl = gain * (pan > 0 ? 1 - pan : 1.0f);
    const float gr = gain * (pan < 0 ? 1 + pan : 1.0f);
    // Where the gains start this block: where the last one ended (a first block starts at its own).
    float l0 = v.last_left < 0 ? gl : v.last_left;
    float r0 = v.last_right < 0 ? gr : v.last_right;
    v.last_left = gl;
    v.last_right = gr;
    // The starting gains are tested too, so a voice that has just become silent is still rendered
    // for one block and fades out.
    if (!clip.loaded() || (gl == 0 && gr == 0 && l0 == 0 && r0 == 0)) {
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
    // The low-pass: two one-pole stages (12 dB an octave above the corner).
    const bool filtered = s.cutoff_hz > 0 && std::isfinite(s.cutoff_hz) && s.cutoff_hz < 0.45f * static_cast<float>(rate_);
    // The share of the difference each stage closes per frame: a 1000 Hz corner at 48000 Hz gives
    // about 0.123.
    const float a = filtered ? 1.0f - std::exp(-6.2831853f * s.cutoff_hz / static_cast<float>(rate_)) : 1.0f;
    float f0 = v.filter[0], f1 = v.filter[1], f2 = v.filter[2], f3 = v.filter[3];

    const float* data = clip.samples().data();
    const std::int64_t n = clip.frames();
    const bool stereo = clip.channels() == 2;
    // A block with fewer than 64 frames left gets a shorter, steeper ramp, because last_left and
    // last_right already claim that the target gains are reached by its end.
    const int ramp = std::min(kRampFrames, frames - offset);
    const float dl = ramp > 0 ? (gl - l0) / static_cast<float>(ramp) : 0.0f;
    const float dr = ramp > 0 ? (gr - r0) / static_cast<float>(ramp) : 0.0f;
    double pos = v.position;
    float last_l = 0, last_r = 0;
    float* o = out + static_cast<std::ptrdiff_t>(offset) * kChannels;
    for (int i = offset, k = 0; i < frames; ++i, ++k, o += kChannels) {
        float cl = gl, cr = gr;
        if (k < ramp) {
            cl = l0 + dl * static_cast<float>(k);
            cr = r0 + dr * static_cast<float>(k);
        }
        const auto i0 = static_cast<std::int64_t>(pos);
        const float frac = static_cast<float>(pos - static_cast<double>(i0));
        std::int64_t i1 = i0 + 1;
        // The last frame blends into the first when looping, which keeps the seam smooth;
        // otherwise it holds its own value and never reads past the data.
        if (i1 >= n) i1 = loop ? 0 : i0;
        float l, r;
        if (stereo) {
            l = data[2 * i0] + (data[2 * i1] - data[2 * i0]) * frac;
            r = data[2 * i0 + 1] + (data[2 * i1 + 1] - data[2 * i0 + 1]) * frac;
        } else {
            l = r = data[i0] + (data[i1] - data[i0]) * frac;
        }
        last_l = l;
        last_r = r;
        if (filtered) {
            f0 += a * (l - f0);
            f1 += a * (f0 - f1);
            l = f1;
            if (stereo) {
                f2 += a * (r - f2);
                f3 += a * (f2 - f3);
                r = f3;
            } else {
                r = f1;
            }
        }
        o[0] += l * cl;
        o[1] += r * cr;
        pos += step;
        if (pos >= length) {
            if (!loop) {
                v.active = false;
                break;
            }
            // A high pitch on a very short clip can step over more than one length, which a single
            // subtraction would not bring back into range.
            pos = std::fmod(pos, length);
        }
    }
    // Unfiltered, the filter's memory follows the sound, so that a corner set later starts smoothly.
    v.filter = filtered ? std::array<float, 4>{f0, f1, f2, f3} : std::array<float, 4>{last_l, last_l, last_r, last_r};
    v.position = pos;
}

}  // namespace vt
