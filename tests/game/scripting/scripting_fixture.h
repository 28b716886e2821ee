#pragma once
// Small physics scenes for the scripting kit's tests: one fixed step per frame, visitors that are
// moved by hand (kinematic bodies for trigger volumes, floating dynamic balls for solid contacts),
// and listeners that write the kit's events to the journal as "<event>:<other object>".
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "support/engine_fixture.h"

namespace vt::test {

class ScriptingTest : public EngineTest {
protected:
    static constexpr double kStep = 0.02;  // exactly one fixed step per frame

    PhysicsWorld& world() { return physics_world(engine); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.step(kStep);
    }
    // Frames covering `s` seconds of game time at time scale 1.
    void seconds(double s) { steps(static_cast<int>(std::lround(s / kStep))); }

    // A ball of radius 0.5 on a kinematic body, placed far from the origin until moved.
    GameObject& walker(const std::string& name, const std::string& tag = "Player", int layer = 0) {
        GameObject& o = engine.create_object(name);
        o.set_tag(tag);
        o.set_layer(layer);
        o.transform().set_position(away());
        o.add_component<SphereCollider>()->set_radius(0.5f);
        o.add_component<RigidBody>()->set_kinematic(true);
        return o;
    }
    // A ball of radius 0.5 on a dynamic body that gravity leaves alone.
    GameObject& ball(const std::string& name, const std::string& tag = "Player", int layer = 0) {
        GameObject& o = walker(name, tag, layer);
        auto* body = o.get_component<RigidBody>();
        body->set_kinematic(false);
        body->set_use_gravity(false);
        return o;
    }
    static Vec3 away() { return Vec3(0.f, 50.f, 0.f); }

    // Moves a visitor into the unit box at the origin (or out of it) and runs two steps, enough
    // for the contact to be found and announced.
    void enter(GameObject& o) { place(o, Vec3(0.f)); }
    void leave(GameObject& o) { place(o, away()); }
    // Sets a ball down on top of the unit box, overlapping it slightly.
    void touch(GameObject& o) { place(o, Vec3(0.f, 0.98f, 0.f)); }
    void place(GameObject& o, const Vec3& at) {
        o.transform().set_position(at);
        if (auto* body = o.get_component<RigidBody>(); body && !body->is_kinematic()) body->set_velocity(Vec3(0.f));
        steps(2);
    }

    // Writes "<what>:<name of the argument's object>" ("none" for an absent collider).
    template <class Event>
    void record(Event& event, const std::string& what) {
        event.add_listener([this, what](auto&& arg) { journal.push_back(what + ":" + name_of(arg)); });
    }

private:
    static std::string name_of(Collider* c) { return c ? c->game_object().name() : "none"; }
    static std::string name_of(const Collision& c) { return c.game_object ? c.game_object->name() : "none"; }
};

}  // namespace vt::test
