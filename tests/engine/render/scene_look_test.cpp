/*
 * Checks the look of a scene through a running engine: materials, render settings, quality limits,
 * lights and particles. Each test changes a component or a setting, then reads the result back
 * from the component or from the render system's lists. Components that are switched off, or whose
 * object is deactivated, are expected to leave those lists. The particle tests share a fixture
 * with round numbers and move time on by running frames, so a frame count stands for a length of
 * time.
 */
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "support/engine_fixture.h"

using namespace vt;
using vt::test::EngineTest;

TEST_F(EngineTest, SharedMaterialChangesShowEverywhereOwnCopiesOnlyOnTheirRenderer) {
    auto ground = assets().material("Ground");
    EXPECT_EQ(assets().material("Ground"), ground);  // one instance per name
    Renderer* a = engine.create_object("A").add_component<Renderer>();
    Renderer* b = engine.create_object("B").add_component<Renderer>();
    a->set_shared_material(ground);
    b->set_shared_material(ground);

    // Written through one renderer and read through the other: this passes only if both hold the
    // same Material, not equal copies.
    a->shared_material()->set_main_texture(assets().texture("Snow"));
    a->shared_material()->set_main_texture_scale({150, 150});
    EXPECT_EQ(b->shared_material()->main_texture()->name, "Snow");
    EXPECT_EQ(b->shared_material()->main_texture_scale(), Vec2(150, 150));

    // The first call to material() copies the shared material and puts the copy in the shared
    // one's place on this renderer, so from here on shared_material() on it no longer gives
    // "Ground". The texture has to be set before this call for the copy to carry it.
    Material* own = a->material();
    own->set_color("_TintColor", {1, 0, 0, 0.5f});
    EXPECT_EQ(a->material(), own);  // made once
    EXPECT_NE(a->shared_material(), ground);
    EXPECT_EQ(b->shared_material(), ground);
    EXPECT_FALSE(ground->has_color("_TintColor"));
    EXPECT_EQ(own->color("_TintColor"), Color(1, 0, 0, 0.5f));
    EXPECT_EQ(own->main_texture()->name, "Snow");  // the copy starts as the shared one was
    EXPECT_EQ(ground->color(), Color(1.f));         // "_Color" starts white
    EXPECT_EQ(ground->color("_Unset"), Color(1.f));

    // The shown flag and the front-end's list.
    EXPECT_EQ(render_system().renderers().size(), 2u);
    // Hiding a renderer takes it out of the list at once, with no frame run in between.
    b->set_shown(false);
    EXPECT_FALSE(b->visible());
    EXPECT_EQ(render_system().renderers(), std::vector<Renderer*>{a});
}

TEST_F(EngineTest, RenderSettingsReturnToDefaultsWhenTheSceneGoes) {
    auto sky = assets().material("Skybox");
    load([&](Scene&, Engine&) {
        render_settings().fog = true;
        render_settings().fog_density = 0.05f;
        render_settings().skybox = sky;
    });
    EXPECT_TRUE(render_settings().fog);
    EXPECT_EQ(render_settings().skybox, sky);
    engine.load_scene_now(0);
    EXPECT_TRUE(render_settings().fog);  // the scene sets it again while loading
    // An empty scene sets nothing, so whatever is read after it must be the defaults. The density
    // is compared with a fresh RenderSettings, which keeps the test right if the default changes.
    load([](Scene&, Engine&) {});
    EXPECT_FALSE(render_settings().fog);
    EXPECT_FLOAT_EQ(render_settings().fog_density, RenderSettings{}.fog_density);
    EXPECT_EQ(render_settings().skybox, nullptr);
}

TEST_F(EngineTest, QualityLevelIsSettableWithinItsRange) {
    QualitySettings& q = render_system().quality();
    EXPECT_TRUE(q.set_level(0));
    EXPECT_EQ(q.level_name(), "Low");
    LogCapture cap;
    // There are two levels, 0 and 1, so 2 and -1 fall just outside. Each refusal logs one line and
    // leaves the level at 0.
    EXPECT_FALSE(q.set_level(2));
    EXPECT_FALSE(q.set_level(-1));
    EXPECT_EQ(q.level(), 0);
    EXPECT_EQ(cap.count("quality level"), 2);
    EXPECT_TRUE(q.set_level(1));
    EXPECT_EQ(q.level_name(), "High");
}

