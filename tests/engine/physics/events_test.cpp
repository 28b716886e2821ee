// Trigger enter/stay/exit and collision begin/end: order, the collision record, exits of destroyed
// and disabled objects, changes made inside callbacks, which pairs raise events at all, and the
// filters (layer matrix, ignored pairs).
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace vt::test {
namespace {

using Events = PhysicsTest;
using Lines = std::vector<std::string>;

RigidBody& floating(GameObject& o) {
    auto* b = o.get_component<RigidBody>();
    b->set_use_gravity(false);
    return *b;
}

TEST_F(Events, TriggerEnterStayExitReachBothSidesInOrder) {
    ground();
    GameObject& zone = box("Zone", Vec3(0.f, 3.f, 0.f), Vec3(2.f), true);  // y 2..4
    GameObject& b = ball("Ball", Vec3(0.f, 6.f, 0.f));
    ContactLog& zl = log_on(zone);
    ContactLog& bl = log_on(b);
    float entered_at = 0, left_at = 0;
    zl.on_event = [&](const char* what, Collider&) {
        if (std::string(what) == "enter") entered_at = b.transform().position().y;
        if (std::string(what) == "exit") left_at = b.transform().position().y;
    };
    steps(120);
    EXPECT_EQ(journal, (Lines{"Zone.enter:Ball", "Ball.enter:Zone", "Zone.exit:Ball", "Ball.exit:Zone",
                              "Ball.begin:Ground"}));
    // Enter when the ball's bottom reaches the top of the volume, exit when its top leaves the
    // bottom: in the step that gets there, so within one step's fall (about 6 and 9 units/s).
    EXPECT_LE(entered_at, 4.5f);
    EXPECT_GT(entered_at, 4.5f - 0.02f * 6.f);
    EXPECT_LE(left_at, 1.5f);
    EXPECT_GT(left_at, 1.5f - 0.02f * 10.f);
    EXPECT_GT(zl.stays, 10);
    EXPECT_EQ(zl.stays, bl.stays);
}

TEST_F(Events, ObjectsDestroyedOrDisabledInsideRaiseTheirExits) {
    GameObject& zone = box("Zone", Vec3(0.f), Vec3(10.f), true);
    log_on(zone);
    GameObject& a = ball("A", Vec3(-2.f, 0.f, 0.f));
    GameObject& b = ball("B", Vec3(2.f, 0.f, 0.f));
    floating(a);
    floating(b);
    log_on(a);
    log_on(b);
    steps(2);
    EXPECT_EQ(only(journal, "enter:Zone").size(), 2u);
    journal.clear();

    engine.destroy(&a);
    steps(1);  // destroyed at the end of the frame: the zone hears of it, the dead object does not
    EXPECT_EQ(journal, (Lines{"Zone.exit:A"}));
    journal.clear();

    b.set_active(false);  // at once, from the deactivation
    EXPECT_EQ(journal, (Lines{"Zone.exit:B"}));
    b.set_active(true);
    steps(1);
    EXPECT_EQ(journal, (Lines{"Zone.exit:B", "Zone.enter:B", "B.enter:Zone"}));
    journal.clear();

    // Only the collider switched off: its object is still active and hears the exit too.
    b.get_component<SphereCollider>()->set_enabled(false);
    EXPECT_EQ(journal, (Lines{"Zone.exit:B", "B.exit:Zone"}));
    steps(3);
    EXPECT_EQ(journal.size(), 2u);
}

// A removal's exit callback that removes another object in contact: the inner removal's exits
// come out in the middle, the outer removal's remaining exits after, each exactly once.
TEST_F(Events, AnExitCallbackMayRemoveAnotherObjectInContact) {
    GameObject& zone = box("Zone", Vec3(0.f), Vec3(10.f), true);
    GameObject& other_zone = box("Other", Vec3(0.f), Vec3(10.f), true);
    GameObject& a = ball("A", Vec3(-2.f, 0.f, 0.f));
    GameObject& b = ball("B", Vec3(2.f, 0.f, 0.f));
    floating(a);
    floating(b);
    ContactLog& zl = log_on(zone);
    log_on(other_zone);
    steps(2);
    journal.clear();
    zl.on_event = [&](const char* what, Collider& other) {
        if (std::string(what) == "exit" && &other.game_object() == &a) b.set_active(false);
    };
    a.set_active(false);
    EXPECT_EQ(journal, (Lines{"Zone.exit:A", "Zone.exit:B", "Other.exit:B", "Other.exit:A"}));
    journal.clear();
    a.set_active(true);  // and again, with the lists already made
    b.set_active(true);
    steps(1);
    journal.clear();
    a.set_active(false);
    EXPECT_EQ(journal, (Lines{"Zone.exit:A", "Zone.exit:B", "Other.exit:B", "Other.exit:A"}));
}

TEST_F(Events, CallbacksMayDestroyAndDisableWhileEventsAreHandedOut) {
    GameObject& zone = box("Zone", Vec3(0.f), Vec3(10.f), true);
    GameObject& x = ball("X", Vec3(-2.f, 0.f, 0.f));
    GameObject& y = ball("Y", Vec3(2.f, 0.f, 0.f));
    floating(x);
    floating(y);
    log_on(x);
    log_on(y);
    ContactLog& zl = log_on(zone);
    zl.on_event = [&](const char* what, Collider& other) {
        if (std::string(what) == "enter" && &other.game_object() == &x) {
            engine.destroy(&x);
            y.set_active(false);  // Y entered in the same step; its enter is withdrawn, not ended
        }
    };
    steps(1);
    EXPECT_EQ(journal, (Lines{"Zone.enter:X", "X.enter:Zone", "Zone.exit:X"}));
    journal.clear();
    y.set_active(true);
    steps(1);
    EXPECT_EQ(journal, (Lines{"Zone.enter:Y", "Y.enter:Zone"}));
    journal.clear();

    // The volume switching itself off inside its own callback.
    zl.on_event = [&](const char* what, Collider&) {
        if (std::string(what) == "stay") zone.set_active(false);
    };
    steps(1);
    EXPECT_EQ(journal, (Lines{"Y.exit:Zone"}));
    steps(2);
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(Events, PairsRaiseEventsOnlyWhenABodyOrMoverTakesPart) {
    GameObject& zone = box("Zone", Vec3(0.f), Vec3(10.f), true);
    log_on(zone);
    box("StaticInside", Vec3(1.f, 0.f, 0.f));  // static against static: nothing
    GameObject& held = box("Held", Vec3(-1.f, 0.f, 0.f));
    held.add_component<RigidBody>()->set_kinematic(true);  // a kinematic body counts
    // A trigger riding on a kinematic body meets plain static geometry.
    GameObject& rider = box("Rider", Vec3(20.f, 0.f, 0.f), Vec3(1.f), true);
    rider.add_component<RigidBody>()->set_kinematic(true);
    box("Wall", Vec3(20.5f, 0.f, 0.f));
    log_on(rider);
    // Solid contacts need a dynamic body: kinematic on static stays silent.
    GameObject& plate = box("Plate", Vec3(40.f, 0.f, 0.f));
    plate.add_component<RigidBody>()->set_kinematic(true);
    box("Under", Vec3(40.f, -0.9f, 0.f));
    log_on(plate);
    steps(3);
    std::sort(journal.begin(), journal.end());
    EXPECT_EQ(journal, (Lines{"Rider.enter:Wall", "Zone.enter:Held"}));
}

TEST_F(Events, CollisionBeginAndEndCarryTheRecord) {
    GameObject& g = ground();
    GameObject& b = ball("Ball", Vec3(0.f, 2.f, 0.f));
    ContactLog& gl = log_on(g);
    ContactLog& bl = log_on(b);
    Collision at_ball, at_ground;
    bl.on_event = [&](const char* what, Collider&) {
        if (std::string(what) == "begin") at_ball = bl.last;
    };
    gl.on_event = [&](const char* what, Collider&) {
        if (std::string(what) == "begin") at_ground = gl.last;
    };
    steps(60);
    ASSERT_EQ(journal, (Lines{"Ground.begin:Ball", "Ball.begin:Ground"}));
    float impact = std::sqrt(2.f * 9.81f * 1.5f);

    EXPECT_EQ(at_ball.collider, g.get_component<Collider>());
    EXPECT_EQ(at_ball.game_object, &g);
    EXPECT_EQ(at_ball.rigid_body, nullptr);
    EXPECT_EQ(at_ball.this_collider, b.get_component<Collider>());
    EXPECT_EQ(at_ball.transform(), &g.transform());
    ASSERT_FALSE(at_ball.contacts.empty());
    for (const ContactPoint& p : at_ball.contacts) {
        EXPECT_NEAR(p.normal.y, 1.f, 1e-3f);  // from the ground towards the ball
        EXPECT_NEAR(p.point.y, 0.f, 0.05f);
        EXPECT_NEAR(p.point.x, 0.f, 0.05f);
        EXPECT_LE(p.separation, 1e-3f);
        EXPECT_EQ(p.this_collider, b.get_component<Collider>());
        EXPECT_EQ(p.other_collider, g.get_component<Collider>());
    }
    EXPECT_NEAR(at_ball.relative_velocity.y, impact, 0.3f);  // the ground comes up at the ball

    EXPECT_EQ(at_ground.collider, b.get_component<Collider>());
    EXPECT_EQ(at_ground.rigid_body, b.get_component<RigidBody>());
    EXPECT_EQ(at_ground.transform(), &b.transform());
    ASSERT_FALSE(at_ground.contacts.empty());
    EXPECT_NEAR(at_ground.contacts[0].normal.y, -1.f, 1e-3f);
    EXPECT_NEAR(at_ground.relative_velocity.y, -impact, 0.3f);

    b.get_component<RigidBody>()->add_force(Vec3(0.f, 8.f, 0.f), ForceMode::velocity_change);
    steps(5);
    EXPECT_EQ(journal, (Lines{"Ground.begin:Ball", "Ball.begin:Ground", "Ground.end:Ball", "Ball.end:Ground"}));
    EXPECT_TRUE(bl.last.contacts.empty());
    EXPECT_EQ(bl.last.collider, g.get_component<Collider>());
}

TEST_F(Events, ABodysObjectHearsTheContactsOfItsChildrensColliders) {
    ground();
    GameObject& body = engine.create_object("Body");
    body.transform().set_position(Vec3(0.f, 1.f, 0.f));
    body.add_component<RigidBody>();
    GameObject& part = ball("Part", Vec3(0.f, 1.f, 0.f), 0.5f, false);
    part.transform().set_parent(&body.transform());
    log_on(body);
    log_on(part);
    steps(40);
    EXPECT_EQ(journal, (Lines{"Part.begin:Ground", "Body.begin:Ground"}));
    EXPECT_NEAR(body.transform().position().y, 0.5f, 0.02f);
}

TEST_F(Events, IgnoredPairsAndTheLayerMatrixKeepThingsApart) {
    GameObject& g = ground();
    g.set_layer(9);
    GameObject& a = ball("A", Vec3(0.f, 1.f, 0.f));
    GameObject& b = ball("B", Vec3(3.f, 1.f, 0.f));
    b.set_layer(8);
    GameObject& c = ball("C", Vec3(-3.f, 1.f, 0.f));
    log_on(a);
    log_on(b);
    log_on(c);
    world().ignore_collision(*a.get_component<Collider>(), *g.get_component<Collider>());
    world().ignore_layer_collision(8, 9);
    EXPECT_TRUE(world().collision_ignored(*g.get_component<Collider>(), *a.get_component<Collider>()));
    EXPECT_FALSE(world().layers_collide(9, 8));
    EXPECT_TRUE(world().layers_collide(8, 8));
    steps(60);
    EXPECT_LT(a.transform().position().y, -2.f);
    EXPECT_LT(b.transform().position().y, -2.f);
    EXPECT_NEAR(c.transform().position().y, 0.5f, 0.02f);
    EXPECT_EQ(journal, (Lines{"C.begin:Ground"}));
    // The matrix is about contacts; queries still see the ground.
    EXPECT_TRUE(queries().raycast(Vec3(3.f, 5.f, 0.f), Vec3(0.f, -1.f, 0.f), {.max_distance = 10.f, .layers = 1u << 9}));

    // Ignoring a pair that touches ends it, and the ball drops through.
    world().ignore_collision(*c.get_component<Collider>(), *g.get_component<Collider>());
    steps(30);
    EXPECT_EQ(journal, (Lines{"C.begin:Ground", "C.end:Ground"}));
    EXPECT_LT(c.transform().position().y, 0.f);

    // And lifting it again lets a new ball land.
    world().ignore_layer_collision(8, 9, false);
    GameObject& d = ball("D", Vec3(6.f, 1.f, 0.f));
    d.set_layer(8);
    steps(60);
    EXPECT_NEAR(d.transform().position().y, 0.5f, 0.02f);
}

// Objects built by a scene's build function join the world when the scene is created; loading the
// next scene ends what touched, telling only the objects that survive the load.
TEST_F(Events, SceneLoadsStartAndEndContacts) {
    GameObject* player = nullptr;
    engine.set_build_list({SceneDefinition{"First",
                                           [&](Scene&, Engine&) {
                                               GameObject& zone = box("Zone", Vec3(0.f), Vec3(10.f), true);
                                               log_on(zone);
                                               player = &ball("Player", Vec3(0.f));
                                               player->get_component<RigidBody>()->set_use_gravity(false);
                                               log_on(*player);
                                           }},
                           SceneDefinition{"Second", [](Scene&, Engine&) {}}});
    engine.load_scene_now(0);
    engine.dont_destroy_on_load(*player);
    steps(1);
    EXPECT_EQ(journal, (Lines{"Zone.enter:Player", "Player.enter:Zone"}));
    engine.load_scene(1);
    steps(1);
    EXPECT_EQ(journal, (Lines{"Zone.enter:Player", "Player.enter:Zone", "Player.exit:Zone"}));
    steps(2);
    EXPECT_EQ(journal.size(), 3u);
    EXPECT_TRUE(player->get_component<Collider>()->in_world());
}

TEST_F(Events, NothingStepsWhileTheTimeScaleIsZero) {
    ground();
    GameObject& b = ball("Ball", Vec3(0.f, 3.f, 0.f));
    log_on(b);
    steps(5);
    float y = b.transform().position().y;
    engine.time().set_time_scale(0.f);
    steps(100);
    EXPECT_EQ(b.transform().position().y, y);
    EXPECT_TRUE(journal.empty());
    engine.time().set_time_scale(1.f);
    steps(60);
    EXPECT_EQ(journal, (Lines{"Ball.begin:Ground"}));
}

// A bullet-sized ball at 150 m/s moves three metres a step: stepped from pose to pose it passes a
// plate 5 cm thick without touching it; a continuous body strikes the plate and reports it, also
// when the plate stands slanted and turns it away within the step that touched it.
TEST_F(Events, AContinuousBodyCannotPassAThinPlateBetweenSteps) {
    for (bool continuous : {false, true}) {
      for (float slant : {0.f, 60.f}) {
        SCOPED_TRACE(testing::Message() << (continuous ? "continuous " : "discrete ") << slant);
        journal.clear();
        const float x = (continuous ? 10.f : -10.f) + slant;
        GameObject& plate = engine.create_object(continuous ? "Plate C" : "Plate D");
        plate.transform().set_position(Vec3(x, 0.f, 20.f));
        plate.transform().set_rotation(glm::angleAxis(glm::radians(slant), Vec3(0.f, 1.f, 0.f)));
        plate.transform().set_local_scale(Vec3(2.f, 2.f, 0.05f));
        plate.add_component<BoxCollider>();
        log_on(plate);
        GameObject& bullet = engine.create_object("Bullet");
        bullet.transform().set_position(Vec3(x, 0.f, 0.f));
        bullet.add_component<SphereCollider>()->set_radius(0.03f);
        auto* body = bullet.add_component<RigidBody>();
        body->set_use_gravity(false);
        body->set_mass(0.05f);
        body->set_continuous(continuous);
        body->set_velocity(Vec3(0.f, 0.f, 150.f));
        steps(20);
        if (continuous) {
            ASSERT_FALSE(journal.empty());
            EXPECT_EQ(journal.front(), "Plate C.begin:Bullet");
            if (slant == 0.f) {
                EXPECT_LT(bullet.transform().position().z, 20.f);
            }
        } else {
            EXPECT_EQ(journal, Lines{});
            EXPECT_GT(bullet.transform().position().z, 40.f);
        }
      }
    }
}

}  // namespace
}  // namespace vt::test
