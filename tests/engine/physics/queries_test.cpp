// Ray, line, sphere and overlap queries: the hit record, layer masks, triggers, world scale, mesh
// geometry, and colliders following their objects.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "physics_fixture.h"
#include "support/vec_compare.h"

namespace vt::test {
namespace {

using Queries = PhysicsTest;

TEST_F(Queries, RaycastHitRecordNamesPointNormalDistanceColliderBodyAndObject) {
    GameObject& crate = box("Crate", Vec3(0.f, 0.f, 5.f));
    auto* body = crate.add_component<RigidBody>();
    body->set_use_gravity(false);
    GameObject& lid = box("Lid", Vec3(0.f, 2.f, 5.f));
    lid.transform().set_parent(&crate.transform());
    GameObject& wall = box("Wall", Vec3(0.f, 0.f, 10.f), Vec3(4.f, 4.f, 1.f));
    // Without this the raycast would still meet the lid as a separate collider with no body above
    // it.
    world().sync_transforms();  // the re-parenting reaches the world

    RaycastHit hit;
    ASSERT_TRUE(queries().raycast(Vec3(0.f), Vec3(0.f, 0.f, 2.f), hit));  // direction need not be unit length
    EXPECT_TRUE(near_vec(hit.point, Vec3(0.f, 0.f, 4.5f), 1e-3f));
    EXPECT_TRUE(near_vec(hit.normal, Vec3(0.f, 0.f, -1.f), 1e-3f));
    // The near face is at 5 - 0.5 = 4.5. A result of 4.5 and not 2.25 shows that distance is in
    // world units, not in multiples of the direction of length 2.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_EQ(hit.collider, crate.get_component<BoxCollider>());
    EXPECT_EQ(hit.rigid_body, body);
    EXPECT_EQ(hit.game_object(), &crate);

    // A child's collider belongs to the parent's body: the hit's transform is the body's.
    ASSERT_TRUE(queries().raycast(Vec3(0.f, 2.f, 0.f), Vec3(0.f, 0.f, 1.f), hit));
    EXPECT_EQ(hit.collider, lid.get_component<BoxCollider>());
    EXPECT_EQ(hit.game_object(), &lid);
    EXPECT_EQ(hit.rigid_body, body);
    EXPECT_EQ(hit.transform(), &crate.transform());

    // Static geometry: no body, the collider's own transform.
    ASSERT_TRUE(queries().raycast(Vec3(1.5f, 0.f, 0.f), Vec3(0.f, 0.f, 1.f), hit));
    EXPECT_EQ(hit.game_object(), &wall);
    EXPECT_EQ(hit.rigid_body, nullptr);
    EXPECT_EQ(hit.transform(), &wall.transform());
    // At x = 1.5 the ray passes the crate, which ends at x = 0.5, and meets the wall's near face
    // at 10 - 0.5 = 9.5.
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
}

// Three boxes stand in line on layers 2, 1 and 0, so the name of the nearest hit tells which of
// them the filters let through.
TEST_F(Queries, MasksAndTriggerChoice) {
    box("Zone", Vec3(0.f, 0.f, 2.f), Vec3(1.f), true, 2);
    box("Near", Vec3(0.f, 0.f, 4.f), Vec3(1.f), false, 1);
    box("Far", Vec3(0.f, 0.f, 8.f), Vec3(1.f), false, 0);
    struct Case {
        std::uint32_t mask;
        QueryTriggers triggers;
        bool global_hits_triggers;
        const char* expected;  // nullptr: no hit
    };
    // Bit n of a mask admits layer n. A mask of 1u << 2 leaves just Zone, which ignore then drops
    // as a trigger, so nothing is hit; 1u << 0 passes over Zone and Near and reaches Far.
    const Case cases[] = {
        {kAllLayers, QueryTriggers::global, true, "Zone"},   // triggers are hit by default
        {kAllLayers, QueryTriggers::ignore, true, "Near"},
        {kAllLayers, QueryTriggers::global, false, "Near"},  // the world's setting
        {kAllLayers, QueryTriggers::hit, false, "Zone"},     // overrides it
        {1u << 0, QueryTriggers::hit, true, "Far"},
        {1u << 2, QueryTriggers::ignore, true, nullptr},
        {(1u << 2) | (1u << 0), QueryTriggers::global, true, "Zone"},
        {0u, QueryTriggers::hit, true, nullptr},
    };
    for (const Case& c : cases) {
        // Set anew for each case, so no case inherits the setting of the one before it.
        world().set_queries_hit_triggers(c.global_hits_triggers);
        RaycastHit hit;
        bool got = queries().raycast(Vec3(0.f), Vec3(0.f, 0.f, 1.f), hit, {.max_distance = 100.f, .layers = c.mask, .triggers = c.triggers});
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << " triggers " << static_cast<int>(c.triggers));
        if (!c.expected) {
            EXPECT_FALSE(got);
        } else {
            ASSERT_TRUE(got);
            EXPECT_EQ(hit.game_object()->name(), c.expected);
        }
    }
}

TEST_F(Queries, RaycastAllIsSortedOncePerColliderAndMasked) {
    // Created out of distance order (9, 3, 5, 6), so a result in creation order would fail the
    // name check below.
    box("C", Vec3(0.f, 0.f, 9.f));
    box("A", Vec3(0.f, 0.f, 3.f));
    box("Skipped", Vec3(0.f, 0.f, 5.f), Vec3(1.f), false, 4);
    box("B", Vec3(0.f, 0.f, 6.f), Vec3(1.f), true);
    // A mesh crossed twice by the ray (two walls of one collider) is reported once, at its nearer wall.
    auto mesh = std::make_shared<TriangleMesh>();
    // Two parallel triangles at z = 11 and z = 12, both crossed by a ray along the z axis.
    mesh->vertices = {{-1, -1, 11}, {1, -1, 11}, {0, 1, 11}, {-1, -1, 12}, {1, -1, 12}, {0, 1, 12}};
    mesh->indices = {0, 1, 2, 3, 4, 5};
    engine.create_object("Mesh").add_component<MeshCollider>()->set_mesh(mesh);

    std::vector<RaycastHit> hits;
    // The mask clears layer 4 alone, which removes Skipped. B is a trigger and still counts, since
    // triggers are hit by default.
    int n = queries().raycast_all(Vec3(0.f), Vec3(0.f, 0.f, 1.f), hits, {.max_distance = 50.f, .layers = ~(1u << 4)});
    ASSERT_EQ(n, 4);
    std::vector<std::string> names;
    for (const auto& h : hits) names.push_back(h.game_object()->name());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C", "Mesh"}));
    EXPECT_NEAR(hits[0].distance, 2.5f, 1e-3f);
    EXPECT_NEAR(hits[3].distance, 11.f, 1e-3f);
    EXPECT_GE(hits[3].triangle_index, 0);

    // Again four, but a different four: without the mask Skipped comes back, while B drops out as
    // a trigger.
    EXPECT_EQ(queries().raycast_all(Vec3(0.f), Vec3(0.f, 0.f, 1.f), hits, {.max_distance = 50.f, .triggers = QueryTriggers::ignore}), 4);
    // A's near face is at 2.5; the next one, Skipped's at 4.5, lies beyond the reach of 4.
    EXPECT_EQ(queries().raycast_all(Vec3(0.f), Vec3(0.f, 0.f, 1.f), hits, {.max_distance = 4.f}), 1);  // the reach counts
    EXPECT_EQ(queries().raycast_all(Vec3(0.f), Vec3(0.f, 0.f, -1.f), hits), 0);
    // The vector held a hit from the call before, so a query that finds nothing must also clear
    // old results.
    EXPECT_TRUE(hits.empty());
}

TEST_F(Queries, RaysIgnoreWhatTheyStartInAndRespectTheirReach) {
    // Reaches 1 unit to each side, so rays from the origin start inside it and must pass out
    // through its wall without a hit.
    box("Shell", Vec3(0.f), Vec3(2.f));
    box("Target", Vec3(0.f, 0.f, 6.f));
    RaycastHit hit;
    ASSERT_TRUE(queries().raycast(Vec3(0.f), Vec3(0.f, 0.f, 1.f), hit));
    EXPECT_EQ(hit.game_object()->name(), "Target");
    // The target's near face is at 6 - 0.5 = 5.5, so reaches of 5.4 and 5.6 fall just short of it
    // and just past it.
    EXPECT_FALSE(queries().raycast(Vec3(0.f), Vec3(0.f, 0.f, 1.f), {.max_distance = 5.4f}));
    EXPECT_TRUE(queries().raycast(Vec3(0.f), Vec3(0.f, 0.f, 1.f), {.max_distance = 5.6f}));
    EXPECT_FALSE(queries().raycast(Vec3(0.f), Vec3(0.f), hit));               // no direction
    EXPECT_FALSE(queries().raycast(Vec3(0.f), Vec3(0.f, 0.f, 1.f), hit, {.max_distance = 0.f}));  // no reach
    // Lines: between two points only.
    EXPECT_FALSE(queries().linecast(Vec3(0.f, 0.f, 2.f), Vec3(0.f, 0.f, 5.4f)));
    ASSERT_TRUE(queries().linecast(Vec3(0.f, 0.f, 2.f), Vec3(0.f, 0.f, 5.6f), hit));
    // Measured from the start of the line, not from the world's origin: 5.5 - 2 = 3.5.
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    // Same line as the hit above, but the mask admits only layer 3 and Target is on layer 0.
    EXPECT_FALSE(queries().linecast(Vec3(0.f, 0.f, 2.f), Vec3(0.f, 0.f, 5.6f), {.layers = 1u << 3}));
}

TEST_F(Queries, SphereCastSweepsItsRadius) {
    box("Post", Vec3(0.8f, 0.f, 5.f));  // 0.3 beside the cast's line
    box("Hidden", Vec3(0.8f, 0.f, 3.f), Vec3(1.f), false, 6);
    box("Around", Vec3(0.f), Vec3(0.6f));  // overlapped at the origin: not reported
    // A plain ray misses, because Post begins at x = 0.3. It shows that the hit below comes from
    // the sphere's radius. The ray starts at z = 1, clear of Around.
    EXPECT_FALSE(queries().raycast(Vec3(0.f, 0.f, 1.f), Vec3(0.f, 0.f, 1.f), {.max_distance = 20.f, .layers = ~(1u << 6)}));
    RaycastHit hit;
    ASSERT_TRUE(queries().sphere_cast(Vec3(0.f), 0.5f, Vec3(0.f, 0.f, 1.f), hit, {.max_distance = 20.f, .layers = ~(1u << 6)}));
    EXPECT_EQ(hit.game_object()->name(), "Post");
    // The centre stops where the sphere first touches the post's near edge at x = 0.3 (box edges
    // are rounded by Bullet's collision margin of 0.04, which moves an edge contact by about 0.02).
    float expected = 4.5f - std::sqrt(0.5f * 0.5f - 0.3f * 0.3f);
    // With the edge 0.3 to the side, the centre stops sqrt(0.25 - 0.09) = 0.4 before it, at 4.5 -
    // 0.4 = 4.1.
    EXPECT_NEAR(hit.distance, expected, 0.03f);
    EXPECT_NEAR(hit.point.z, 4.5f, 0.03f);
    EXPECT_NEAR(hit.point.x, 0.3f, 0.03f);
    // With no mask, Hidden comes first: its near edge is at z = 2.5, two units ahead of Post's.
    ASSERT_TRUE(queries().sphere_cast(Vec3(0.f), 0.5f, Vec3(0.f, 0.f, 1.f), hit));
    EXPECT_EQ(hit.game_object()->name(), "Hidden");
    // The reach limits the centre's travel: at 2 the sphere's front is at 2.5, well short of Post.
    EXPECT_FALSE(queries().sphere_cast(Vec3(0.f), 0.5f, Vec3(0.f, 0.f, 1.f), hit, {.max_distance = 2.f, .layers = ~(1u << 6)}));
    // A radius of 0.1 passes 0.2 clear of Post's edge at x = 0.3.
    EXPECT_FALSE(queries().sphere_cast(Vec3(0.f), 0.1f, Vec3(0.f, 0.f, 1.f), hit, {.max_distance = 20.f, .layers = ~(1u << 6)}));
}

TEST_F(Queries, BoxAndCapsuleCastsSweepTheirShapeAndBoxOverlapsTouch) {
    GameObject& wall = box("Wall", Vec3(0.f, 0.f, 5.f));                      // near face z 4.5, x -0.5..0.5
    GameObject& post = box("Post", Vec3(1.1f, 0.f, 3.f), Vec3(1.f), false, 3);  // near face z 2.5, x 0.6..1.6
    const Vec3 ahead(0.f, 0.f, 1.f);
    // Half the diagonal is 0.5 * sqrt(2) = 0.707, past the post's side at x = 0.6. The same cube
    // upright reaches only 0.5 and slips by, which is what separates the first two checks.
    const Quat turned = euler(0.f, 45.f, 0.f);  // the half-unit cube reaches 0.707 to each side
    const std::uint32_t no_post = ~(1u << 3);
    RaycastHit hit;
    // Both cast helpers write into the one hit above, and check() reads it. The cast is an
    // argument of check(), so it has finished before the body looks at hit.
    auto box_cast = [&](const Quat& q, std::uint32_t layers = kAllLayers) {
        return queries().box_cast(Vec3(0.f), Vec3(0.5f), q, ahead, hit, {.layers = layers});
    };
    auto capsule_cast = [&](const Vec3& a, const Vec3& b, float radius) {
        return queries().capsule_cast(a, b, radius, ahead, hit);
    };
    // distance: how far the centre travelled (Bullet's margins: within 0.05); 0 leaves it unchecked.
    auto check = [&](const char* what, bool got, GameObject* expected, float distance) {
        SCOPED_TRACE(what);
        if (!expected) {
            EXPECT_FALSE(got);
            return;
        }
        ASSERT_TRUE(got);
        EXPECT_EQ(hit.game_object(), expected);
        if (distance > 0) {
            EXPECT_NEAR(hit.distance, distance, 0.05f);
        }
    };
    // The front face starts 0.5 ahead of the centre, so the centre travels 4.5 - 0.5 = 4.0.
    check("upright box", box_cast(kIdentity), &wall, 4.0f);
    check("turned box reaches the post", box_cast(turned), &post, 0.f);
    // Reads the hit left by the turned cast just above, so no other cast may come between them.
    EXPECT_LT(hit.distance, 2.5f);  // its side corner meets the post before its centre gets there
    // Turned, the box leads with an edge 0.707 ahead of its centre, which therefore stops at about
    // 3.79 instead of 4.0.
    check("turned box, post masked", box_cast(turned, no_post), &wall, 4.5f - std::sqrt(0.5f));
    check("upright capsule", capsule_cast(Vec3(0.f, -1.f, 0.f), Vec3(0.f, 1.f, 0.f), 0.3f), &wall, 4.2f);
    // The far end at x = 1.2 lies in front of the post, so the post stops it at 2.5 - 0.3 = 2.2,
    // before the wall would at 4.2.
    check("lying capsule", capsule_cast(Vec3(-0.2f, 0.f, 0.f), Vec3(1.2f, 0.f, 0.f), 0.3f), &post, 2.2f);
    check("capsule of one point is a sphere", capsule_cast(Vec3(0.f), Vec3(0.f), 0.3f), &wall, 4.2f);
    // A zero radius or a zero half extent gives no hit, though the wall stands straight ahead in
    // both cases.
    check("capsule without radius", capsule_cast(Vec3(0.f), Vec3(0.f, 1.f, 0.f), 0.f), nullptr, 0.f);
    check("flat box", queries().box_cast(Vec3(0.f), Vec3(0.5f, 0.f, 0.5f), kIdentity, ahead, hit), nullptr, 0.f);

    std::vector<Collider*> out;
    // The query spans x from 0.4 to 0.8 and so cuts into the post, which starts at 0.6.
    EXPECT_EQ(queries().overlap_box(Vec3(0.6f, 0.f, 3.f), Vec3(0.2f), kIdentity, out), 1);
    EXPECT_EQ(out.front(), post.get_component<Collider>());
    EXPECT_EQ(queries().overlap_box(Vec3(0.6f, 0.f, 3.f), Vec3(0.2f), kIdentity, out, {.layers = no_post}), 0);
    // Half extents, not sizes: z runs from 1 to 5, past the wall's face at 4.5, while x stays
    // within 0.2 and clear of the post.
    EXPECT_EQ(queries().overlap_box(Vec3(0.f, 0.f, 3.f), Vec3(0.2f, 0.2f, 2.f), kIdentity, out), 1);  // reaches the wall
    EXPECT_EQ(out.front(), wall.get_component<Collider>());
    // A quarter turn about y swaps the long axis into x, now -2 to 2, and leaves z at 2.8 to 3.2,
    // short of the wall.
    EXPECT_EQ(queries().overlap_box(Vec3(0.f, 0.f, 3.f), Vec3(0.2f, 0.2f, 2.f), euler(0.f, 90.f, 0.f), out), 1);
    EXPECT_EQ(out.front(), post.get_component<Collider>());  // turned crosswise it reaches the post instead
}

TEST_F(Queries, OverlapSphereListsTouchingCollidersInOrder) {
    GameObject& a = box("A", Vec3(1.f, 0.f, 0.f));
    GameObject& zone = box("Zone", Vec3(0.f), Vec3(10.f), true);
    GameObject& inside = ball("Inside", Vec3(0.f, 0.f, 0.2f), 0.1f, false);
    GameObject& body = ball("Body", Vec3(-1.2f, 0.f, 0.f), 0.5f);
    body.get_component<RigidBody>()->set_use_gravity(false);
    box("Away", Vec3(5.f, 0.f, 0.f));
    box("Masked", Vec3(0.f, 1.f, 0.f), Vec3(1.f), false, 9);

    std::vector<Collider*> out;
    // The expected order is that of creation, not of distance: A, 0.5 away, comes before Zone,
    // which contains the centre. Inside lies wholly within the query sphere and still counts, so
    // touching surfaces are not required.
    ASSERT_EQ(queries().overlap_sphere(Vec3(0.f), 1.f, out, {.layers = ~(1u << 9)}), 4);
    EXPECT_EQ(out[0], a.get_component<Collider>());
    EXPECT_EQ(out[1], zone.get_component<Collider>());
    EXPECT_EQ(out[2], inside.get_component<Collider>());
    EXPECT_EQ(out[3], body.get_component<Collider>());
    EXPECT_EQ(queries().overlap_sphere(Vec3(0.f), 1.f, out, {.layers = ~(1u << 9), .triggers = QueryTriggers::ignore}), 3);
    // Without the mask Masked joins the four, its lower face being at y = 0.5.
    EXPECT_EQ(queries().overlap_sphere(Vec3(0.f), 1.f, out), 5);
    EXPECT_EQ(queries().overlap_sphere(Vec3(20.f), 1.f, out), 0);
}

TEST_F(Queries, WorldScaleAppliesToEveryShape) {
    GameObject& parent = engine.create_object("Parent");
    parent.transform().set_local_scale(Vec3(2.f));
    GameObject& b = box("Box", Vec3(0.f, 0.f, 10.f));
    // Relies on the world position being kept: local z becomes 10 / 2 = 5, which is where the box
    // ends up once the parent's scale returns to 1.
    b.transform().set_parent(&parent.transform());
    // Set after parenting, so that these are the final local values; depth is 1.5 * 2 = 3.
    b.transform().set_local_scale(Vec3(1.f, 1.f, 1.5f));  // 3 units deep in the world
    GameObject& s = ball("Ball", Vec3(0.f, 0.f, 20.f), 0.5f, false);
    // The radius becomes 0.5 * 4 = 2, so the ray from z = 14 travels 20 - 2 - 14 = 4 to the ball.
    s.transform().set_local_scale(Vec3(1.f, 4.f, 1.f));  // the largest axis scales the radius
    GameObject& cap = engine.create_object("Capsule");
    cap.transform().set_position(Vec3(0.f, 0.f, 30.f));
    // Doubles the height of 2 to 4, putting the top at y = 2, which is 3 below the ray's start at
    // y = 5.
    cap.transform().set_local_scale(Vec3(1.f, 2.f, 1.f));
    auto* cc = cap.add_component<CapsuleCollider>();
    cc->set_radius(0.5f);
    cc->set_height(2.f);
    world().sync_transforms();

    RaycastHit hit;
    ASSERT_TRUE(queries().raycast(Vec3(0.f), Vec3(0.f, 0.f, 1.f), hit));
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
    ASSERT_TRUE(queries().raycast(Vec3(0.f, 0.f, 14.f), Vec3(0.f, 0.f, 1.f), hit));
    EXPECT_NEAR(hit.distance, 4.f, 1e-3f);
    ASSERT_TRUE(queries().raycast(Vec3(0.f, 5.f, 30.f), Vec3(0.f, -1.f, 0.f), hit));  // 4 units tall now
    EXPECT_NEAR(hit.distance, 3.f, 1e-3f);

    // Scaling at run time is picked up by the next step: the box, 1.5 deep, now sits at z = 5.
    parent.transform().set_local_scale(Vec3(1.f));
    steps(1);
    ASSERT_TRUE(queries().raycast(Vec3(0.f), Vec3(0.f, 0.f, 1.f), hit));
    // The near face is half the depth before the centre: 5 - 0.75 = 4.25.
    EXPECT_NEAR(hit.distance, 4.25f, 1e-3f);
}

TEST_F(Queries, CollidersFollowMovesLayersAndEnabling) {
    GameObject& b = box("Box", Vec3(0.f, 0.f, 5.f));
    auto* c = b.get_component<BoxCollider>();
    RaycastHit hit;
    b.transform().set_position(Vec3(0.f, 0.f, 8.f));
    // The object is already at z = 8, but the query still finds the collider at z = 5: writing a
    // transform does not move it in the world until a sync or a step.
    ASSERT_TRUE(queries().raycast(Vec3(0.f), Vec3(0.f, 0.f, 1.f), hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);  // not yet synchronised
    world().sync_transforms();
    ASSERT_TRUE(queries().raycast(Vec3(0.f), Vec3(0.f, 0.f, 1.f), hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);

    b.set_layer(5);
    steps(1);
    // The cast masks out layer 5 alone, so a miss means the collider now answers to its new layer
    // and no longer to layer 0.
    EXPECT_FALSE(queries().raycast(Vec3(0.f), Vec3(0.f, 0.f, 1.f), {.max_distance = 20.f, .layers = ~(1u << 5)}));

    // Neither a step nor a sync follows these switches, so enabling and disabling, on the
    // component or on the object, must take effect at once.
    c->set_enabled(false);
    EXPECT_FALSE(queries().raycast(Vec3(0.f), Vec3(0.f, 0.f, 1.f)));
    c->set_enabled(true);
    EXPECT_TRUE(queries().raycast(Vec3(0.f), Vec3(0.f, 0.f, 1.f)));
    b.set_active(false);
    EXPECT_FALSE(queries().raycast(Vec3(0.f), Vec3(0.f, 0.f, 1.f)));
    b.set_active(true);
    c->set_size(Vec3(1.f, 1.f, 3.f));  // geometry changes apply at once
    ASSERT_TRUE(queries().raycast(Vec3(0.f), Vec3(0.f, 0.f, 1.f), hit));
    // The size grows about the centre at z = 8, so the near face moves to 8 - 1.5 = 6.5.
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
    // The step lets the removal go through before the last cast; b and c must not be used from
    // here on.
    engine.destroy(&b);
    steps(1);
    EXPECT_FALSE(queries().raycast(Vec3(0.f), Vec3(0.f, 0.f, 1.f)));
}

TEST_F(Queries, MeshColliderHitsTrianglesAndSkipsBadIndices) {
    auto mesh = std::make_shared<TriangleMesh>();
    // A 10 x 10 floor of two triangles at y = 0, and one triangle pointing past the vertices.
    mesh->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // Nine indices make three triangles. The last names vertex 7 where only 0 to 3 exist, so it is
    // left out whole and the other two stay.
    mesh->indices = {0, 2, 1, 0, 3, 2, 0, 1, 7};
    GameObject& floor = engine.create_object("Floor");
    floor.transform().set_position(Vec3(0.f, -1.f, 0.f));
    // Must exist before set_mesh(), since the message is logged during that call.
    LogCapture cap;
    auto* mc = floor.add_component<MeshCollider>();
    mc->set_mesh(mesh);
    EXPECT_TRUE(cap.contains("1 triangle(s) with indices outside its 4 vertices left out"));
    EXPECT_EQ(mc->triangle_count(), 2);

    RaycastHit hit;
    ASSERT_TRUE(queries().raycast(Vec3(1.f, 3.f, 1.f), Vec3(0.f, -1.f, 0.f), hit));
    EXPECT_NEAR(hit.distance, 4.f, 1e-3f);
    // Compared without its sign, so the check holds whichever side of the triangle the normal
    // points to.
    EXPECT_TRUE(near_vec(glm::abs(hit.normal), Vec3(0.f, 1.f, 0.f), 1e-3f));
    // The point x = 1, z = 1 lies on the diagonal shared by both triangles, so either index may
    // come back and no exact one is expected.
    EXPECT_GE(hit.triangle_index, 0);
    EXPECT_EQ(hit.collider, mc);
    // A ball rests on it.
    GameObject& b = ball("Ball", Vec3(0.f, 1.f, 0.f));
    steps(100);
    // The ball's centre rests one radius above the floor: -1 + 0.5 = -0.5.
    EXPECT_NEAR(b.transform().position().y, -0.5f, 0.02f);
    // An empty mesh has nothing to collide.
    mc->set_mesh(std::make_shared<TriangleMesh>());
    EXPECT_FALSE(mc->in_world());
    // On a miss the && skips hit.collider, which may still name this collider from the earlier
    // cast. The check fails only if the emptied mesh itself is hit.
    EXPECT_FALSE(queries().raycast(Vec3(1.f, 3.f, 1.f), Vec3(0.f, -1.f, 0.f), hit, {.max_distance = 10.f}) &&
                 hit.collider == mc);
}

}  // namespace
}  // namespace vt::test
