// The physics components in a scene file: their settings reach the components and the physics
// world through the setters, their operations answer messages, and bad values are refused with
// their place in the file.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/physics/box_collider_2d.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/reflect/scene_loader.h"
#include "support/scene_text_fixture.h"
#include "engine/reflect/scene_writer.h"
#include "physics_fixture.h"

namespace vt::test {
namespace {

// Loads one scene text with 3D and 2D colliders, a rigid body and a character mover, then follows
// the settings from the JSON to the component getters and on to raycasts against the stepped
// world. The first test goes on to drive the crate through named messages and writes one object
// back to JSON. The second test gives the loader small scenes with a single component each and
// compares the one problem that comes back. Expected numbers in the first test are worked out from
// this text, so the two have to change together.
const char* kScene = R"({"objects": [
  {"name": "Crate", "position": [0, 5, 0], "components": [
    {"type": "BoxCollider", "fields": {"center": [0, 0.5, 0], "size": [2, 1, -3]}},
    {"type": "RigidBody", "fields": {"mass": 4, "drag": 0.5, "angular_drag": 0.25, "use_gravity": false,
                                     "is_kinematic": true, "max_angular_velocity": 3, "freeze_rotation": true}}]},
  {"name": "Ball", "position": [10, 0, 0], "components": [
    {"type": "SphereCollider", "fields": {"is_trigger": true, "center": [1, 0, 0], "radius": 0.25}}]},
  {"name": "Pill", "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.5, "direction": 2}}]},
  {"name": "Walker", "position": [-10, 0, 0], "components": [{"type": "CharacterMover", "fields": {
    "center": [0, 1, 0], "height": 1.8, "radius": 0.4, "slope_limit": 50, "step_offset": 0.5, "skin_width": 0.05}}]},
  {"name": "Flat", "components": [{"type": "BoxCollider2D", "fields": {"is_trigger": true, "offset": [1, 2], "size": [3, 4]}},
                                  {"type": "CircleCollider2D", "fields": {"radius": 2}}]}
]})";

class PhysicsSceneFile : public SceneTextTest<PhysicsTest> {
protected:
    PhysicsSceneFile() : SceneTextTest("physics.json") {}
};

