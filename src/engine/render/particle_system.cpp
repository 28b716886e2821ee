/*
 * Runs an emitter's particles from spawn to removal. play() or emit() seeds the generator once;
 * simulate() first ages and moves the live particles, then turns rate and elapsed time into a
 * whole number of new ones, which spawn() appends up to the cap. Enabling the component joins it
 * to the render system's list; disabling it drops its particles and leaves that list. Particle
 * order is not kept.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/reflect/component_registration.h"
#include "engine/render/render_system.h"

namespace vt {

VT_COMPONENT(ParticleSystem, "ParticleSystem");
VT_STAGED_CHECK(ParticleSystem, [](ParticleSystem& p, StagedCheck& check) {
    if (p.max_particles > ParticleSystem::kMaxParticles)
        check.problem("max_particles", fmt::format("{} particles is more than the {} one system may hold",
                                                   p.max_particles, ParticleSystem::kMaxParticles));
});

void ParticleSystem::play() {
    if (!seeded_) {
        rng_.seed(random_seed);
        seeded_ = true;
    }
    // A call while already emitting changes nothing, so the duration clock is not restarted.
    // Particles still alive from an earlier run stay either way.
    if (playing_ && emitting_) return;
    playing_ = true;
    emitting_ = true;
    playback_time_ = 0;
    emit_accumulator_ = 0;
}

void ParticleSystem::stop(bool clear_particles) {
    playing_ = false;
    emitting_ = false;
    if (clear_particles) clear();
}

void ParticleSystem::emit(int count) {
    if (!seeded_) {
        rng_.seed(random_seed);
        seeded_ = true;
    }
    spawn(count);
}

void ParticleSystem::reserve_particles() {
    // A negative max_particles counts as 0 instead of wrapping to a huge size.
    const auto cap = static_cast<std::size_t>(std::clamp(max_particles, 0, kMaxParticles));
    if (particles_.capacity() < cap) particles_.reserve(cap);
}

void ParticleSystem::spawn(int count) {
    reserve_particles();  // max_particles may have been raised since
    const auto cap = static_cast<std::size_t>(std::clamp(max_particles, 0, kMaxParticles));
    const Transform& t = transform();
    const Vec3 origin = t.position();
    const Quat rotation = t.rotation();
    // Drawing the cosine evenly, not the angle, spreads directions evenly over the cap's area. An
    // angle of 0 gives cosine 1, straight ahead; 180 gives -1, the whole sphere.
    const float cos_max = std::cos(std::clamp(shape_angle, 0.f, 180.f) * kDeg2Rad);
    for (int i = 0; i < count && particles_.size() < cap; ++i) {
        // Uniform over the spherical cap around +Z.
        const float cos_theta = rng_.range(cos_max, 1.f);
        const float sin_theta = std::sqrt(std::max(0.f, 1.f - cos_theta * cos_theta));
        const float phi = rng_.range(0.f, 2.f * kPi);
        const Vec3 dir = rotation * Vec3(sin_theta * std::cos(phi), sin_theta * std::sin(phi), cos_theta);
        Particle p;
        p.position = origin;
        const float speed_share = std::clamp(speed_spread, 0.f, 1.f), size_share = std::clamp(size_spread, 0.f, 1.f);
        p.velocity = dir * start_speed * (speed_share > 0.f ? rng_.range(1.f - speed_share, 1.f + speed_share) : 1.f);
        p.color = start_color;
        p.start_alpha = start_color.a;
        p.start_size = start_size * (size_share > 0.f ? rng_.range(1.f - size_share, 1.f + size_share) : 1.f);
        p.size = p.start_size;
        p.lifetime = std::max(start_lifetime, 0.f);
        particles_.push_back(p);
    }
}

void ParticleSystem::simulate(float dt) {
    const Vec3 gravity(0.f, -9.81f * gravity_modifier * dt, 0.f);
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and i stays put, so the moved one is still updated
            // in this step.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity += gravity;
        p.position += p.velocity * dt;
        const float t = p.lifetime > 0.f ? p.age / p.lifetime : 1.f;
        p.size = p.start_size * (1.f + (end_size - 1.f) * t);
        p.color.a = p.start_alpha * (1.f + (end_alpha - 1.f) * t);
        ++i;
    }
    if (!is_emitting()) return;
    double span = dt;
    if (!looping && playback_time_ + span >= duration) {
        // The final step counts only the time left: with duration 5, playback time 4.9 and dt
        // 0.25, span is about 0.1.
        span = std::max(0.0, static_cast<double>(duration) - playback_time_);
        emitting_ = false;
        playing_ = false;
    }
    playback_time_ += dt;
    emit_accumulator_ += std::max(rate_over_time, 0.f) * span;
    // The fraction carries over: at rate 10 and dt 0.25, 2.5 spawns 2 and leaves 0.5, so the next
    // step spawns 3.
    const double whole = std::floor(emit_accumulator_);
    emit_accumulator_ -= whole;
    spawn(static_cast<int>(whole));
}

void ParticleSystem::on_enable() {
    // Room for all its particles now, not at a first burst in play (a pooled effect may be enabled
    // long before it first emits).
    reserve_particles();
    render_system().particles_.add(*this, render_slot_);
    if (play_on_awake) play();
}

void ParticleSystem::on_disable() {
    stop(true);
    if (RenderSystem* s = find_render_system()) s->particles_.remove(render_slot_);
}

}  // namespace vt