TEST_F(EngineTest, RenderScaleCapsThePixelsPerPointWithinItsRange) {
    QualitySettings& q = render_system().quality();
    // The result is the smaller of the device's scale and the render scale, which starts at 1.5: 3
    // gives 1.5, while 1 stays 1.
    EXPECT_FLOAT_EQ(q.pixels_per_point(3.f), 1.5f);
    EXPECT_FLOAT_EQ(q.pixels_per_point(1.f), 1.f);
    EXPECT_FLOAT_EQ(q.pixels_per_point(0.f), 1.f) << "a device that reports no scale draws its points";
    LogCapture cap;
    EXPECT_FALSE(q.set_render_scale(0.f));
    EXPECT_FALSE(q.set_render_scale(5.f));
    // NaN compares false with both bounds, so a range check that only looks for too small or too
    // large would let it in.
    EXPECT_FALSE(q.set_render_scale(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(cap.count("render scale"), 3);
    EXPECT_TRUE(q.set_render_scale(3.f));
    EXPECT_FLOAT_EQ(q.pixels_per_point(3.f), 3.f);
    EXPECT_FLOAT_EQ(q.pixels_per_point(2.f), 2.f);
}

TEST_F(EngineTest, LightsAreListedWhileOn) {
    Light* l = engine.create_object("Sun").add_component<Light>();
    l->type = LightType::spot;
    EXPECT_EQ(render_system().lights(), std::vector<Light*>{l});
    l->set_on(false);
    EXPECT_TRUE(render_system().lights().empty());
}

namespace {

// With 0.1 s a frame, a rate of 10 emits one particle a frame, a lifetime of 1 s lasts ten frames
// and a speed of 2 moves a particle 0.2 a frame. The system is stopped first so that each test
// decides when particles appear.
class ParticleTest : public EngineTest {
protected:
    ParticleTest() {
        ps = engine.create_object("Smoke").add_component<ParticleSystem>();
        ps->stop(true);
        ps->rate_over_time = 10;
        ps->start_lifetime = 1;
        ps->start_speed = 2;
        ps->start_color = {0.5f, 0.5f, 0.5f, 0.25f};
        dt = 0.1;
    }
    ParticleSystem* ps = nullptr;
};

}  // namespace

TEST_F(ParticleTest, EmitsAtItsRateAndParticlesLiveTheirLifetime) {
    ps->play();
    frames(5);
    EXPECT_NEAR(ps->particle_count(), 5, 1);
    frames(15);  // lifetime 1 s at 10 a second: about ten alive at any time
    EXPECT_NEAR(ps->particle_count(), 10, 1);
    ps->stop();
    EXPECT_FALSE(ps->is_emitting());
    // One frame more than the lifetime, so that rounding in the summed ages can't leave the
    // youngest particle alive.
    frames(11);
    EXPECT_EQ(ps->particle_count(), 0);
}

TEST_F(ParticleTest, EmitAddsAtOnceUpToTheCapAndFlyOutward) {
    ps->max_particles = 8;
    ps->emit(5);
    ASSERT_EQ(ps->particle_count(), 5);
    for (const Particle& p : ps->particles()) {
        EXPECT_EQ(p.color, ps->start_color);
        EXPECT_GT(p.velocity.z, 0.f);  // inside the cone around forward
    }
    // Only three of these five fit under the cap of 8; the rest are dropped without disturbing
    // those already there.
    ps->emit(5);
    EXPECT_EQ(ps->particle_count(), 8);
    frames(1);
    for (const Particle& p : ps->particles()) EXPECT_NEAR(glm::length(p.position), 0.2f, 1e-4f);
}

TEST_F(ParticleTest, ParticlesGrowAndFadeOverTheirLifeAndSpreadTheirStart) {
    ps->end_size = 3.f;
    ps->end_alpha = 0.f;
    ps->start_size = 0.2f;
    ps->emit(1);
    frames(5);  // half its life
    const Particle& p = ps->particles().front();
    // Size and alpha run linearly from 1 to their end values as factors on the start: halfway that
    // is 0.2 * 2 = 0.4 and 0.25 * 0.5 = 0.125.
    EXPECT_NEAR(p.size, 0.4f, 1e-3f);
    EXPECT_NEAR(p.color.a, 0.125f, 1e-3f);
    ps->clear();
    // A spread of 0.5 varies the start by up to half either way: speed 2 gives 1 to 3, size 0.2
    // gives 0.1 to 0.3. No frame runs before the check, so growth doesn't blur the sizes.
    ps->speed_spread = 0.5f;
    ps->size_spread = 0.5f;
    ps->emit(20);
    float slowest = 1e9f, fastest = 0.f, smallest = 1e9f, largest = 0.f;
    for (const Particle& q : ps->particles()) {
        slowest = std::min(slowest, glm::length(q.velocity));
        fastest = std::max(fastest, glm::length(q.velocity));
        smallest = std::min(smallest, q.size);
        largest = std::max(largest, q.size);
    }
    EXPECT_GE(slowest, 1.f - 1e-4f);
    EXPECT_LE(fastest, 3.f + 1e-4f);
    // Guards against a spread that is ignored, which would pass the range checks above.
    EXPECT_GT(fastest - slowest, 0.5f);
    EXPECT_GE(smallest, 0.1f - 1e-4f);
    EXPECT_LE(largest, 0.3f + 1e-4f);
}

TEST_F(ParticleTest, FrozenAtTimeScaleZeroAndGoneWithItsObject) {
    ps->emit(3);
    engine.time().set_time_scale(0);
    // Two seconds' worth of frames, twice the lifetime, yet nothing may age.
    frames(20);
    EXPECT_EQ(ps->particle_count(), 3);
    EXPECT_FLOAT_EQ(ps->particles()[0].age, 0.f);
    engine.time().set_time_scale(1);
    ps->looping = false;
    ps->duration = 0.5f;
    // Applies to particles emitted from now on; the three already out keep their lifetime of 1 s.
    ps->start_lifetime = 5;
    ps->play();
    frames(12);  // the first three are gone after their second
    EXPECT_FALSE(ps->is_playing());
    EXPECT_NEAR(ps->particle_count(), 5, 1);  // emitted only during its duration
    ps->game_object().set_active(false);
    EXPECT_EQ(ps->particle_count(), 0);
    EXPECT_TRUE(render_system().particle_systems().empty());
}

TEST_F(EngineTest, TheDrawListsKeepTheOrderOfEnablingThroughManyJoinsAndLeavesAndCopiesJoinOnTheirOwn) {
    std::vector<Light*> made;
    for (int i = 0; i < 300; ++i) made.push_back(engine.create_object("L" + std::to_string(i)).add_component<Light>());
    std::vector<Light*> expected;
    for (int i = 0; i < 300; ++i) {
        // Two ways of leaving from scattered places in the list. A removal that moved the last
        // entry into the gap would break the order.
        if (i % 3 == 0)
            made[i]->set_on(false);
        else if (i % 7 == 0)
            made[i]->game_object().set_active(false);
        else
            expected.push_back(made[i]);
    }
    EXPECT_EQ(render_system().lights(), expected);

    // Back on: they join at the end, once, however often they are switched.
    made[3]->set_on(true);
    made[3]->set_on(true);
    made[7]->game_object().set_active(true);
    GameObject* copy = engine.instantiate(made[1]->game_object());
    expected.push_back(made[3]);
    expected.push_back(made[7]);
    expected.push_back(copy->get_component<Light>());
    EXPECT_EQ(render_system().lights(), expected);

    made[1]->set_on(false);
    // Light 1 is the first entry, since light 0 was switched off by the loop.
    expected.erase(expected.begin());
    engine.destroy(copy);
    // The frame lets the destruction take effect before the list is compared.
    frames(1);
    expected.pop_back();
    EXPECT_EQ(render_system().lights(), expected);
}
