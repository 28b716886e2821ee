/*
 * Loads small scenes with an object pool and one ImpactEffects component, triggers combat effects
 * by hand, and checks what the pool hands out and takes back. Nearly every test calls load_effects
 * first, since it fills the pool and points fx at the component; scene objects specific to a test
 * come from its callback. From then on the pool's in_use counts show which effect was played,
 * while frames advances the simulation at 60 steps per second so that lifetimes, flights and fades
 * can run out. Expected positions follow from the sizes and places of the boxes, and expected
 * return times from the lifetimes given in load_effects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat_fixture.h"
#include "engine/audio/builtin_clips.h"
#include "engine/audio/sound_source.h"
#include "engine/core/log.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/physics_queries.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/light.h"
#include "framework/combat/arrow_projectile.h"
#include "framework/combat/blast_light.h"
#include "framework/combat/breakable_prop.h"
#include "framework/combat/bullet_tracer.h"
#include "framework/combat/damage.h"
#include "framework/combat/impact_effects.h"
#include "framework/combat/npc_brain.h"
#include "framework/combat/npc_health.h"
#include "framework/combat/shell_casing.h"
#include "framework/player_agent.h"

using namespace vt;

namespace {

// Pool entries of the effects scene, by index.
enum : int { kImpact, kFleshImpact, kWaterImpact, kMeleeImpact, kMark, kTracer, kArrow, kShell };

// Adds to the combat fixture a pool whose entries match the enum above, plus helpers for shooting
// arrows and casting rays. The helpers use the pool and the physics world, so they can be called
// only after load_effects.
class EffectsTest : public test::CombatTest {
protected:
    // Null until load_effects has run; it points to a component of the loaded scene, so the test
    // must not delete it.
    ImpactEffects* fx = nullptr;


    // Fills the pool and sets up the surface rows, then runs more, so a callback can already use
    // fx. A test may lower or raise max_marks to move the point at which bullet marks start to be
    // reused.
    void load_effects(std::function<void(Engine&)> more = {}, int max_marks = 3) {
        load_with_pool(
            [max_marks](Engine& e) {
                // The last argument false makes a template without collider and rigid body, which
                // goes with the false at the end of its pool entry below. Arrow and shell leave it
                // out because they need physics.
                GameObject& tracer = make_template(e, "Tracer", false);
                tracer.add_component<BulletTracer>();
                GameObject& arrow = make_template(e, "Arrow");
                // One second, or 60 frames, keeps the wait for a stuck arrow's return short.
                arrow.add_component<ArrowProjectile>()->lifetime = 1;
                // Without gravity the arrow flies straight, so the tests can work out from speed
                // and distance where and when it hits.
                arrow.get_component<RigidBody>()->set_use_gravity(false);
                GameObject& shell = make_template(e, "Shell");
                // Silent on spawn, so a playing source later shows that the landing started the
                // sound.
                shell.add_component<SoundSource>()->play_on_awake = false;
                shell.add_component<ShellCasing>()->shellSounds = {audio::builtin_clip("click")};
                shell.add_component<Renderer>()->mesh = "cube";
                // The order must be that of the enum, because its values are used as pool indices.
                // The numbers are the pre-warm count, the cap and the lifetime in seconds: impacts
                // return after 1 s and tracers after 0.1 s, while marks with 0 stay out until
                // something returns them.
                return std::vector{entry(make_template(e, "Impact", false), 1, 8, 1, false),
                                   entry(make_template(e, "FleshImpact", false), 1, 8, 1, false),
                                   entry(make_template(e, "Splash", false), 1, 8, 1, false),
                                   entry(make_template(e, "MeleeImpact", false), 1, 8, 1, false),
                                   entry(make_template(e, "Mark", false), 1, max_marks, 0, false),
                                   entry(tracer, 1, 8, 0.1f, false),
                                   entry(arrow, 1, 4),
                                   entry(shell, 2, 8)};
            },
            [&, more](Engine& e) {
                fx = e.create_object("Effects").add_component<ImpactEffects>();
                // The fallback for colliders that match no row, and for hits without a collider.
                // It is the one surface here with a melee effect and marks of its own.
                fx->defaultSurface = {"", kImpact, kMeleeImpact, kMark, {}, {}};
                // An index of -1 means the row has no such effect. For the melee index the row's
                // ordinary impact is played instead; for the mark index no mark is left.
                fx->surfaces = {{"Flesh", kFleshImpact, -1, -1, {}, {}}, {"Water", kWaterImpact, -1, -1, {}, {}}};
                fx->tracerPoolIndex = kTracer;
                if (more) more(e);
            });
    }
    // Takes an arrow from the pool, turned along its flight, and prepares it before pushing it.
    // The velocity_change mode adds the given velocity whatever the body's mass, so callers can
    // reason in units per second.
    GameObject* launch_arrow(Vec3 from, Vec3 velocity) {
        GameObject* a = pool->SpawnPooledObj(kArrow, from, look_rotation(velocity));
        a->get_component<ArrowProjectile>()->InitializeProjectile();
        a->get_component<RigidBody>()->add_force(velocity, ForceMode::velocity_change);
        return a;
    }
    // Returns the first hit along a ray that is expected to hit something. Transforms are synced
    // first, because a test may have moved an object since the last physics step and the ray would
    // otherwise meet its old place. A miss fails the test but does not stop it.
    RaycastHit cast(Vec3 from, Vec3 dir) {
        RaycastHit h;
        physics_world().sync_transforms();
        EXPECT_TRUE(physics_queries().raycast(from, dir, h));
        return h;
    }
};

}  // namespace

// Plays one impact per row and checks that exactly the expected pool entry has one more copy out.
// Comparing with the count before the call matters because the effects of earlier rows are still
// playing.
TEST_F(EffectsTest, ImpactsFollowTheStruckSurface) {
    Collider *wall = nullptr, *flesh = nullptr, *water = nullptr;
    load_effects([&](Engine& e) {
        wall = box(e, "Wall", Vec3(0, 0, 5)).get_component<Collider>();
        GameObject& f = box(e, "Body", Vec3(5, 0, 0));
        f.set_tag("Flesh");
        flesh = f.get_component<Collider>();
        GameObject& w = box(e, "Pond", Vec3(-5, 0, 0));
        w.set_tag("Water");
        water = w.get_component<Collider>();
    });
    struct Row {
        const char* name;
        const Collider* collider;
        bool melee;
        int expected;
    };
    // Built after the load, since the collider pointers are copied into the rows and are null
    // before it. Melee on flesh expects the flesh impact, as that row has no melee effect.
    const std::vector<Row> rows = {{"wall", wall, false, kImpact},          {"wall, melee", wall, true, kMeleeImpact},
                                   {"flesh", flesh, false, kFleshImpact},   {"flesh, melee", flesh, true, kFleshImpact},
                                   {"water", water, false, kWaterImpact},   {"no collider", nullptr, false, kImpact}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const int before = pool->in_use(r.expected);
        fx->PlayImpactEffects(r.collider, Vec3(1, 2, 3), false, r.melee, Vec3(0, 0, -1));
        EXPECT_EQ(pool->in_use(r.expected), before + 1);
    }
    // 70 frames are about 1.17 s, which leaves some room past the lifetime.
    frames(70);  // their lifetime is 1 s
    for (int i : {kImpact, kFleshImpact, kWaterImpact, kMeleeImpact}) EXPECT_EQ(pool->in_use(i), 0);
}

// Untagged surfaces are told apart by their material, on the struck object or its parent; a tag
// still comes first.
TEST_F(EffectsTest, UntaggedSurfacesAreKnownByTheirMaterial) {
    Collider *crate = nullptr, *barrel_part = nullptr, *tagged = nullptr, *plain = nullptr, *container = nullptr;
    load_effects([&](Engine& e) {
        auto material = [](const char* name) { return std::make_shared<Material>(name); };
        GameObject& c = box(e, "Crate", Vec3(0, 0, 5));
        c.add_component<Renderer>()->set_shared_material(material("Crate"));
        crate = c.get_component<Collider>();
        GameObject& barrel = e.create_object("Barrel");
        barrel.add_component<Renderer>()->set_shared_material(material("Rust"));
        // The lid has no renderer of its own, so its surface can be found only through the barrel
        // it is attached to.
        GameObject& part = box(e, "Lid", Vec3(5, 0, 5));
        part.transform().set_parent(&barrel.transform(), true);
        barrel_part = part.get_component<Collider>();
        GameObject& t = box(e, "Body", Vec3(-5, 0, 5));
        t.set_tag("Flesh");
        // The same material as the crate, but with a tag as well; the result shows which of the
        // two decides.
        t.add_component<Renderer>()->set_shared_material(material("Crate"));
        tagged = t.get_component<Collider>();
        GameObject& p = box(e, "Stone", Vec3(-9, 0, 5));
        p.add_component<Renderer>()->set_shared_material(material("Marble"));
        plain = p.get_component<Collider>();
        GameObject& k = box(e, "Container", Vec3(9, 0, 5));
        // No material is assigned here, so the mesh name is what has to identify the surface:
        // "props/container_red" begins with "props/container".
        k.add_component<Renderer>()->mesh = "props/container_red";
        container = k.get_component<Collider>();
    });
    // Wood plays the water entry and metal the melee one here, only to tell them apart (an empty
    // beginning matches nothing).
    fx->surfaces.push_back({"", kWaterImpact, -1, kMark, {"Wood", "Crate"}, {"props/crate"}});
    fx->surfaces.push_back({"", kMeleeImpact, -1, kMark, {"Metal", "Rust"}, {"props/container", ""}});
    struct Row {
        const char* name;
        const Collider* collider;
        int expected;
    } rows[] = {{"crate", crate, kWaterImpact},
                {"a part of a rusty barrel", barrel_part, kMeleeImpact},
                {"flesh in a crate's material", tagged, kFleshImpact},
                {"a material no row lists", plain, kImpact},
                {"a model whose name starts as a row says", container, kMeleeImpact}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Asks for the surface row directly, so no effect is spawned and the pool's counts play no
        // part.
        EXPECT_EQ(fx->surface_of(r.collider).impactPoolIndex, r.expected);
    }
}

// Runs the flash twice on the same object to show that activation restarts it at its peak, not
// just the first time.
TEST_F(EffectsTest, ABlastLightFlashesEachTimeItAppearsAndFadesOut) {
    Light* light = nullptr;
    BlastLight* flash = nullptr;
    load_effects([&](Engine& e) {
        GameObject& o = e.create_object("Flash");
        // Switched off before the components are added, so that the first activation is the one
        // the test makes.
        o.set_active(false);
        light = o.add_component<Light>();
        flash = o.add_component<BlastLight>();
        flash->peak = 5.f;
        flash->fadeTime = 0.3f;
    });
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        light->game_object().set_active(true);
        EXPECT_TRUE(light->on());
        EXPECT_FLOAT_EQ(light->intensity, 5.f);
        // Samples the fade after 1 and after 4 frames, about 0.02 s and 0.07 s into a fade of 0.3
        // s, so both readings fall while the light is still dimming. The 30 frames that follow
        // bring the total to 34, about 0.57 s, well past the end.
        frames(1);
        const float early = light->intensity;
        EXPECT_LT(early, 5.f);
        frames(3);
        EXPECT_LT(light->intensity, early);
        frames(30);
        EXPECT_FALSE(light->on());
        // The next round needs a real change from inactive to active to start the flash again.
        light->game_object().set_active(false);
    }
}

// Marks stay on what they hit and move with it; beyond the cap the oldest moves to the newest
// hit; surfaces without marks, triggers and melee blows get none; a mark on an object that is
// destroyed goes with it, and the pool makes a new one.
TEST_F(EffectsTest, BulletMarksAreCappedParentedAndVanishWithTheirSurface) {
    GameObject *crate = nullptr, *body = nullptr, *volume = nullptr;
    load_effects([&](Engine& e) {
        crate = &box(e, "Crate", Vec3(0, 0, 5));
        body = &box(e, "Body", Vec3(5, 0, 0));
        body->set_tag("Flesh");
        volume = &box(e, "Volume", Vec3(-5, 0, 0));
        volume->get_component<Collider>()->set_trigger(true);
    });
    // The ray runs along z and meets the crate's near face at 5 - 0.5 = 4.5; the mark sits
    // markOffset in front of that face.
    fx->BulletMarks(cast(Vec3(0.f), Vec3(0, 0, 1)), false);
    ASSERT_EQ(crate->transform().child_count(), 1);
    GameObject& first = crate->transform().child(0)->game_object();
    EXPECT_NEAR(first.transform().position().z, 4.5f - fx->markOffset, 1e-4);
    EXPECT_NEAR(glm::dot(first.transform().forward(), Vec3(0, 0, 1)), 1, 1e-4);  // into the surface
    // Moved directly, without a frame in between: a child follows its parent's transform at once.
    crate->transform().set_position(Vec3(2, 0, 5));
    EXPECT_NEAR(first.transform().position().x, 2, 1e-4);  // it moved with the crate

    // The three calls that follow each fail for a different reason: a row whose mark index is -1,
    // a trigger collider, and the melee flag. The count must stay at the one mark made above.
    fx->BulletMarks(cast(Vec3(0.f), Vec3(1, 0, 0)), false);   // flesh: no marks
    fx->BulletMarks(cast(Vec3(0.f), Vec3(-1, 0, 0)), false);  // a trigger volume
    fx->BulletMarks(cast(Vec3(2, 0, 0), Vec3(0, 0, 1)), true);  // melee
    EXPECT_EQ(pool->in_use(kMark), 1);

    // The order of the three shots matters. With the first mark still out, the shots at 1.8 and
    // 2.0 fill the cap of 3, so the one at 2.2 has to take the oldest, which is first. All three
    // hit the crate, which now spans 1.5 to 2.5 in x.
    for (float x : {1.8f, 2.f, 2.2f}) fx->BulletMarks(cast(Vec3(x, 0, 0), Vec3(0, 0, 1)), false);
    EXPECT_EQ(pool->in_use(kMark), 3);  // the cap
    // The reused mark is attached to the crate again, not counted twice.
    EXPECT_EQ(crate->transform().child_count(), 3);
    EXPECT_NEAR(first.transform().position().x, 2.2f, 1e-4);  // the oldest mark moved to the newest hit

    // The marks are children of the crate and are destroyed with it. The frame lets the
    // destruction take effect, after which first must not be used; the pool then has to forget the
    // lost copies and make a new one on demand.
    engine.destroy(crate);
    frames(1);
    EXPECT_EQ(pool->count(kMark), 0);
    GameObject* fresh = pool->SpawnPooledObj(kMark, Vec3(0.f), kIdentity);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->active_in_hierarchy());
}

// Checks a tracer's length and starting place, its movement, and the cases in which none is
// spawned.
TEST_F(EffectsTest, TracersFlyFromTheMuzzleWithTheirLengthInAirOrWater) {
    load_effects([&](Engine& e) {
        // The pond reaches from y = -15 to -5, so a muzzle at y = 1 is in air and one at y = -10
        // is under water. It is a trigger, so the water has to be recognised without a solid
        // collider.
        GameObject& pond = box(e, "Pond", Vec3(0, -10, 0), Vec3(10.f));
        pond.set_tag("Water");
        pond.get_component<Collider>()->set_trigger(true);
    });
    // The direction is deliberately not of unit length: the tracer must still be 4 long, not 8.
    // Its centre lies half its length ahead of the muzzle, hence z = 2 below.
    fx->BulletTracers(Vec3(0, 0, 2), Vec3(0, 1, 0), 4, 1, true);
    ASSERT_EQ(pool->in_use(kTracer), 1);
    GameObject* t = engine.find("Tracer(Clone)");
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->transform().lossy_scale().z, 4, 1e-4);
    EXPECT_NEAR(t->transform().position().z, 2, 1e-4);  // its tail at the muzzle
    frames(1);
    EXPECT_GT(t->transform().position().z, 2);

    fx->BulletTracers(Vec3(0, 0, 1), Vec3(0, -10, 0), 4, 1, true);  // under water
    EXPECT_EQ(pool->in_use(kTracer), 2);
    fx->BulletTracers(Vec3(0, 0, 1), Vec3(0, -10, 0), 4, 0, true);  // no tracers under water
    fx->BulletTracers(Vec3(0.f), Vec3(0, 1, 0), 4, 1, true);        // no direction
    EXPECT_EQ(pool->in_use(kTracer), 2);
    // 10 frames are about 0.17 s, past the tracers' lifetime of 0.1 s.
    frames(10);
    EXPECT_EQ(pool->in_use(kTracer), 0);
}

// Follows one arrow from launch through the hit and the ride on its target to its return to the
// pool, with the target moving the whole time until it is hit.
TEST_F(EffectsTest, AnArrowSticksInAMovingBoxDealsItsDamageAndRidesAlong) {
    GameObject* target = nullptr;
    RigidBody* target_body = nullptr;
    PlayerAgent* shooter = nullptr;
    load_effects([&](Engine& e) {
        target = &box(e, "Target", Vec3(0, 0, 10), Vec3(2.f), combat::kBreakableLayer);
        target_body = target->add_component<RigidBody>();
        // Kinematic, so the target moves only as the test places it and the arrow's push does not
        // shift it.
        target_body->set_kinematic(true);
        // Far more than one arrow takes away, so the prop survives and the arrow keeps something
        // to ride on.
        target->add_component<BreakableProp>()->hitPoints = 1000;
        GameObject& p = e.create_object("Player");
        p.transform().set_position(Vec3(0, 0, -1));
        p.add_component<CharacterMover>();
        shooter = p.add_component<PlayerAgent>();
    });
    std::vector<float> scripted;
    // The handler records the damage and returns false, and the prop still loses its hit points,
    // so both ways of receiving damage are checked by the same hit.
    combat::set_scripted_damage([&](GameObject&, float d) {
        scripted.push_back(d);
        return false;
    });
    // It leaves from inside the shooter, whose capsule the weapon keeps from colliding with it.
    GameObject* arrow = launch_arrow(Vec3(0, 0, -1.2f), Vec3(0, 0, 60));
    physics_world().ignore_collision(*arrow->get_component<Collider>(), *shooter->get_component<CharacterMover>());
    auto* a = arrow->get_component<ArrowProjectile>();
    a->damageAddAmt = 15;
    // The arrow covers about 1 unit per frame and has some 10 units to the face at z = 9. By then
    // the target has moved roughly 0.5 sideways, less than its half width of 1, so the arrow at x
    // = 0 still meets it. The limit of 30 frames ends the loop if it misses.
    for (int i = 0; i < 30 && !a->stuck; ++i) {
        target->transform().set_position(target->transform().position() + Vec3(0.05f, 0, 0));
        frames(1);
    }
    ASSERT_TRUE(a->stuck);
    EXPECT_EQ(arrow->transform().parent(), &target->transform());
    // The 55 include the 15 added through damageAddAmt; the single entry in scripted shows that
    // the hit was dealt once.
    EXPECT_FLOAT_EQ(target->get_component<BreakableProp>()->hitPoints, 1000 - 55);
    EXPECT_EQ(scripted, std::vector<float>{55});
    EXPECT_GE(shooter->last_hit_time(), 0);  // the hit marker showed
    EXPECT_EQ(pool->in_use(kImpact), 1);

    // Taken after the arrow has stuck; the distance must not change however the target moves from
    // here on.
    const Vec3 offset = arrow->transform().position() - target->transform().position();
    for (int i = 0; i < 10; ++i) {
        target->transform().set_position(target->transform().position() + Vec3(0.1f, 0.05f, 0));
        frames(1);
    }
    EXPECT_NEAR(glm::distance(arrow->transform().position() - target->transform().position(), offset), 0, 1e-4);
    // The near face is at z = 9. The tip is sunk into it by penetration, and the arrow's origin
    // lies tipOffset behind the tip. The moves above leave z alone.
    EXPECT_NEAR(arrow->transform().position().z, 9 - a->tipOffset + a->penetration, 1e-3);

    frames(60);  // past its lifetime of 1 s
    EXPECT_FALSE(pool->is_out(*arrow));
    // The arrow must let go of its target when it returns, or a later destruction of the target
    // would take the pooled copy with it.
    EXPECT_EQ(target->transform().child_count(), 0);
}

// The hit is treated as a hit in every visible way, with the arrow stuck and the flesh effect out,
// yet the hit points stay at their starting 100.
TEST_F(EffectsTest, AnNpcWithADisabledBrainTakesNoArrowDamageButTheHitShows) {
    NpcHealth* health = nullptr;
    load_effects([&](Engine& e) {
        GameObject& n = box(e, "Npc", Vec3(0, 0, 6), Vec3(1, 2, 1), combat::kNpcLayer);
        n.set_tag("Flesh");
        n.add_component<NpcBrain>()->set_enabled(false);
        health = n.add_component<NpcHealth>();
    });
    GameObject* arrow = launch_arrow(Vec3(0.f), Vec3(0, 0, 40));
    // The near face at 5.5 is reached in about 0.14 s. Half a second is therefore enough for the
    // hit and still short of the 1 s after which arrow and effect would return.
    frames(30);
    EXPECT_TRUE(arrow->get_component<ArrowProjectile>()->stuck);
    EXPECT_EQ(health->hitPoints, 100);
    EXPECT_EQ(pool->in_use(kFleshImpact), 1);
}

// Spawns a shell over a floor and checks that it ignores the player, spins, lands with a sound and
// returns on its own timer. A second spawn checks the handling of a bad duration.
TEST_F(EffectsTest, AShellRunsByItselfAndComesBack) {
    GameObject* player = nullptr;
    load_effects([&](Engine& e) {
        box(e, "Floor", Vec3(0, -1, 0), Vec3(20, 1, 20));
        player = &e.create_object("Player");
        player->add_component<CharacterMover>();
        player->add_component<PlayerAgent>();
    });
    GameObject* shell = pool->SpawnPooledObj(kShell, Vec3(0, 0.5f, 0), kIdentity);
    auto* casing = shell->get_component<ShellCasing>();
    // The player and the duration must be set before InitializeShell, which uses them to switch
    // off the collision with the player and to time the return.
    casing->playerObj = player;
    casing->shellDuration = 1.5f;
    casing->InitializeShell();
    auto* body = shell->get_component<RigidBody>();
    EXPECT_TRUE(physics_world().collision_ignored(*shell->get_component<Collider>(),
                                                  *player->get_component<CharacterMover>()));
    EXPECT_GT(glm::length(body->angular_velocity()), 0);
    // The floor's top is at y = -0.5, about one unit below the shell; a second is allowed for the
    // fall.
    for (int i = 0; i < 60 && !casing->landed; ++i) frames(1);
    EXPECT_TRUE(casing->landed);
    EXPECT_TRUE(shell->get_component<SoundSource>()->is_playing());
    // The duration of 1.5 s is 90 frames. The shell lands within 60, so 30 more cannot pass that
    // limit, and another 70 must, however early it landed.
    frames(30);
    EXPECT_TRUE(pool->is_out(*shell));
    frames(70);
    EXPECT_FALSE(pool->is_out(*shell));

    LogCapture log;
    shell = pool->SpawnPooledObj(kShell, Vec3(0.f), kIdentity);
    casing = shell->get_component<ShellCasing>();
    casing->shellDuration = -2;
    // A negative duration is reported and replaced by the default, so the shell can still come
    // back.
    casing->InitializeShell();
    EXPECT_TRUE(log.contains("duration of -2"));
    EXPECT_FLOAT_EQ(casing->shellDuration, ShellCasing::kDefaultDuration);
}

// A shell nearer than the main camera's near plane (and its own half length) is not drawn: it
// would show cut open across the screen. Beyond it, it shows.
TEST_F(EffectsTest, AShellIsDrawnOnlyBeyondTheCamerasNearPlane) {
    Camera* cam = nullptr;
    load_effects([&](Engine& e) {
        GameObject& eye = e.create_object("Main Camera");
        eye.set_tag("MainCamera");
        cam = eye.add_component<Camera>();
        cam->near_clip_plane = 0.05f;
    });
    struct Case {
        Vec3 at;
        bool shown;
    };
    // A shell shows only if its depth exceeds the near plane by at least kNearReach; the second
    // case falls short of that by 0.005. It also lies off the view axis, where depth and distance
    // from the eye differ.
    const Case cases[] = {
        {{0.f, 0.f, 0.02f}, false},                                   // inside the near plane
        {{0.1f, -0.05f, 0.05f + ShellCasing::kNearReach - 0.005f}, false},  // past it, but not all of it
        {{0.f, 0.f, 0.5f}, true},
        {{0.f, 0.f, -0.5f}, false},                                   // behind the eye
    };
    for (const Case& c : cases) {
        GameObject* shell = pool->SpawnPooledObj(kShell, c.at, kIdentity);
        ASSERT_NE(shell, nullptr);
        auto* casing = shell->get_component<ShellCasing>();
        // Keeps the shell from falling away from the depth under test.
        shell->get_component<RigidBody>()->set_use_gravity(false);
        casing->InitializeShell();
        // Checked before a frame has passed: InitializeShell itself must decide, or a shell
        // spawned too near would be drawn once.
        EXPECT_EQ(shell->get_component<Renderer>()->shown(), c.shown) << c.at.z;
        // It flies past the eye: hidden as it comes near, shown again as it leaves.
        shell->transform().set_position(c.shown ? Vec3(0.f, 0.f, 0.03f) : Vec3(0.f, 0.f, 0.6f));
        frames(1);
        EXPECT_EQ(shell->get_component<Renderer>()->shown(), !c.shown) << c.at.z;
        pool->ReturnToPool(*shell);
    }
}
