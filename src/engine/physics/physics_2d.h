#pragma once
// The engine system behind the 2D colliders: after each fixed step it finds which triggers
// overlap which other 2D colliders and raises enter and exit events (on_trigger_enter_2d /
// on_trigger_exit_2d) on the behaviours of both objects. A collider disabled or destroyed while
// overlapping raises its exits at once. Every pair is tested each step, which suits the handful of
// 2D volumes a scene has.
#include <cstdint>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/ref.h"
#include "engine/physics/collider_2d.h"

namespace vt {

class Engine;

class Physics2D final : public EngineSystem {
public:
    explicit Physics2D(Engine& engine);
    ~Physics2D() override;

    static bool overlap(const Shape2D& a, const Shape2D& b);

    void fixed_step() override;
    void scene_unloading(Scene& scene) override { unloading_ = &scene; }
    void scene_loaded(Scene&) override { unloading_ = nullptr; }

private:
    friend class Collider2D;
    struct Pair {
        std::uint64_t key;
        Collider2D* a;
        Collider2D* b;
        bool announced;
    };
    struct Event {
        bool enter;
        std::uint64_t key;
        Ref<Collider2D> a, b;
        std::uint32_t generation_a, generation_b;
    };

    void add(Collider2D& c);
    void remove(Collider2D& c, bool announce);
    void dispatch(std::vector<Event>& events);
    Pair* find(std::uint64_t key);

    std::vector<Collider2D*> colliders_;
    std::vector<Shape2D> shapes_;
    std::vector<Pair> previous_, current_, next_;
    std::vector<Event> events_;
    const Scene* unloading_ = nullptr;
};

// The current engine's 2D system, added to it when missing.
Physics2D& physics_2d();

}  // namespace vt
