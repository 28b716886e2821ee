#pragma once
// Dresses a gameplay scene in the weather chosen in the menu, once, when it loads: snow, forest or
// a foggy zombie night, from "CurrentWeather" (0 snow, 2 zombie, anything else forest) and
// "Quality" (0 low, anything else high).
//
//   weather  ground texture, tiling   objects                          at high quality
//   snow     Snow, 150                forest and zombie off            snow on, fog FogSnow, no sky,
//                                                                      camera background FogSnow
//   zombie   Zombie, 100              forest and snow off              zombie on, fog FogZombie at
//                                                                      density 0.05, no sky, background
//   forest   Forest, 15               snow and zombie off              forest on
//                                     the Skybox sky and the look's haze at every quality
//
// The ground's shared material is retextured: every renderer sharing it changes with it. An
// untagged ground ("Untagged") is tagged for the player's footsteps and the impacts: "Snow" under
// snow, "Grass" in the forest, "Dirt" for the zombie night's mud.
//
// The light follows the weather's look (weather_look.h): "snow" and "zombie" for those weathers,
// the map's own Look ("day", "forest", "night" or "dusk") for forest weather. It sets the sun's
// colour and strength (the Sun light, else none), the ambient light, the exposure, the shadows
// and the clouds; in forest weather its haze is the fog and the sky's horizon. An unknown Look is
// logged and the map is lit as "day".
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace vt::game {

class WeatherSystem : public Behaviour {
public:
    static constexpr float kSnowTiling = 150.f;
    static constexpr float kZombieTiling = 100.f;
    static constexpr float kForestTiling = 15.f;
    static constexpr float kZombieFogDensity = 0.03f;

    std::shared_ptr<Material> Skybox;
    Ref<Camera> MainRenderCamera;
    Ref<Renderer> Ground;
    std::shared_ptr<Texture> Forest;
    std::shared_ptr<Texture> Snow;
    std::shared_ptr<Texture> Zombie;
    Color FogSnow{1.f, 1.f, 1.f, 1.f};
    Color FogZombie{0.f, 0.f, 0.f, 1.f};
    std::vector<Ref<GameObject>> SnowObjects;
    std::vector<Ref<GameObject>> ForestObjects;
    std::vector<Ref<GameObject>> ZombieObjects;
    std::int32_t CurrentActiveQuality = 0;
    std::string Look = "day";
    Ref<Light> Sun;

    // The scene's weather (the cached GlobalRefrence), searched for once when none is cached or
    // the cached one is gone; nullptr when the scene has none.
    static WeatherSystem* Instance();

    void CustomSkybox(std::shared_ptr<Material> material);
    // Whether the scene was lit as a night (the "night" look or the zombie weather): the player's
    // weapon light comes on by itself.
    bool night() const { return night_; }

    void awake() override;

    BOOST_DESCRIBE_CLASS(WeatherSystem, (),
                         (Skybox, MainRenderCamera, Ground, Forest, Snow, Zombie, FogSnow, FogZombie, SnowObjects,
                          ForestObjects, ZombieObjects, CurrentActiveQuality, Look, Sun),
                         (), ())

private:
    static constexpr const char* kSnowTag = "Snow";
    static constexpr const char* kGrassTag = "Grass";
    static constexpr const char* kDirtTag = "Dirt";

    void dress_ground(const std::shared_ptr<Texture>& texture, float tiling);
    void tag_ground(const char* tag);
    void fog_sky_and_camera(const Color& colour);
    void light_the_scene(std::string_view look_name, bool haze);

    bool night_ = false;
};

}  // namespace vt::game
