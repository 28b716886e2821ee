#pragma once
// A particle emitter and its live particles, simulated in game time by the render system (frozen
// at time scale 0). Particles start at the object's position and fly out in a cone around its
// forward. Its look (material and tint) is the Renderer on the same object.
//
// Over its life a particle's size goes from start_size to start_size * end_size and its alpha
// from the start colour's to that times end_alpha; speed_spread and size_spread (0..1) vary each
// particle's start speed and size by up to that share, from the seeded generator.
//
// Playing emits rate_over_time particles per second; a system that is not looping stops emitting
// after `duration` seconds. emit(n) adds n particles at once whether or not the system plays.
// The particle store is sized once to max_particles (capped at kMaxParticles), so simulation does
// not allocate.
#include <cstdint>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/render/render_list.h"

namespace vt {

struct Particle {
    Vec3 position{0.f};
    Vec3 velocity{0.f};
    Color color{1.f};
    float size = 1.f;
    float start_size = 1.f;
    float start_alpha = 1.f;
    float age = 0.f;
    float lifetime = 1.f;
};

class ParticleSystem : public Behaviour {
public:
    // Far above any effect's need: a system's store of this many is a few megabytes.
    static constexpr int kMaxParticles = 100'000;

    float duration = 5.f;
    bool looping = true;
    bool play_on_awake = true;  // starts playing whenever it becomes enabled on an active object
    float start_lifetime = 5.f;
    float start_speed = 5.f;
    float start_size = 1.f;
    Color start_color{1.f, 1.f, 1.f, 1.f};
    float gravity_modifier = 0.f;
    int max_particles = 1000;  // at most kMaxParticles (a scene that asks more is refused)
    float rate_over_time = 10.f;  // the constant emission rate, particles per second
    float shape_angle = 25.f;     // half-angle of the emission cone, degrees (180: every direction)
    float end_size = 1.f;         // size at the end of life, times the start size
    float end_alpha = 1.f;        // alpha at the end of life, times the start alpha
    float speed_spread = 0.f;
    float size_spread = 0.f;
    std::uint32_t random_seed = 1;

    void play();
    // Stops emitting; live particles fly on until their lifetime ends (or vanish with clear).
    void stop(bool clear_particles = false);
    void clear() { particles_.clear(); }
    void emit(int count);

    bool is_playing() const { return playing_; }
    bool is_emitting() const { return playing_ && emitting_; }
    bool is_alive() const { return playing_ || !particles_.empty(); }
    int particle_count() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Seconds of game time since play().
    float playback_time() const { return static_cast<float>(playback_time_); }

    // Advances the particles and the emission by dt seconds (the render system calls it).
    void simulate(float dt);

    void on_enable() override;
    void on_disable() override;
    // A fresh copy (a pool's effect made at load) takes the room for its particles now.
    void copied() { reserve_particles(); }

    BOOST_DESCRIBE_CLASS(ParticleSystem, (),
                         (duration, looping, play_on_awake, start_lifetime, start_speed, start_size, start_color,
                          gravity_modifier, max_particles, rate_over_time, shape_angle, end_size, end_alpha, speed_spread,
                          size_spread, random_seed, play, stop, clear,
                          emit),
                         (), ())

private:
    friend class RenderList<ParticleSystem>;
    RenderSlot render_slot_;
    void reserve_particles();
    void spawn(int count);

    std::vector<Particle> particles_;
    Random rng_{1};
    bool seeded_ = false;
    bool playing_ = false;
    bool emitting_ = false;
    double playback_time_ = 0;
    double emit_accumulator_ = 0;
};

}  // namespace vt
