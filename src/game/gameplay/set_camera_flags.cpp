/*
 * Sets up the camera on its own object once, at start, from the mission manager's layer mask and
 * the stored weather. Without a camera it does nothing.
 */
#include "game/gameplay/set_camera_flags.h"

#include "engine/core/game_object.h"
#include "engine/reflect/component_registration.h"
#include "engine/storage/store.h"
#include "game/environment/weather_system.h"
#include "game/gameplay/game_play_manager.h"
#include "game/progress/progress_keys.h"

namespace vt::game {

VT_COMPONENT(SetCameraFlags, "SetCameraFlags");

void SetCameraFlags::start() {
    MainRenderCamera = game_object().get_component<Camera>();
    Camera* cam = MainRenderCamera.get();
    if (!cam) return;
    // With no manager in the scene the camera keeps its own mask.
    if (const GamePlayManager* gm = GamePlayManager::Instance()) cam->culling_mask = gm->ActionCamLayerMask.bits;
    const int weather = store().get_int(keys::CurrentWeather, 0);
    const WeatherSystem* sky = WeatherSystem::Instance();
    if (weather == static_cast<int>(WeatherCode::Snow) || weather == static_cast<int>(WeatherCode::Zombie)) {
        cam->clear_flags = CameraClear::solid_color;
        // Without a WeatherSystem the camera still clears to a solid colour, but to the one it
        // already had.
        if (sky) cam->background_color = weather == static_cast<int>(WeatherCode::Snow) ? sky->FogSnow : sky->FogZombie;
    } else {
        cam->clear_flags = CameraClear::skybox;
    }
}

}  // namespace vt::game
