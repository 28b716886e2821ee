#pragma once
// A player holding weapons, built in code: the body with its walker, input, look, sights and
// mount; the view node and the main camera with its PlayerCamera; the weapon holder with the
// inventory and its three sound sources; and the scene's GamePlayManager with its panels. The
// walker has no mover, so its stance flags stay as a test sets them; input goes through the
// on-screen route of the input state, held frame by frame.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/builtin_clips.h"
#include "engine/audio/sound_source.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/storage/store.h"
#include "engine/ui/text.h"
#include "framework/aim_sights.h"
#include "framework/ammo_display.h"
#include "framework/input_state.h"
#include "framework/look_controller.h"
#include "framework/player_agent.h"
#include "framework/player_camera.h"
#include "framework/player_walker.h"
#include "framework/weapon_inventory.h"
#include "framework/weapon_mount.h"
#include "game/gameplay/game_play_manager.h"
#include "game/weapons/weapon_behavior.h"
#include "support/engine_fixture.h"

namespace vt::game::test {

using Configure = std::function<void(WeaponBehavior&)>;

// A firearm with a magazine: clip 30, reserve 90, the built-in sounds.
inline void rifle(WeaponBehavior& w) {
    w.haveWeapon = true;
    w.bulletsLeft = 30;
    w.bulletsPerClip = 30;
    w.bulletsToReload = 30;
    w.ammo = 90;
    w.fireSnd = audio::builtin_clip("shot");
    w.noammoSnd = audio::builtin_clip("click");
    w.reloadSnd = audio::builtin_clip("reload");
    w.reloadLastSnd = audio::builtin_clip("reload");
    w.readySnd = audio::builtin_clip("ready");
}

class WeaponTest : public vt::test::EngineTest {
public:
    PlayerAgent* body = nullptr;
    PlayerWalker* walker = nullptr;
    InputState* input = nullptr;
    AimSights* sights = nullptr;
    LookController* look = nullptr;
    WeaponInventory* inventory = nullptr;
    PlayerCamera* view = nullptr;
    Transform* camera = nullptr;
    GamePlayManager* manager = nullptr;
    AmmoDisplay* ammo_text = nullptr;
    std::vector<SoundSource*> sources;  // fire, auxiliary, second auto-fire
    std::vector<WeaponBehavior*> weapons;

    std::set<PlayerAction> held;  // held through every frame stepped
    std::function<void(Engine&)> more_scene;  // adds to the scene after the player and its weapons

    void SetUp() override {
        set_store(Store::open_in_memory());
        random::seed(7);
        AudioSystem::ensure(engine);
        dt = 1.0 / 60.0;
    }

    // One weapon per configuration, in slots 1, 2, ...; the first is in hand.
    void build(std::vector<Configure> configs) {
        load([this, configs](Scene&, Engine& e) { build_scene(e, configs); });
        frames(1);
    }
    void build(Configure config) { build(std::vector<Configure>{std::move(config)}); }
    // The guns from prefab templates, in slots by their own weaponNumber; the first is in hand.
    void build_from(std::vector<const GameObject*> templates) {
        load([this, templates](Scene&, Engine& e) {
            build_scene(e, {});
            Transform& holder = *camera->find("Weapons");
            for (const GameObject* t : templates) {
                GameObject* copy = e.instantiate(*t, &holder);
                auto* w = copy->get_component<WeaponBehavior>();
                weapons.push_back(w);
                inventory->weaponOrder.emplace_back(copy);
            }
            if (!weapons.empty()) inventory->firstWeaponSlot = weapons.front()->weaponNumber;
        });
        frames(1);
    }

    WeaponBehavior& gun() const { return *weapons.front(); }

    // Frames with the held actions handed to the input state before each.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            if (input)
                for (PlayerAction a : held) input->hold_touch(a);
            engine.step(dt);
        }
    }
    void seconds(double s) { frames(static_cast<int>(s / dt + 0.5)); }
    // A press of one frame, then one frame released.
    void press(PlayerAction a) {
        held.insert(a);
        frames(1);
        held.erase(a);
        frames(1);
    }
    // Past the grace after a level load during which nothing readies or reloads.
    void past_load_grace() { seconds(WeaponBehavior::kLoadGrace + 0.1); }

    int shots_of(const WeaponBehavior& w, int clip_before) const { return clip_before - w.bulletsLeft; }

private:
    void build_scene(Engine& e, const std::vector<Configure>& configs) {
        GameObject& ui = e.create_object("Canvas");
        manager = e.create_object("GamePlay").add_component<GamePlayManager>();
        for (int i = 0; i < 4; ++i) {
            GameObject& p = e.create_object("Panel " + std::to_string(i), &ui.transform());
            p.set_active(false);
            manager->Panel_Refrences.emplace_back(&p);
        }
        GameObject& stats = e.create_object("Stats", &ui.transform());
        stats.set_active(false);
        manager->StatsPanel = &stats;

        GameObject& player = e.create_object("Player");
        player.set_tag("Player");
        body = player.add_component<PlayerAgent>();
        walker = player.add_component<PlayerWalker>();
        input = player.add_component<InputState>();
        input->useKeyboard = false;
        look = player.add_component<LookController>();
        sights = player.add_component<AimSights>();
        auto* mount = player.add_component<WeaponMount>();

        GameObject& pivot = e.create_object("View", &player.transform());
        GameObject& cam = e.create_object("Main Camera", &pivot.transform());
        cam.set_tag("MainCamera");
        cam.add_component<Camera>();
        view = cam.add_component<PlayerCamera>();
        camera = &cam.transform();
        look->pitchNode = &pivot;

        GameObject& holder = e.create_object("Weapons", &cam.transform());
        holder.transform().set_local_position(Vec3(0));
        view->playerObj = &player;
        view->weaponObj = &holder;
        for (int i = 0; i < 3; ++i) {
            auto* s = holder.add_component<SoundSource>();
            s->play_on_awake = false;
            sources.push_back(s);
        }
        inventory = holder.add_component<WeaponInventory>();
        inventory->walker = walker;

        GameObject& hud = e.create_object("HUD", &ui.transform());
        GameObject& text = e.create_object("Ammo", &hud.transform());
        text.add_component<Text>();
        ammo_text = text.add_component<AmmoDisplay>();
        GameObject& shadow = e.create_object("Ammo Shadow", &hud.transform());
        shadow.add_component<Text>();
        shadow.add_component<AmmoDisplay>();

        body->walker = walker;
        body->aimSights = sights;
        body->inventory = inventory;
        body->input = input;
        body->look = look;
        body->weaponMount = mount;
        body->playerCamera = view;
        body->hudCanvas = &hud;
        body->ammoText = &text;
        body->ammoTextShadow = &shadow;

        for (std::size_t i = 0; i < configs.size(); ++i) {
            GameObject& o = e.create_object("Gun " + std::to_string(i + 1), &holder.transform());
            GameObject& mesh = e.create_object("Mesh", &o.transform());
            GameObject& muzzle = e.create_object("Muzzle", &mesh.transform());
            muzzle.transform().set_local_position(Vec3(0, 0, 0.5f));
            auto* w = o.add_component<WeaponBehavior>();
            w->weaponMesh = &mesh;
            w->muzzleFlash = &muzzle.transform();
            w->weaponNumber = static_cast<int>(i) + 1;
            w->haveWeapon = true;
            configs[i](*w);
            weapons.push_back(w);
            inventory->weaponOrder.emplace_back(&o);
        }
        if (more_scene) more_scene(e);
    }
};

}  // namespace vt::game::test
