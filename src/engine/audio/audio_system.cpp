/*
 * Each frame the device is advanced by real time in frame_begin, then post_update copies every
 * registered source's settings into its mixer input and renders blocks until the device has what
 * it asked for. The source list and the mixer's list run in parallel, and each source stores its
 * own index in them, which add_source and remove_source maintain. Clock times become output frames
 * through the base set when the device was last changed.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/null_audio_device.h"
#include "engine/audio/sound_listener.h"
#include "engine/audio/sound_source.h"
#include "engine/core/math.h"
#include "engine/core/slot_list.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_queries.h"

namespace vt {

// Members initialise in declaration order, so the owner and device exist before the mixer reads
// the rate and last_real_time_ reads the time. Starting from the present keeps earlier engine time
// out of the first advance.
AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device, Engine* owner)
    : owner_(owner ? owner : &engine()),
      device_(device ? std::move(device) : std::make_unique<NullAudioDevice>()),
      mixer_(device_->sample_rate()),
      last_real_time_(owner_->time().unscaled_time_exact()),
      block_(static_cast<size_t>(kBlockFrames) * Mixer::kChannels) {
    sources_.reserve(64);
    mix_.reserve(64);
    mixer_.reserve_voices(mix_.capacity());
}

// Sources may outlive the system. Clearing their back-pointers keeps a later add_source elsewhere
// from calling into a destroyed object.
AudioSystem::~AudioSystem() {
    for (SoundSource* s : sources_) {
        s->state_.system = nullptr;
        s->state_.slot = -1;
    }
}

AudioSystem& AudioSystem::ensure(Engine& e) {
    if (AudioSystem* s = e.system<AudioSystem>()) return *s;
    return e.add_system<AudioSystem>(nullptr, &e);
}

// The clock, frame and rate are read before the swap because clock() asks the current device. If
// the clock reads 12.5 and the new device starts at 0, the base becomes 12.5 and the clock runs on
// unbroken.
void AudioSystem::set_device(std::unique_ptr<AudioDevice> device) {
    if (!device) device = std::make_unique<NullAudioDevice>();
    const double now = clock();
    const std::int64_t old_frame = mixer_.frame();
    const double old_rate = mixer_.sample_rate();
    const Mixer old = mixer_;
    device_ = std::move(device);
    clock_base_ = now - device_->clock();
    mixer_ = Mixer(device_->sample_rate(), 0);
    mixer_.set_paused(old.paused());
    mixer_.set_bus_gain(AudioBus::effects, old.bus_gain(AudioBus::effects));
    mixer_.set_bus_gain(AudioBus::music, old.bus_gain(AudioBus::music));
    mixer_.set_voice_limit(old.voice_limit());
    mixer_.reserve_voices(mix_.capacity());
    // Waiting sounds keep their distance in time from the present.
    auto rebase = [&](Voice& v) {
        // A voice 24000 frames ahead at 48000 Hz is 0.5 s away, so at 44100 Hz it starts at frame
        // 22050. Other voices get 0 and do not wait.
        if (v.active && v.start_frame > old_frame)
            v.start_frame = std::llround(static_cast<double>(v.start_frame - old_frame) / old_rate * mixer_.sample_rate());
        else
            v.start_frame = 0;
    };
    for (MixSource* m : mix_) {
        rebase(m->main);
        for (Voice& v : m->shots) rebase(v);
    }
}

std::int64_t AudioSystem::frame_at(double clock_time) const {
    if (!std::isfinite(clock_time)) return mixer_.frame();
    // Frames of the current device count from clock_base_.
    return std::llround((clock_time - clock_base_) * mixer_.sample_rate());
}

// The mixer may already have rendered past the clock, so the later of the two is taken; a new
// sound never starts in a frame already mixed.
std::int64_t AudioSystem::frame_now() const { return std::max(mixer_.frame(), frame_at(clock())); }

void AudioSystem::frame_begin() {
    const double now = owner_->time().unscaled_time_exact();
    device_->advance(now - last_real_time_);
    last_real_time_ = now;
}

void AudioSystem::post_update() {
    // The listener registered first is the one heard.
    const SoundListener* listener = listeners_.empty() ? nullptr : listeners_.front();
    const double now = owner_->time().unscaled_time_exact();
    // The cap bounds the easing step after a long stall, and on the first call, when
    // last_sync_time_ is still 0.
    const auto dt = static_cast<float>(std::clamp(now - last_sync_time_, 0.0, 0.25));
    last_sync_time_ = now;
    for (SoundSource* s : sources_) sync(*s, listener, now, dt);
    // Asked once per frame: 2500 wanted frames go out as 1024, 1024 and 452.
    std::int64_t wanted = device_->frames_wanted();
    while (wanted > 0) {
        const int n = static_cast<int>(std::min<std::int64_t>(wanted, kBlockFrames));
        mixer_.render(mix_, block_.data(), n);
        device_->submit(block_.data(), n);
        if (tap_) tap_(block_.data(), n, device_->sample_rate());
        wanted -= n;
    }
}

void AudioSystem::sync(SoundSource& s, const SoundListener* listener, double now, float dt) {
    MixSource& m = s.state_.mix;
    m.volume = std::isfinite(s.volume) ? std::clamp(s.volume, 0.0f, 1.0f) : 0.0f;
    m.pitch = s.pitch;
    m.loop = s.loop;
    m.mute = s.mute;
    m.ignore_global_pause = s.ignore_listener_pause;
    m.priority = std::clamp(s.priority, 0, 256);
    m.bus = s.bus;
    float pan = std::isfinite(s.stereo_pan) ? std::clamp(s.stereo_pan, -1.0f, 1.0f) : 0.0f;
    float gain = 1;
    float cutoff = 0;
    const float blend = std::isfinite(s.spatial_blend) ? std::clamp(s.spatial_blend, 0.0f, 1.0f) : 0.0f;
    if (blend > 0 && listener) {
        const Transform& ear = listener->transform();
        const Vec3 here = s.transform().position();
        const Vec3 offset = here - ear.position();
        const float d = glm::length(offset);
        // The lower bound keeps the division by dc away from zero, and far_d never falls below
        // near_d, as std::clamp requires.
        const float near_d = std::isfinite(s.min_distance) ? std::max(s.min_distance, 1e-3f) : 1.0f;
        const float far_d = std::isfinite(s.max_distance) ? std::max(s.max_distance, near_d) : near_d;
        const float dc = std::clamp(d, near_d, far_d);
        // With near 2, far 10 and distance 6, linear gives 0.5 and the other curve 0.33. Past the
        // far distance linear is silent, while the other holds at 0.2.
        const float placed_gain = s.rolloff == AudioRolloff::linear
                                      ? (far_d > near_d ? (far_d - dc) / (far_d - near_d) : 1.0f)
                                      : near_d / dc;
        const Vec3 local = glm::inverse(ear.rotation()) * offset;
        const float placed_pan = d > 1e-4f ? std::clamp(local.x / d, -1.0f, 1.0f) : 0.0f;
        float placed_cutoff = kOpenCutoff / (1 + d / kAirDistance);
        // Occlusion: tested now and then, eased every frame.
        auto& st = s.state_;
        if (s.occlusion) {
            // A negative next_test is due at once, then waits a share of the interval: slot 0 a
            // seventh of 0.1 s, slot 6 all of it.
            if (now >= st.next_test) {
                st.blocked = d > 2 * kOcclusionClearance && line_blocked(*listener, ear.position(), here);
                // Sources spread their tests over the interval by their place in the list.
                st.next_test = now + kOcclusionInterval * (st.next_test < 0 ? (1 + st.slot % 7) / 7.0 : 1.0);
            }
        } else {
            // Only the target drops here; the easing below still fades the muffling out instead of
            // jumping.
            st.blocked = false;
        }
        const float target = st.blocked ? 1.0f : 0.0f;
        const float stepped = dt / kOcclusionEase;
        st.occlusion = st.occlusion < target ? std::min(target, st.occlusion + stepped)
                                             : std::max(target, st.occlusion - stepped);
        const float occluded = st.occlusion;
        const float occluded_gain = 1 + (kOccludedGain - 1) * occluded;
        placed_cutoff *= 1 + (kOccludedCutoff - 1) * occluded;
        // Blend moves the gain from 1 towards the placed value: a placed gain of 0.5 at blend 0.5
        // gives 0.75.
        gain = 1 + (placed_gain * occluded_gain - 1) * blend;
        pan = pan + (placed_pan - pan) * blend;
        // A half-placed source is only partly muffled: its corner rises towards the open one.
        cutoff = placed_cutoff + (kOpenCutoff - placed_cutoff) * (1 - blend);
    }
    m.pan = pan;
    m.spatial_gain = gain;
    m.cutoff_hz = cutoff;
}

bool AudioSystem::line_blocked(const SoundListener& listener, const Vec3& from, const Vec3& to) const {
    const PhysicsWorld* world = owner_->system<PhysicsWorld>();
    if (!world) return false;
    const Vec3 along = to - from;
    const float d = glm::length(along);
    // Written negated so that a NaN distance also counts as unblocked.
    if (!(d > kOcclusionClearance)) return false;
    const Vec3 end = from + along * ((d - kOcclusionClearance) / d);
    QueryFilter filter;
    filter.layers = listener.occlusionLayers.bits;
    filter.triggers = QueryTriggers::ignore;
    return PhysicsQueries(*world).linecast(from, end, filter);
}

void AudioSystem::add_source(SoundSource& s) {
    if (s.state_.system == this) return;
    if (s.state_.system) s.state_.system->remove_source(s);
    s.state_.system = this;
    s.state_.slot = static_cast<int>(sources_.size());
    sources_.push_back(&s);
    mix_.push_back(&s.state_.mix);
    mixer_.reserve_voices(mix_.capacity());
}

// Does nothing for a source this system does not hold, so repeated calls are harmless.
void AudioSystem::remove_source(SoundSource& s) {
    if (s.state_.system != this) return;
    // The mixer's list runs beside the source list, place for place.
    swap_remove_at(mix_, swap_remove(sources_, s, [](SoundSource& x) -> int& { return x.state_.slot; }));
    s.state_.system = nullptr;
    s.state_.slot = -1;
}

void AudioSystem::add_listener(SoundListener& l) {
    if (std::find(listeners_.begin(), listeners_.end(), &l) == listeners_.end()) listeners_.push_back(&l);
}

void AudioSystem::remove_listener(SoundListener& l) {
    // The remaining order is kept, so the next oldest listener takes over.
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &l), listeners_.end());
}

namespace audio {
// Even a query adds an audio system to the current engine if it has none.
double clock() { return AudioSystem::ensure().clock(); }
void set_paused(bool on) { AudioSystem::ensure().set_paused(on); }
bool paused() { return AudioSystem::ensure().paused(); }
}  // namespace audio

}  // namespace vt
