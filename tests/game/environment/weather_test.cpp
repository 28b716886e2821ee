// The weather table by stored weather and quality, the action camera's set-up, and the camera
// easing step.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/render/render_system.h"
#include "engine/storage/store.h"
#include "game/environment/lerp_cam.h"
#include "game/gameplay/set_camera_flags.h"
#include "game/environment/weather_look.h"
#include "game/environment/weather_system.h"
#include "game/gameplay/game_play_manager.h"
#include "game/progress/progress_keys.h"
#include "support/engine_fixture.h"

using namespace vt;
using namespace vt::game;

namespace {

// The fog colours differ from each other and from the authored grey, so a camera background shows
// which weather painted it, or that none did.
const Color kSnowFog{0.9f, 0.9f, 1.f, 1.f};
const Color kZombieFog{0.1f, 0.2f, 0.1f, 1.f};
// Given to both cameras before the weather starts; finding it afterwards means the background was
// left alone.
const Color kAuthored{0.3f, 0.3f, 0.3f, 1.f};

// Tests call build with a stored weather, a quality and a look name, then read the outcome from
// the scene's components and from render_settings(). Each build reassigns the pointers below, so
// they are read only after it.
class WeatherTest : public vt::test::EngineTest {
protected:
    WeatherSystem* weather = nullptr;
    Camera* camera = nullptr;
    Camera* action_camera = nullptr;
    std::shared_ptr<Material> ground_material;

    // Only the store is set up here. The scene has to wait for build, because the weather and
    // quality must be stored before WeatherSystem starts.
    void SetUp() override { set_store(Store::open_in_memory()); }

    Light* sun = nullptr;

