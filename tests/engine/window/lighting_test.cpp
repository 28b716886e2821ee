// The sun's shadow, the hemisphere ambient, the sky, and the draws that renderers sharing a mesh
// and a material make, and skinned figures drawn alone with their rim, read back from small frames.
#include "engine/animation/skinned_pose.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "alloc_counter.h"
#include "window_fixture.h"

namespace vt::window::test {
namespace {

// A camera 6 m up looking straight down on a white floor lit by a sun from overhead.
void yard(Engine& e) {
    top_down_camera(e, 6.f);
    GameObject& sun = e.create_object("Sun");
    Light* l = sun.add_component<Light>();
    l->type = LightType::directional;
    sun.transform().set_euler_angles({90.f, 0.f, 0.f});
    RenderSettings& s = render_settings();
    s.ambient_light = s.ambient_ground_light = {0.2f, 0.2f, 0.2f, 1.f};
    auto white = std::make_shared<Material>("White", "Standard");
    GameObject& floor = e.create_object("Floor");
    floor.transform().set_local_scale({20.f, 0.1f, 20.f});
    floor.transform().set_position({0.f, -0.05f, 0.f});
    Renderer* f = floor.add_component<Renderer>();
    f->mesh = "cube";
    f->set_shared_material(white);
}

int brightness(Rgb p) { return p.r + p.g + p.b; }

// The column where the camera of yard(), over a frame of this size, sees the floor point (x, 0, 0).
int floor_column(float x, int width, int height) {
    const float half_w = 6.f * std::tan(glm::radians(30.f)) * static_cast<float>(width) / static_cast<float>(height);
    return static_cast<int>((1.f + x / half_w) * 0.5f * static_cast<float>(width));
}

}  // namespace

TEST_F(WindowTest, TheSunCastsASoftEdgedShadowAtHighQualityOnly) {
    float shadow_x = 0.f;
    load([&](Scene&, Engine& e) {
        yard(e);
        // The sun slants across x; a slab 2 m up throws its shadow to where the camera sees it.
        GameObject* sun = e.find("Sun");
        sun->transform().set_euler_angles({50.f, 90.f, 0.f});
        const Vec3 dir = sun->transform().rotation() * Vec3(0.f, 0.f, 1.f);
        GameObject& slab = e.create_object("Slab");
        slab.transform().set_position({-2.f, 2.f, 0.f});
        slab.transform().set_local_scale({1.2f, 0.2f, 1.2f});
        Renderer* r = slab.add_component<Renderer>();
        r->mesh = "cube";
        r->set_shared_material(std::make_shared<Material>("Slab", "Standard"));
        shadow_x = -2.f + 1.9f * dir.x / -dir.y;
    });
    ASSERT_GT(shadow_x, -0.5f) << "the shadow must fall clear of the slab's picture";
    frames(2);
    const Rgb shade = at(floor_column(shadow_x, kWidth, kHeight), kHeight / 2);
    const Rgb sunlit = at(floor_column(shadow_x + 2.5f, kWidth, kHeight), kHeight / 2);
    EXPECT_LT(brightness(shade) * 2, brightness(sunlit)) << "shadow " << brightness(shade) << ", lit " << brightness(sunlit);
    EXPECT_GT(brightness(shade), 30) << "the ambient light still shows the floor in the shadow";
    render_system().quality().set_level(0);
    frames(1);
    const Rgb low = at(floor_column(shadow_x, kWidth, kHeight), kHeight / 2);
    EXPECT_GT(brightness(low) * 10, brightness(sunlit) * 9) << "no shadow at low quality";
}

TEST_F(WindowTest, AmbientLightComesFromTheSkyAboveAndTheGroundBelow) {
    load([](Scene&, Engine& e) {
        yard(e);
        e.find("Sun")->get_component<Light>()->set_on(false);
        RenderSettings& s = render_settings();
        s.ambient_light = {0.f, 0.f, 1.f, 1.f};
        s.ambient_ground_light = {1.f, 0.f, 0.f, 1.f};
    });
    frames(1);
    const Rgb floor_top = at(kWidth / 2, kHeight / 2);  // faces the sky
    EXPECT_GT(floor_top.b, 150);
    EXPECT_LT(floor_top.r, 30);
}

TEST_F(WindowTest, RenderersSharingAMeshAndAMaterialAreOneDraw) {
    load([](Scene&, Engine& e) {
        yard(e);
        auto grey = std::make_shared<Material>("Grey", "Standard");
        auto red = std::make_shared<Material>("Red", "Standard");
        red->set_color({1.f, 0.f, 0.f, 1.f});
        for (int i = 0; i < 60; ++i) {
            GameObject& o = e.create_object("Crate");
            o.transform().set_position({-4.f + 0.8f * static_cast<float>(i % 10), 0.3f, -2.f + 0.8f * static_cast<float>(i / 10)});
            o.transform().set_local_scale(Vec3(0.3f));
            Renderer* r = o.add_component<Renderer>();
            r->mesh = i % 3 == 0 ? "sphere" : "cube";
            r->set_shared_material(i % 2 == 0 ? grey : red);
        }
        // Behind the camera: culled.
        GameObject& hidden = e.create_object("Behind");
        hidden.transform().set_position({0.f, 20.f, 0.f});
        Renderer* r = hidden.add_component<Renderer>();
        r->mesh = "capsule";
        r->set_shared_material(grey);
    });
    render_system().quality().set_level(0);  // no shadow pass: the camera's draws alone
    frames(1);
    // The floor; cubes grey and red; spheres grey and red.
    EXPECT_EQ(front->stats().draw_calls, 5);
}

TEST_F(WindowTest, ASteadyFrameWithShadowsLightsSkyAndParticlesAllocatesNothing) {
    load([](Scene&, Engine& e) {
        yard(e);
        Camera* cam = e.find("Main Camera")->get_component<Camera>();
        cam->clear_flags = CameraClear::skybox;
        cam->transform().set_euler_angles({30.f, 0.f, 0.f});
        auto sky = std::make_shared<Material>("Sky", "Skybox/Procedural");
        render_settings().skybox = sky;
        auto grey = std::make_shared<Material>("Grey", "Standard");
        auto glass = std::make_shared<Material>("Glass", "Transparent");
        glass->set_color({0.5f, 0.7f, 1.f, 0.4f});
        for (int i = 0; i < 40; ++i) {
            GameObject& o = e.create_object("Crate");
            o.transform().set_position({-4.f + 0.8f * static_cast<float>(i % 10), 0.3f, 2.f + 0.8f * static_cast<float>(i / 10)});
            o.transform().set_local_scale(Vec3(0.3f));
            Renderer* r = o.add_component<Renderer>();
            r->mesh = i % 4 == 0 ? "sphere" : "cube";
            r->set_shared_material(i % 5 == 0 ? glass : grey);
        }
        for (int i = 0; i < 3; ++i) {
            GameObject& l = e.create_object("Lamp");
            l.transform().set_position({-3.f + 3.f * static_cast<float>(i), 1.5f, 3.f});
            l.add_component<Light>()->range = 6.f;
        }
        GameObject& smoke = e.create_object("Smoke");
        smoke.transform().set_position({0.f, 0.5f, 3.f});
        ParticleSystem* ps = smoke.add_component<ParticleSystem>();
        ps->rate_over_time = 40.f;
        ps->max_particles = 64;
        ps->end_size = 3.f;
        ps->end_alpha = 0.f;
    });
    frames(30);
    // Frames as play runs them (no picture kept for reading back).
    const std::uint64_t before = allocation_count();
    for (int i = 0; i < 30; ++i) front->frame(engine, 1.0 / 60.0);
    EXPECT_EQ(allocation_count(), before);
    EXPECT_GT(front->stats().draw_calls, 3);
}

TEST_F(WindowTest, TheSkyRunsFromItsHorizonColourUpToItsTopWithTheFogMeetingTheHorizon) {
    load([](Scene&, Engine& e) {
        GameObject& cam = e.create_object("Main Camera");
        cam.set_tag("MainCamera");
        cam.add_component<Camera>()->clear_flags = CameraClear::skybox;
        auto sky = std::make_shared<Material>("Sky", "Skybox/Procedural");
        sky->set_color("_SkyTint", {0.1f, 0.3f, 0.9f, 1.f});
        sky->set_color("_GroundColor", {0.9f, 0.6f, 0.3f, 1.f});
        RenderSettings& s = render_settings();
        s.skybox = sky;
        s.cloud_cover = 0.f;
        s.fog = true;
        s.fog_mode = FogMode::linear;
        s.fog_start = 0.f;
        s.fog_end = 50.f;
        s.fog_color = {0.9f, 0.6f, 0.3f, 1.f};
        // A wall far off, wholly fogged: it shows the horizon's colour.
        GameObject& wall = e.create_object("Wall");
        wall.transform().set_position({0.f, -20.25f, 80.f});
        wall.transform().set_local_scale({200.f, 39.5f, 1.f});
        Renderer* r = wall.add_component<Renderer>();
        r->mesh = "cube";
        r->set_shared_material(std::make_shared<Material>("Wall", "Standard"));
    });
    frames(1);
    const Rgb horizon = at(kWidth / 2, kHeight / 2 + 2);
    const Rgb top = at(kWidth / 2, kHeight - 1);
    const Rgb fogged = at(kWidth / 2, kHeight / 4);
    EXPECT_NEAR(horizon.r, 230, 12);
    EXPECT_NEAR(horizon.b, 77, 12);
    EXPECT_GT(top.b, top.r) << "towards the top the sky turns to its top colour";
    EXPECT_NEAR(fogged.r, 230, 4);
    EXPECT_NEAR(fogged.g, 153, 4);
    EXPECT_NEAR(fogged.b, 77, 4);
}

// Two riflemen 4 m in front of the camera in the dark (no sun, no ambient): posed by a
// SkinnedPose each part is a draw of its own with the figure's bones, and only the pale rim of
// skinned figures shows, at both quality levels; the same model without a pose batches its
// parts across the two figures and stays black.
TEST_F(WindowTest, SkinnedFiguresDrawAloneWithTheirRimAtBothQualities) {
    reopen_with_content("content");
    ASSERT_TRUE(front);
    load([](Scene&, Engine& e) {
        GameObject& cam = e.create_object("Main Camera");
        Camera* c = cam.add_component<Camera>();
        c->clear_flags = CameraClear::solid_color;
        c->background_color = {0.f, 0.f, 0.f, 1.f};
        cam.transform().set_position({0.f, 1.f, -4.f});
        RenderSettings& s = render_settings();
        s.ambient_light = s.ambient_ground_light = {0.f, 0.f, 0.f, 1.f};
        s.fog = false;
        for (int i = 0; i < 2; ++i) {
            GameObject& g = e.create_object(i == 0 ? "Left" : "Right");
            g.transform().set_position({i == 0 ? -0.7f : 0.7f, 0.f, 0.f});
            g.transform().set_euler_angles({0.f, 180.f, 0.f});
            g.add_component<Renderer>()->mesh = "characters/rifleman";
        }
    });
    const auto lit_pixels = [&] {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (brightness(at(x, y)) > 60) ++n;
        return n;
    };
    render_system().quality().set_level(0);  // no shadow pass: the camera's draws alone
    frames(2);
    const int batched = front->stats().draw_calls;
    EXPECT_LT(lit_pixels(), 20) << "an unposed figure in the dark is black";
    for (const char* name : {"Left", "Right"}) {
        SkinnedPose* pose = engine.find(name)->add_component<SkinnedPose>();
        pose->model = "characters/rifleman";
    }
    frames(2);
    ASSERT_GT(batched, 0);
    EXPECT_EQ(front->stats().draw_calls, batched * 2) << "each posed figure's parts are draws of their own";
    const int low = lit_pixels();
    EXPECT_GT(low, 200) << "the rim shows at low quality";
    render_system().quality().set_level(1);
    frames(1);
    const int high = lit_pixels();
    EXPECT_GT(high, 200) << "the rim shows at high quality";
    EXPECT_NEAR(high, low, low / 4) << "both programs draw the same figures";
}

}  // namespace vt::window::test