// The getters are read before the first step, so they check what the setters stored; the raycasts
// further down check what the physics world made of it.
TEST_F(PhysicsSceneFile, SettingsReachTheComponentsAndTheWorld) {
    load_text(kScene);
    GameObject* crate = engine.find("Crate");
    ASSERT_NE(crate, nullptr);
    auto* box = crate->get_component<BoxCollider>();
    auto* body = crate->get_component<RigidBody>();
    // A missing component ends the test here, because the lines below dereference both pointers.
    ASSERT_TRUE(box && body);
    EXPECT_EQ(box->center(), Vec3(0, 0.5f, 0));
    EXPECT_EQ(box->size(), Vec3(2, 1, 3));  // the setter takes absolute sizes
    EXPECT_FLOAT_EQ(body->mass(), 4);
    EXPECT_FLOAT_EQ(body->drag(), 0.5f);
    EXPECT_FLOAT_EQ(body->angular_drag(), 0.25f);
    EXPECT_FALSE(body->use_gravity());
    EXPECT_TRUE(body->is_kinematic());
    EXPECT_FLOAT_EQ(body->max_angular_velocity(), 3);
    EXPECT_TRUE(body->freeze_rotation());

    auto* sphere = engine.find("Ball")->get_component<SphereCollider>();
    EXPECT_TRUE(sphere->is_trigger());
    EXPECT_EQ(sphere->center(), Vec3(1, 0, 0));
    EXPECT_FLOAT_EQ(sphere->radius(), 0.25f);
    auto* capsule = engine.find("Pill")->get_component<CapsuleCollider>();
    // 0.3 has no exact binary form, so this comparison allows a few units in the last place.
    EXPECT_FLOAT_EQ(capsule->radius(), 0.3f);
    EXPECT_FLOAT_EQ(capsule->height(), 1.5f);
    EXPECT_EQ(capsule->direction(), 2);
    auto* mover = engine.find("Walker")->get_component<CharacterMover>();
    EXPECT_EQ(mover->center(), Vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(mover->height(), 1.8f);
    EXPECT_FLOAT_EQ(mover->radius(), 0.4f);
    EXPECT_FLOAT_EQ(mover->slope_limit(), 50);
    EXPECT_FLOAT_EQ(mover->step_offset(), 0.5f);
    EXPECT_FLOAT_EQ(mover->skin_width(), 0.05f);
    GameObject* flat = engine.find("Flat");
    auto* box2 = flat->get_component<BoxCollider2D>();
    EXPECT_TRUE(box2->is_trigger());
    EXPECT_EQ(box2->offset(), Vec2(1, 2));
    EXPECT_EQ(box2->size(), Vec2(3, 4));
    EXPECT_FLOAT_EQ(flat->get_component<CircleCollider2D>()->radius(), 2);

    // The world has the shapes as the file gave them: the crate's top is at 5 + 0.5 + 0.5, and
    // the kinematic body without gravity stays there.
    steps(10);
    RaycastHit hit;
    // The ray runs down the line x = 0, z = 0 from y = 20, so the crate's top is the first surface
    // it should meet. A miss ends the test, since the next lines read hit.
    ASSERT_TRUE(queries().raycast(Vec3(0, 20, 0), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.point.y, 6, 1e-3);
    // The ball's trigger sits one unit to the side of its object.
    EXPECT_TRUE(queries().raycast(Vec3(11, 5, 0), Vec3(0, -1, 0), hit, {.triggers = QueryTriggers::hit}));
    // The object is at x = 10 and the center adds 1, so the sphere covers x = 10.75 to 11.25. The
    // ray at x = 11 would pass it by if the offset were lost.
    EXPECT_EQ(hit.collider, sphere);

    // Operations by name: released and given gravity, the crate falls.
    crate->send_message("set_kinematic", false);
    // Both messages are needed: a kinematic body ignores gravity, and a free body without gravity
    // would stay at rest at y = 5.
    crate->send_message("set_use_gravity", true);
    EXPECT_FALSE(body->is_kinematic());
    steps(10);
    EXPECT_LT(crate->transform().position().y, 4.9f);

    // Written back, only the settings that differ from a fresh component appear.
    Problems problems;
    nlohmann::json j = write_object(*engine.find("Pill"), problems);
    // The whole fields object is compared, so an extra key fails the test as surely as a missing
    // one. JSON numbers compare exactly, so the radius has to be written as 0.3; widening the
    // float 0.3f to a double gives about 0.30000001, which is not equal.
    EXPECT_EQ(j["components"][0]["fields"], nlohmann::json::parse(R"({"radius": 0.3, "height": 1.5, "direction": 2})"));
}

TEST_F(PhysicsSceneFile, WrongAndRefusedValuesAreProblemsAtTheirPlace) {
    struct Case {
        const char* component;
        const char* where;
        const char* message;
    };
    // The rows mix two kinds of failure. Some values have the wrong JSON form, such as a string
    // for a mass or two numbers for a 3D size. Others are well formed but turned down by the
    // component, such as mass -1 or direction 3, and there the component's own text follows "the
    // value is refused". The last row is about the component type itself, so its place is "/type"
    // and not a field.
    const Case cases[] = {
        {R"({"type": "RigidBody", "fields": {"mass": "heavy"}})", "/fields/mass", "expected a number, got a string"},
        {R"({"type": "RigidBody", "fields": {"mass": -1}})", "/fields/mass",
         "the value is refused: rigid body: mass -1 refused, it must be positive"},
        {R"({"type": "CapsuleCollider", "fields": {"direction": 3}})", "/fields/direction",
         "the value is refused: capsule collider: direction 3 refused"},
        {R"({"type": "BoxCollider", "fields": {"size": [1, 2]}})", "/fields/size", "expected a list of 3 numbers"},
        {R"({"type": "BoxCollider2D", "fields": {"is_trigger": 1}})", "/fields/is_trigger", "expected true or false"},
        {R"({"type": "Collider"})", "/type", "a Collider cannot be created from scene data"},
    };
    for (const Case& c : cases) {
        Problems p = problems_of(std::string(R"({"objects": [{"name": "X", "components": [)") + c.component + "]}]}");
        // Exactly one problem is expected, so a bad value must not be reported twice. A failure
        // here leaves the test at once, which protects p[0] below but also skips the remaining
        // rows.
        ASSERT_EQ(p.size(), 1u) << c.component;
        // Each scene has one object with one component, so the prefix is fixed; the first row
        // gives "/objects/0/components/0/fields/mass".
        EXPECT_EQ(p[0].location, std::string("/objects/0/components/0") + c.where) << c.component;
        EXPECT_NE(p[0].message.find(c.message), std::string::npos) << p[0].message;
    }
}

}  // namespace
}  // namespace vt::test
