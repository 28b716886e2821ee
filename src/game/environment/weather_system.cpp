/*
 * Reads the saved weather and quality once in awake and applies them to the ground, the weather's
 * object lists, the camera and the global render settings. Each branch of awake dresses and tags
 * the ground, switches objects and then calls light_the_scene, which copies a named look into the
 * render settings and the sun. For snow and zombie the fog comes from fog_sky_and_camera, at high
 * quality only; for forest it comes from the look.
 */
#include "game/environment/weather_system.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/component_registration.h"
#include "engine/render/asset_fields.h"
#include "engine/render/render_system.h"
#include "engine/storage/store.h"
#include "game/environment/weather_look.h"
#include "game/progress/progress_keys.h"

namespace vt::game {

VT_COMPONENT(WeatherSystem, "WeatherSystem");

namespace {

void set_all(const std::vector<Ref<GameObject>>& objects, bool active) {
    for (const Ref<GameObject>& o : objects)
        if (GameObject* obj = o.get()) obj->set_active(active);
}

}  // namespace

WeatherSystem* WeatherSystem::Instance() { return SceneSingleton<WeatherSystem>::instance(); }

void WeatherSystem::CustomSkybox(std::shared_ptr<Material> material) { render_settings().skybox = std::move(material); }

void WeatherSystem::awake() {
    CurrentActiveQuality = store().get_int(keys::Quality, 0);
    const bool high = CurrentActiveQuality != 0;
    const int weather = store().get_int(keys::CurrentWeather, 0);
    RenderSettings& look = render_settings();

    if (weather == static_cast<int>(WeatherCode::Snow)) {
        dress_ground(Snow, kSnowTiling);
        tag_ground(kSnowTag);
        set_all(ForestObjects, false);
        // At low quality SnowObjects is not touched, so those objects keep the state the scene
        // gave them.
        if (high) {
            set_all(SnowObjects, true);
            fog_sky_and_camera(FogSnow);
        }
        set_all(ZombieObjects, false);
        light_the_scene("snow", false);
        // light_the_scene was told to leave the fog alone, so the colour stays FogSnow and only
        // the density, 0.012, is taken from the look. The table has a "snow" entry, so the
        // dereference finds a value.
        if (high) look.fog_density = weather_look("snow")->haze_density;
    } else if (weather == static_cast<int>(WeatherCode::Zombie)) {
        dress_ground(Zombie, kZombieTiling);
        tag_ground(kDirtTag);
        set_all(ForestObjects, false);
        set_all(SnowObjects, false);
        if (high) {
            set_all(ZombieObjects, true);
            fog_sky_and_camera(FogZombie);
            look.fog_density = kZombieFogDensity;
        }
        light_the_scene("zombie", false);
    } else {
        dress_ground(Forest, kForestTiling);
        tag_ground(kGrassTag);
        if (high) set_all(ForestObjects, true);
        set_all(SnowObjects, false);
        set_all(ZombieObjects, false);
        look.skybox = Skybox;
        if (Camera* cam = MainRenderCamera.get()) cam->clear_flags = CameraClear::skybox;
        light_the_scene(Look, true);
    }
}

void WeatherSystem::light_the_scene(std::string_view look_name, bool haze) {
    // Judged by the name asked for, before the fallback below: an unknown Look is lit as day and
    // does not count as night.
    night_ = look_name == "night" || look_name == "zombie";
    std::optional<WeatherLook> found = weather_look(look_name);
    if (!found) {
        logf("'{}': WeatherSystem has no look named '{}'; lit as day", game_object().name(), std::string(look_name));
        found = weather_look("day");
    }
    const WeatherLook& l = *found;
    RenderSettings& look = render_settings();
    look.ambient_light = l.ambient_sky;
    look.ambient_ground_light = l.ambient_ground;
    look.exposure = l.exposure;
    look.shadow_strength = l.shadow_strength;
    look.shadow_distance = l.shadow_distance;
    look.cloud_cover = l.cloud_cover;
    // Off for snow and zombie, where the look's haze would overwrite the fog colour and density
    // already set.
    if (haze) {
        look.fog = true;
        look.fog_mode = FogMode::exponential_squared;
        look.fog_color = l.haze;
        look.fog_density = l.haze_density;
    }
    if (Light* sun = Sun.get()) {
        sun->color = l.sun;
        sun->intensity = l.sun_intensity;
    }
}

// A scene without its ground renderer or material is logged and keeps its authored ground.
void WeatherSystem::dress_ground(const std::shared_ptr<Texture>& texture, float tiling) {
    Renderer* ground = Ground.get();
    Material* material = ground ? ground->shared_material().get() : nullptr;
    if (!material) {
        logf("'{}': WeatherSystem has no ground material to dress", game_object().name());
        return;
    }
    material->set_main_texture(texture);
    material->set_main_texture_scale(Vec2(tiling, tiling));
}

void WeatherSystem::tag_ground(const char* tag) {
    if (Renderer* ground = Ground.get()) {
        GameObject& o = ground->game_object();
        // A tag given in the scene wins over the weather's.
        if (o.tag().empty() || o.compare_tag("Untagged")) o.set_tag(tag);
    }
}

void WeatherSystem::fog_sky_and_camera(const Color& colour) {
    RenderSettings& look = render_settings();
    look.fog = true;
    look.fog_color = colour;
    // With the sky gone the camera clears to the fog's own colour, so distant objects fade into
    // the background without an edge.
    look.skybox.reset();
    if (Camera* cam = MainRenderCamera.get()) {
        cam->clear_flags = CameraClear::solid_color;
        cam->background_color = colour;
    }
}

}  // namespace vt::game
