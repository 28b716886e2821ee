/*
 * Builds small physics scenes and records what their contacts report. The scene helpers create an
 * object, place it, attach its collider and return the object, so a test can still adjust it
 * before steps() advances the engine by 0.02 seconds a frame. A ContactLog added through log_on()
 * sends enter, exit, begin and end callbacks through note() into one journal, so the order of
 * entries across several objects can be compared. It holds that journal by raw pointer, so the
 * journal must outlive the callbacks.
 */
#pragma once
// Small scenes for the physics tests: boxes, balls and bodies built in code, one fixed step per
// frame, and a behaviour that writes every trigger and collision callback to the journal.
#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_queries.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "support/engine_fixture.h"

namespace vt::test {

// "<name>.enter:<other>", "stay", "exit", "begin", "end"; stays are only counted.
class ContactLog : public Behaviour {
public:
    ContactLog() = default;
    ContactLog(std::vector<std::string>* journal, std::string name) : journal_(journal), name_(std::move(name)) {}

    void on_trigger_enter(Collider& c) override { note("enter", c); }
    void on_trigger_stay(Collider& c) override {
        ++stays;
        // Stays skip the journal but still reach the hook, so a test can act from inside a stay
        // callback.
        if (on_event) on_event("stay", c);
    }
    void on_trigger_exit(Collider& c) override { note("exit", c); }
    void on_collision_enter(const Collision& c) override {
        // Stored before note() runs, so an on_event hook already sees this collision in last.
        last = c;
        note("begin", *c.collider);
    }
    void on_collision_exit(const Collision& c) override {
        last = c;
        note("end", *c.collider);
    }

    int stays = 0;
    Collision last;
    std::function<void(const char*, Collider&)> on_event;

private:
    void note(const char* what, Collider& other) {
        // The journal is null after default construction; the hook still works then.
        if (journal_) journal_->push_back(name_ + "." + what + ":" + other.game_object().name());
        if (on_event) on_event(what, other);
    }
    std::vector<std::string>* journal_ = nullptr;
    std::string name_;
};

class PhysicsTest : public EngineTest {
protected:
    static constexpr double kStep = 0.02;  // exactly one fixed step per frame

    PhysicsWorld& world() { return physics_world(engine); }
    PhysicsQueries queries() { return physics_queries(engine); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.step(kStep);
    }

    GameObject& box(const std::string& name, const Vec3& position, const Vec3& size = Vec3(1.f), bool trigger = false,
                    int layer = 0) {
        GameObject& o = engine.create_object(name);
        o.set_layer(layer);
        o.transform().set_position(position);
        auto* c = o.add_component<BoxCollider>();
        c->set_size(size);
        c->set_trigger(trigger);
        return o;
    }
    // The box is 1 thick and centred 0.5 below top, which puts its upper face exactly at top.
    GameObject& ground(float top = 0.f) { return box("Ground", Vec3(0.f, top - 0.5f, 0.f), Vec3(40.f, 1.f, 40.f)); }
    GameObject& ball(const std::string& name, const Vec3& position, float radius = 0.5f, bool body = true) {
        GameObject& o = engine.create_object(name);
        o.transform().set_position(position);
        o.add_component<SphereCollider>()->set_radius(radius);
        if (body) o.add_component<RigidBody>();
        return o;
    }
    ContactLog& log_on(GameObject& o) { return *o.add_component<ContactLog>(&journal, o.name()); }
};

}  // namespace vt::test