    // Loads a new scene for one weather and quality. It runs once per table row, so everything a
    // row depends on is set again here.
    void build(int stored_weather, int quality, const char* look = "day") {
        // Keys left by the previous row must not leak into this one.
        store().delete_all();
        store().set_int(keys::CurrentWeather, stored_weather);
        store().set_int(keys::Quality, quality);
        load([this, look](Scene&, Engine& e) {
            auto* gm = e.create_object("GamePlay").add_component<GamePlayManager>();
            // Layer 5 alone, the mask 32, which the action camera is later expected to carry as
            // its culling mask.
            gm->ActionCamLayerMask = LayerMask(1u << 5);
            camera = e.create_object("Main Camera").add_component<Camera>();
            camera->background_color = kAuthored;
            ground_material = std::make_shared<Material>("Ground");
            auto* ground = e.create_object("Ground").add_component<Renderer>();
            ground->set_shared_material(ground_material);
            GameObject& host = e.create_object("Weather");
            // The host stays inactive until all fields and the other objects are in place.
            // Activated earlier, WeatherSystem could start with empty references.
            host.set_active(false);
            weather = host.add_component<WeatherSystem>();
            weather->MainRenderCamera = camera;
            weather->Look = look;
            sun = e.create_object("Sun").add_component<Light>();
            sun->type = LightType::directional;
            weather->Sun = sun;
            weather->Ground = ground;
            // The textures are blank but separate objects, which is enough because the tests
            // compare pointers and not pixels.
            weather->Snow = std::make_shared<Texture>();
            weather->Forest = std::make_shared<Texture>();
            weather->Zombie = std::make_shared<Texture>();
            weather->Skybox = std::make_shared<Material>("Sky");
            weather->FogSnow = kSnowFog;
            weather->FogZombie = kZombieFog;
            for (const char* n : {"snow", "forest", "zombie"}) {
                // One object per weather, named after it, so that on() can report the lists by
                // name. The forest object starts on and the others off: a snow row expecting ""
                // passes only if the forest was really switched off.
                GameObject& o = e.create_object(n);
                o.set_active(std::string(n) == "forest");  // forest props are authored on
                auto& list = std::string(n) == "snow"     ? weather->SnowObjects
                             : std::string(n) == "forest" ? weather->ForestObjects
                                                          : weather->ZombieObjects;
                list.emplace_back(&o);
            }
            GameObject& action = e.create_object("Action Camera");
            action_camera = action.add_component<Camera>();
            action_camera->background_color = kAuthored;
            action.add_component<SetCameraFlags>();
            host.set_active(true);
        });
        // One frame lets the components start and apply the weather before anything is read.
        frames(1);
    }
    // Names the active weather objects in the fixed order snow, forest, zombie, separated by
    // spaces, or gives an empty string when all are off. The lookup has to include inactive
    // objects, since its result is dereferenced without a check.
    std::string on() {
        std::string out;
        for (const char* n : {"snow", "forest", "zombie"})
            if (engine.find(n, true)->active_self()) out += std::string(out.empty() ? "" : " ") + n;
        return out;
    }
};

// Weather 0 is snow and 2 is zombie, while 1 and 7 both give forest. For snow and zombie, quality
// 0 still changes the ground but leaves props and fog off and the camera as authored.
TEST_F(WeatherTest, TheStoredWeatherAndQualityDressTheMap) {
    // Read a row so: {0, 1} stores weather 0 at quality 1 and expects the snow texture tiled 150
    // by 150, only the snow object on, fog of density 0.012, no skybox, and a camera cleared to
    // kSnowFog.
    struct Case {
        int weather, quality;
        const char* texture;  // "snow", "forest", "zombie"
        float tiling;
        const char* objects_on;
        bool fog;
        float density;
        bool sky;
        CameraClear clear;
        Color background;
    } cases[] = {
        // Forest weather: the day look's haze (the sky's horizon) at every quality.
        {1, 0, "forest", 15, "forest", true, 0.006f, true, CameraClear::skybox, kAuthored},
        {7, 1, "forest", 15, "forest", true, 0.006f, true, CameraClear::skybox, kAuthored},
        {0, 0, "snow", 150, "", false, 0.01f, false, CameraClear::skybox, kAuthored},
        {0, 1, "snow", 150, "snow", true, 0.012f, false, CameraClear::solid_color, kSnowFog},
        {2, 0, "zombie", 100, "", false, 0.01f, false, CameraClear::skybox, kAuthored},
        {2, 2, "zombie", 100, "zombie", true, 0.03f, false, CameraClear::solid_color, kZombieFog},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "weather " << c.weather << " quality " << c.quality);
        build(c.weather, c.quality);
        // Looked up after build, because each build makes new textures.
        const auto& expected_texture = std::string(c.texture) == "snow"     ? weather->Snow
                                       : std::string(c.texture) == "forest" ? weather->Forest
                                                                            : weather->Zombie;
        EXPECT_EQ(ground_material->main_texture(), expected_texture);
        EXPECT_EQ(ground_material->main_texture_scale(), Vec2(c.tiling, c.tiling));
        EXPECT_EQ(on(), c.objects_on);
        const RenderSettings& look = render_settings();
        EXPECT_EQ(look.fog, c.fog);
        EXPECT_FLOAT_EQ(look.fog_density, c.density);
        EXPECT_EQ(look.skybox != nullptr, c.sky);
        // With a solid background the fog must have the same colour, or distant objects would fade
        // to a tone that stands out against it. The forest's haze comes from its look and is
        // compared in the next test.
        if (c.fog && c.clear == CameraClear::solid_color) {
            EXPECT_EQ(look.fog_color, c.background);
        }
        EXPECT_EQ(camera->clear_flags, c.clear);
        EXPECT_EQ(camera->background_color, c.background);
        // The ground's tag chooses the player's footsteps.
        const char* tag = std::string(c.texture) == "snow" ? "Snow" : std::string(c.texture) == "forest" ? "Grass" : "Dirt";
        EXPECT_EQ(engine.find("Ground")->tag(), tag);
    }
}

