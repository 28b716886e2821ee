// The visible side of a shot: the flash and its fading by fire mode, what water changes, barrel
// smoke after a string, shells, tracers and impacts taken from their pools and given back, shots
// in a scene without pools, the weapon light's switch and the model's shading in shadow.
#include <gtest/gtest.h>

#include "ai/ai_base.h"
#include "ai/ai_health.h"
#include "ai/ai_sound_maker.h"
#include "engine/navigation/nav_agent.h"
#include "engine/physics/box_collider.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "game/enemies/custom_damage_system.h"
#include "effects_fixture.h"
#include "weapon_fixture.h"

using namespace vt;
using namespace vt::game;
using namespace vt::game::test;

namespace {

// Adds what the flash tests read: a renderer on the muzzle flash with a material of its own. rifle
// must run first because it supplies muzzleFlash.
void firearm(WeaponBehavior& w) {
    rifle(w);
    w.fireRate = 0.1f;
    w.bulletMask = ~(1u << WeaponBehavior::kWaterLayer);
    auto* flash = w.muzzleFlash->game_object().add_component<Renderer>();
    flash->set_shared_materials({std::make_shared<Material>("Flash")});
}

// A particle system that only shows what the weapon emits.
ParticleSystem* quiet_particles(GameObject& on) {
    // Nothing comes out unless the weapon asks for it, and a life of 100 s outlasts each test, so
    // particle_count is the total emitted so far.
    auto* p = on.add_component<ParticleSystem>();
    p->play_on_awake = false;
    p->rate_over_time = 3;
    p->start_lifetime = 100;
    return p;
}

// Reads the tint from the renderer's material and not from muzzleFlashColor, so a test can tell
// whether the weapon's colour reaches what is drawn.
float flash_alpha(const WeaponBehavior& w) {
    Renderer* r = w.muzzleFlash->game_object().get_component<Renderer>();
    return r->material()->color("_TintColor").a;
}

}  // namespace

class Effects : public WeaponTest {
public:
    // Stays without pools until a test calls its build from more_scene, so tests that don't do so
    // run in a scene without them.
    EffectPools pools;
    GameObject& wall(float distance, const char* tag = "Untagged") {
        GameObject& o = engine.create_object("Wall");
        o.set_tag(tag);
        o.transform().set_position(camera->position() + camera->forward() * distance);
        // The position is the box's centre: seen along its thin side, a wall at 10 m has its face
        // at 9.75 m. Four metres each way leave room for spread.
        o.add_component<BoxCollider>()->set_size(Vec3(4.f, 4.f, 0.5f));
        return o;
    }
    Renderer& flash() const { return *gun().muzzleFlash->game_object().get_component<Renderer>(); }
};