// The map's own look counts only in forest weather: "night" with weather 0 is still lit as "snow".
// An unknown name in forest weather falls back to "day" and logs one message.
TEST_F(WeatherTest, TheLookLightsThePlaceByWeatherAndTheMapsOwnLook) {
    struct Case {
        int weather;
        const char* map_look;
        const char* expected;  // the look that lights it
        int logged;
    } cases[] = {
        {1, "night", "night", 0}, {1, "dusk", "dusk", 0}, {0, "night", "snow", 0},
        {2, "day", "zombie", 0},  {1, "nowhere", "day", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "weather " << c.weather << " look " << c.map_look);
        // Must exist before build, since the message is logged while the scene starts. A new
        // capture per row also starts the count at zero.
        LogCapture cap;
        build(c.weather, 1, c.map_look);
        // Dereferenced unchecked, so each name in the expected column must be an existing look.
        const WeatherLook expected = *weather_look(c.expected);
        const RenderSettings& look = render_settings();
        EXPECT_EQ(sun->color, expected.sun);
        EXPECT_FLOAT_EQ(sun->intensity, expected.sun_intensity);
        EXPECT_EQ(look.ambient_light, expected.ambient_sky);
        EXPECT_EQ(look.ambient_ground_light, expected.ambient_ground);
        EXPECT_FLOAT_EQ(look.shadow_distance, expected.shadow_distance);
        EXPECT_FLOAT_EQ(look.cloud_cover, expected.cloud_cover);
        // Only forest weather takes its fog colour from the look; snow and zombie use the FogSnow
        // and FogZombie fields.
        if (c.weather == 1) {
            EXPECT_EQ(look.fog_color, expected.haze) << "the haze is the sky's horizon";
        }
        EXPECT_EQ(cap.count("no look named"), c.logged);
    }
}

// Built at quality 0, where the main camera keeps its authored background in snow and zombie
// weather. The action camera must take the fog colour even so.
TEST_F(WeatherTest, TheActionCameraTakesTheLayersAndTheFogColourAtAnyQuality) {
    struct Case {
        int weather;
        CameraClear clear;
        Color background;
    } cases[] = {{0, CameraClear::solid_color, kSnowFog},
                 {2, CameraClear::solid_color, kZombieFog},
                 {1, CameraClear::skybox, kAuthored}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weather);
        build(c.weather, 0);
        EXPECT_EQ(action_camera->culling_mask, 1u << 5);
        EXPECT_EQ(action_camera->clear_flags, c.clear);
        EXPECT_EQ(action_camera->background_color, c.background);
    }
}

// Runs on its own engine so that the frame time is exactly 1/60 s. The first step covers 12 * 5 /
// 60 = 1, the second 11 * 5 / 60 = 11/12; a constant speed would reach 2 instead.
TEST(LerpCamTest, EachFrameCoversSpeedTimesFrameTimeOfTheRemainingWay) {
    Engine engine;
    LerpCam* lerp = nullptr;
    Transform* target = nullptr;
    engine.set_build_list({SceneDefinition{"Test", [&](Scene&, Engine& e) {
                                               target = &e.create_object("Target").transform();
                                               target->set_position(Vec3(12.f, 0.f, 0.f));
                                               lerp = e.create_object("Cam").add_component<LerpCam>();
                                               lerp->Speed = 5.f;
                                               lerp->Target = target;
                                           }}});
    engine.load_scene_now(0);
    engine.step(1.0 / 60.0);
    EXPECT_NEAR(lerp->transform().position().x, 1.f, 1e-4f);  // a twelfth of 12
    engine.step(1.0 / 60.0);
    EXPECT_NEAR(lerp->transform().position().x, 1.f + 11.f / 12.f, 1e-4f);

    // Switched off, the camera must not move at all, hence the exact comparison. Switched on again
    // without a target, it must also stay where it is.
    lerp->Lerp = false;
    const float held = lerp->transform().position().x;
    engine.step(1.0 / 60.0);
    EXPECT_EQ(lerp->transform().position().x, held);
    lerp->Lerp = true;
    lerp->Target = nullptr;
    engine.step(1.0 / 60.0);
    EXPECT_EQ(lerp->transform().position().x, held);
}

}  // namespace