TEST_F(Effects, TheFlashFadesAtTheRateOfItsFireMode) {
    struct Case {
        const char* name;
        bool semi;
        int pellets;
        float rate;
    };
    // The shotgun row differs from the automatic one just in its pellet count, 8 against 1, and
    // that alone selects the slowest fade.
    const Case cases[] = {{"automatic", false, 1, 6.5f}, {"semi-automatic", true, 1, 3.5f}, {"shotgun", false, 8, 2.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        weapons.clear();
        sources.clear();
        build([&](WeaponBehavior& w) {
            firearm(w);
            w.semiAuto = c.semi;
            w.projectileCount = c.pellets;
        });
        past_load_grace();
        EXPECT_FALSE(flash().shown()) << "hidden until a shot";
        gun().Fire();
        ASSERT_TRUE(flash().shown());
        // The starting alpha may lie anywhere from 0.4 to 0.5, so the expected fade time below is
        // worked out from the value this shot got.
        const float start = gun().muzzleFlashColor.a;
        EXPECT_GE(start, 0.4f);
        EXPECT_LE(start, 0.5f);
        EXPECT_FLOAT_EQ(flash_alpha(gun()), start);
        EXPECT_FLOAT_EQ(gun().muzzleFlashReduction, c.rate);
        int shown = 0;
        // The limit of 100 frames ends the loop if the flash stays visible; the time check then
        // fails instead of the test hanging.
        while (flash().shown() && shown < 100) {
            frames(1);
            ++shown;
        }
        // From 0.5 at 6.5 per second the fade takes 0.077 s, about 5 frames at 60 per second; at 2
        // per second it takes 0.25 s, or 15 frames. Hiding happens on whole frames, hence the
        // tolerance of a frame and a half.
        EXPECT_NEAR(shown * dt, start / c.rate, 1.5 * dt);
        // Must be exactly zero: the alpha lost per frame seldom divides the start evenly, so the
        // last step has to stop at 0 and not go below it.
        EXPECT_FLOAT_EQ(flash_alpha(gun()), 0.f);
    }
}

// The same gun fires once in air and once under water, with light and smoke attached both times,
// so a missing effect comes from the water and not from the setup.
TEST_F(Effects, UnderWaterTheFlashTakesTheWaterTintWithoutLightOrSmoke) {
    for (const bool under : {false, true}) {
        SCOPED_TRACE(under ? "under water" : "in the air");
        weapons.clear();
        sources.clear();
        Light* light = nullptr;
        ParticleSystem* smoke = nullptr;
        build([&](WeaponBehavior& w) {
            firearm(w);
            GameObject& l = engine.create_object("Muzzle Light", &w.game_object().transform());
            light = l.add_component<Light>();
            w.muzzleLightObj = &l;
            smoke = quiet_particles(engine.create_object("Smoke", &w.game_object().transform()));
            w.muzzleSmokeParticles = smoke;
        });
        past_load_grace();
        // Set right before the shot. fireableUnderwater keeps the value rifle gives it; were it
        // false, the shot would be refused and there would be no flash to look at.
        walker->holdingBreath = under;
        gun().Fire();
        EXPECT_EQ(light->on(), !under);
        EXPECT_EQ(smoke->particle_count(), under ? 0 : 3) << "a puff of the system's rate";
        // Drops the alpha, which varies from shot to shot, and keeps the colour for comparison
        // with the water tint or plain white.
        const Vec3 tint = Vec3(gun().muzzleFlashColor);
        const Vec3 expected = under ? inventory->waterMuzzleFlashColor : Vec3(1.f);
        EXPECT_FLOAT_EQ(tint.x, expected.x);
        EXPECT_FLOAT_EQ(tint.z, expected.z);
        // Under water the light did not come on, so there is no hold or fade to follow.
        if (under) continue;
        EXPECT_FLOAT_EQ(light->intensity, 8);
        seconds(0.05);
        EXPECT_FLOAT_EQ(light->intensity, 8) << "the light holds for muzzleLightDelay";
        // From 8 at 100 per second the fade lasts 0.08 s. By now 0.25 s have passed since the
        // shot, enough for a hold of up to 0.17 s.
        seconds(0.2);
        EXPECT_FALSE(light->on()) << "then fades at 100 per second";
    }
}

// Both rows fire the same two-shot string; the duration decides whether anything is left for a
// trail once the initial wait is over.
TEST_F(Effects, BarrelSmokeWaitsBeforeItTrailsAfterAString) {
    struct Case {
        float duration;
        double trail;  // seconds of emission expected
    };
    // The numbers fit a wait of 0.45 s: a duration of 1.5 leaves 1.05 s of smoke, while 0.35 runs
    // out before the trail begins.
    for (const Case c : {Case{0.35f, 0}, Case{1.5f, 1.05}}) {
        SCOPED_TRACE(c.duration);
        weapons.clear();
        sources.clear();
        ParticleSystem* smoke = nullptr;
        build([&](WeaponBehavior& w) {
            firearm(w);
            smoke = quiet_particles(engine.create_object("Barrel Smoke", &w.game_object().transform()));
            // With a rate of one, each frame of trailing adds one particle, so the count times dt
            // is the trailing time in seconds.
            smoke->rate_over_time = 1;
            w.barrelSmokeParticles = smoke;
            w.barrelSmokeShots = 2;
            w.barrelSmokeDuration = c.duration;
        });
        past_load_grace();
        gun().Fire();
        EXPECT_FALSE(gun().barrelSmokeActive) << "one shot is not yet a string";
        // Just over the 0.1 s fire rate: long enough for the second shot to be accepted, short
        // enough for the two to count as one string.
        seconds(0.12);
        gun().Fire();
        EXPECT_TRUE(gun().barrelSmokeActive);
        seconds(2.5);
        // At 60 frames per second 1.05 s is 63 particles; two more or fewer are allowed.
        EXPECT_NEAR(smoke->particle_count() * dt, c.trail, 2 * dt);
        EXPECT_FALSE(gun().barrelSmokeActive) << "the routine has ended";
    }
}

TEST_F(Effects, ShellsTracersImpactsAndMarksComeFromTheirPoolsAndGoBack) {
    // Assigned before build, which runs this hook while it makes the scene. The cap of 3 marks is
    // low enough for the six shots below to pass it.
    more_scene = [this](Engine& e) { pools.build(e, 3); };
    build([](WeaponBehavior& w) {
        firearm(w);
        w.spawnShell = true;
        w.shellRBPoolIndex = EffectPools::kPistolShell;
        w.shellEjectPosition = w.muzzleFlash;
        // One second outlives the tracer and the impact, so the three kinds go back at separate
        // moments that can be checked one by one.
        w.shellDuration = 1;
        w.tracerDist = 3;
    });
    past_load_grace();
    wall(10);
    frames(1);

    gun().Fire();
    frames(1);
    EXPECT_EQ(pools.shells_out(), 1);
    EXPECT_EQ(pools.out(EffectPools::kTracer), 1);
    EXPECT_EQ(pools.out(EffectPools::kImpact), 1);
    EXPECT_EQ(pools.out(EffectPools::kMark), 1);
    GameObject* shell = gun().shell.get();
    // Stops the test here if no shell was spawned, as the next lines dereference the pointer.
    ASSERT_TRUE(shell);
    const ShellCasing* casing = shell->get_component<ShellCasing>();
    EXPECT_EQ(casing->weaponBehavior.get(), &gun());
    EXPECT_EQ(casing->playerObj.get(), &body->game_object());
    EXPECT_EQ(casing->shellDuration, 1);
    EXPECT_GT(glm::length(gun().shellEjectDirection), 0.f);

    // The waits add up from the first shot: 0.15 s is past the tracer's 0.1, 0.65 s past the
    // impact's 0.5 and 1.65 s past the shell's 1.
    seconds(EffectPools::kTracerLife + 0.05);
    EXPECT_EQ(pools.out(EffectPools::kTracer), 0);
    seconds(EffectPools::kImpactLife);
    EXPECT_EQ(pools.out(EffectPools::kImpact), 0);
    seconds(1);
    EXPECT_EQ(pools.shells_out(), 0) << "the shell goes back after its duration";

    // Shots 0.15 s apart clear the 0.1 s fire rate, so the five go through and make six marks with
    // the first one. With markLife at 0 nothing expires, so the cap alone holds the number at 3.
    for (int i = 0; i < 5; ++i) {
        gun().Fire();
        seconds(0.15);
    }
    EXPECT_EQ(pools.out(EffectPools::kMark), 3) << "marks stay up to the cap, the oldest moves";
    seconds(1.5);
    EXPECT_EQ(pools.shells_out(), 0);
    EXPECT_EQ(pools.out(EffectPools::kTracer), 0);
    // The five shots span 0.6 s, less than a shell's 1 s, so up to five are out together. The very
    // first shell was back by then and must be reused; a sixth copy would mean it was not.
    EXPECT_LE(pools.pool->count(EffectPools::kPistolShell), 5) << "no copy beyond what was out at once";
}

// Spawning is optional for a shot: the pool lookup may find no pool, or an entry with nothing to
// spawn, and the damage must still arrive.
TEST_F(Effects, ShotsLandWithoutPoolsOrWithAnEmptyEntry) {
    for (const bool empty_entry : {false, true}) {
        SCOPED_TRACE(empty_entry ? "an entry without a prefab" : "no pool at all");
        weapons.clear();
        sources.clear();
        more_scene = [&](Engine& e) {
            if (!empty_entry) return;
            auto* pool = e.create_object("Pool").add_component<ObjectPool>();
            pool->objRegistry.resize(1);  // a reserved place: spawns nothing
            // Points tracers at the empty entry, so the request gets as far as the pool and finds
            // no prefab there.
            e.create_object("Effects").add_component<ImpactEffects>()->tracerPoolIndex = 0;
        };
        build([](WeaponBehavior& w) {
            firearm(w);
            w.spawnShell = true;
            w.shellEjectPosition = w.muzzleFlash;
            w.tracerDist = 3;
        });
        past_load_grace();
        auto* target = wall(10).add_component<CustomDamageSystem>();
        frames(1);
        gun().Fire();
        frames(2);
        EXPECT_FLOAT_EQ(target->hitPoints, 90) << "the damage still lands";
        // spawnShell is on and an eject position is set, yet the handle has to stay empty because
        // nothing could be spawned.
        EXPECT_FALSE(gun().shell.get());
    }
}

// One gun carries both features. The lamp is switched first by the zoom button and then by its
// own, which act on the same state; the shading part follows with the lamp off.
TEST_F(Effects, TheZoomButtonAlsoSwitchesTheLightAndShadowDarkensTheModel) {
    Light* lamp = nullptr;
    Renderer* model = nullptr;
    build([&](WeaponBehavior& w) {
        firearm(w);
        w.useLight = true;
        w.useZoomSwitch = true;
        lamp = engine.create_object("Lamp", &w.game_object().transform()).add_component<Light>();
        w.spot = lamp;
        // Placed below weaponMesh, so that the weapon's shading reaches this renderer.
        model = engine.create_object("Model", &w.weaponMesh->transform()).add_component<Renderer>();
        model->set_shared_materials({std::make_shared<Material>("Gun")});
        w.shadeWeapon = true;
    });
    past_load_grace();
    EXPECT_FALSE(lamp->on()) << "applied at switch-in";
    press(PlayerAction::zoom);
    EXPECT_TRUE(gun().lightOn);
    EXPECT_TRUE(lamp->on());
    EXPECT_TRUE(body->zoomed) << "the press zooms as well";
    press(PlayerAction::light);
    EXPECT_FALSE(lamp->on());

    const Color lit = model->material()->color("_Color");
    EXPECT_FLOAT_EQ(lit.r, 1);
    gun().shadeColor = Color(0.4f, 0.4f, 0.4f, 1.f);
    // Puts the choice of light or shadow in the test's hands through the shaded flag, so no
    // shadow-casting scene is needed.
    gun().manualShadingMode = true;
    gun().shaded = true;
    // The colour moves gradually, so the test gives it a second and accepts a remainder of 0.02.
    seconds(1);
    EXPECT_NEAR(model->material()->color("_Color").r, 0.4f, 0.02f) << "eases into the shade";
    gun().shaded = false;
    seconds(1);
    EXPECT_NEAR(model->material()->color("_Color").r, 1.f, 0.02f) << "and back into the light";
}

TEST_F(Effects, EnemiesHearTheShotThroughThePlayersNoiseMakerWhenTheGunNamesNone) {
    for (const bool player_noise : {false, true}) {
        SCOPED_TRACE(player_noise ? "the player carries a noise maker" : "no noise maker anywhere");
        weapons.clear();
        sources.clear();
        AiBase* enemy = nullptr;
        more_scene = [&](Engine& e) {
            // Uses the player's body, so build has to create the player before it runs this hook.
            if (player_noise) body->game_object().add_component<AiSoundMaker>();
            GameObject& o = e.create_object("Enemy");
            // Ten metres behind the player and turned away, the enemy has hearing as its way to
            // notice the shot.
            o.transform().set_position(Vec3(0, 0, -10));  // behind the player, facing away
            o.transform().set_euler_angles(Vec3(0, 180, 0));
            o.add_component<NavAgent>();
            o.add_component<AiHealth>();
            enemy = o.add_component<AiBase>();
        };
        build(firearm);
        past_load_grace();
        // If the enemy were already alert, the check after the shot would pass without any sound.
        ASSERT_EQ(enemy->state(), AiState::idle);
        gun().Fire();
        frames(2);
        // Checks both directions: with a noise maker the enemy must leave idle, without one it
        // must stay there.
        EXPECT_EQ(enemy->state() != AiState::idle, player_noise);
    }
}
