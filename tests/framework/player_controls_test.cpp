/*
 * Puts the player prefab through whole frames and checks how its parts act on one another: weapon
 * inventory, cameras, look, on-screen controls, HUD read-outs, damage cues and view shake. A test
 * feeds the scripted input source `keys` or sets component fields directly, advances the level
 * with `frames(n)`, then reads the components' public state. Input is seen when a frame runs, so a
 * press, a touch or a drag needs a `frames` call before its effect can be checked. Direct calls
 * such as `SelectWeapon` and `combat::explode` change state at once and are checked straight
 * after. The waits in frames also bound the timers: 12 frames are 0.2 s.
 */
#include <gtest/gtest.h>

#include <vector>

#include "alloc_counter.h"
#include "engine/animation/animation_controller.h"
#include "engine/audio/sound_source.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "framework/key_hints.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/ui_group.h"
#include "framework/aim_sights.h"
#include "framework/ammo_display.h"
#include "framework/cam_and_weap_anims.h"
#include "framework/hit_marker.h"
#include "framework/hurt_indicator.h"
#include "framework/low_health_vignette.h"
#include "framework/combat/explosion.h"
#include "framework/player_camera.h"
#include "framework/on_screen_controls.h"
#include "framework/player_avatar.h"
#include "player_fixture.h"

using namespace vt;
using vt::test::PlayerTest;
using vt::test::StandInWeapon;

// A null link does not stop the prefab from running, as the last test here shows, so each link is
// checked by itself. A broken one is then named here instead of surfacing as an odd failure in
// another test.
TEST_F(PlayerTest, ThePrefabWiresTheWholePlayer) {
    frames(1);
    GameObject& holder = inventory->game_object();
    std::vector<SoundSource*> sources;
    holder.get_components(sources);
    // A lower bound, so giving the weapon holder more sound sources does not fail the test.
    EXPECT_GE(sources.size(), 3u);
    EXPECT_EQ(camera->weaponObj.get(), &holder);
    EXPECT_EQ(camera->playerObj.get(), &body->game_object());
    EXPECT_NE(camera->avatar.get(), nullptr);
    EXPECT_NE(camera->cameraAnimator.get(), nullptr);
    EXPECT_EQ(Camera::main(), camera->get_component<Camera>());
    // Stops the test on a missing handle, because the next lines dereference the two text objects.
    ASSERT_TRUE(body->ammoText && body->ammoTextShadow && body->hudCanvas && body->hitMarker);
    EXPECT_NE(body->ammoText->get_component<AmmoDisplay>(), nullptr);
    EXPECT_NE(body->ammoTextShadow->get_component<AmmoDisplay>(), nullptr);
    EXPECT_NE(mover->controlGroup.get(), nullptr);
    EXPECT_NE(body->aimSights->camAndWeapAnims.get(), nullptr);
}

// AmmoDisplay turns its two numbers into text when a frame runs: 30 and 90 become "30/90". With
// showMagazines off, just the first number is left.
TEST_F(PlayerTest, TheAmmoReadOutAndTheHitMarker) {
    auto* ammo = body->ammoText->get_component<AmmoDisplay>();
    auto* text = body->ammoText->get_component<Text>();
    ammo->firstNumber = 30;
    ammo->secondNumber = 90;
    frames(1);
    EXPECT_EQ(text->text(), "30/90");
    ammo->showMagazines = false;
    ammo->firstNumber = 7;
    frames(1);
    EXPECT_EQ(text->text(), "7");

    HitMarker* marker = body->hitMarker.get();
    // Shows that the marker starts hidden, so its later appearance is due to the reported hit.
    frames(1);
    EXPECT_FALSE(marker->showing());
    body->UpdateHitTime();
    frames(1);
    EXPECT_TRUE(marker->showing());
    EXPECT_FALSE(marker->showing_kill());
    // Half a second outlasts a plain hit. After the kill the wait is 40 frames, as the red holds
    // longer.
    frames(30);
    EXPECT_FALSE(marker->showing());
    // A kill turns it red; a plain hit right after keeps the red for the kill's time.
    auto* cross = marker->get_component<Graphic>();
    body->report_hit(true);
    frames(1);
    EXPECT_TRUE(marker->showing_kill());
    // Vec3 drops the alpha, which carries the marker's fading, so the colours are compared without
    // it.
    EXPECT_EQ(Vec3(cross->color), Vec3(marker->killColor));
    body->report_hit(false);
    frames(1);
    EXPECT_TRUE(marker->showing_kill());
    frames(40);
    EXPECT_FALSE(marker->showing());
    EXPECT_EQ(cross->color.a, 0.f);
}

TEST_F(PlayerTest, TheFirstWeaponComesFromTheSlotHook) {
    struct Row {
        int selected_gun;  // what the game stored
        int slot;          // the weapon in hand
        bool logged;
    };
    // The hook answers selected_gun + 1: 0 gives slot 1 and 6 gives slot 7. 99 gives slot 100 and
    // -3 gives slot -2; no weapon is carried in either, so the inventory logs one line and falls
    // back to slot 1.
    for (Row r : {Row{0, 1, false}, Row{6, 7, false}, Row{99, 1, true}, Row{-3, 1, true}}) {
        // The game attaches it for every inventory, before the scene loads.
        WeaponInventory::set_first_slot_hook_for_every_inventory([gun = r.selected_gun] { return gun + 1; });
        // The first weapon is chosen in a level's first frame, so each row needs a fresh level
        // with its guns added before that frame. The log capture starts just ahead of it and
        // counts the lines of the choice alone.
        load_level();
        std::vector<StandInWeapon*> guns;
        for (int slot = 1; slot <= 7; ++slot) guns.push_back(&add_weapon(slot));
        LogCapture cap;
        frames(1);
        EXPECT_EQ(cap.count("no carried weapon in slot"), r.logged ? 1 : 0) << r.selected_gun;
        InventoryWeapon* held = inventory->current();
        ASSERT_NE(held, nullptr) << r.selected_gun;
        EXPECT_EQ(held->weaponNumber, r.slot) << r.selected_gun;
        // Exactly one of the guns is active, the one in hand; two active objects would show two
        // guns at once.
        for (StandInWeapon* g : guns) EXPECT_EQ(g->game_object().active_self(), g == held) << r.selected_gun;
        EXPECT_EQ(static_cast<StandInWeapon*>(held)->initialized, 1);
        EXPECT_FALSE(static_cast<StandInWeapon*>(held)->saw_switching);  // no ready step at scene start
    }
    // The hook belongs to the class and outlives the scene. Left in place, it would pick the first
    // weapon in the tests that run after this one.
    WeaponInventory::set_first_slot_hook_for_every_inventory(nullptr);
}

// SelectWeapon does its work inside the call: it changes the current weapon, swaps the active
// objects and runs the new weapon's set-up with `switching` already true. The flag then stays up
// for a while as the frames run.
TEST_F(PlayerTest, SwitchingShowsOneWeaponAndRunsItsSetUpWhileSwitching) {
    StandInWeapon& pistol = add_weapon(1);
    StandInWeapon& rifle = add_weapon(2);
    StandInWeapon& spare = add_weapon(3);
    // Slot 3 holds a weapon object that is not carried, which both ways of switching below must
    // respect.
    spare.haveWeapon = false;
    frames(1);
    walker->hideWeapon = true;  // the weapon ran dry and hid itself

    inventory->SelectWeapon(2);
    EXPECT_EQ(inventory->current(), &rifle);
    EXPECT_TRUE(rifle.saw_switching);
    EXPECT_FALSE(pistol.game_object().active_self());
    EXPECT_TRUE(rifle.game_object().active_self());
    // A weapon that hid itself must not leave the next one hidden, so selecting clears the flag.
    EXPECT_FALSE(walker->hideWeapon);
    // Bounds the switch from both sides: still under way after 2 frames, over after 32.
    frames(2);
    EXPECT_TRUE(inventory->switching);
    frames(30);
    EXPECT_FALSE(inventory->switching);

    LogCapture cap;
    inventory->SelectWeapon(3);  // not carried
    EXPECT_EQ(inventory->current(), &rifle);
    EXPECT_TRUE(cap.contains("no carried weapon in slot 3"));
    // From slot 2 the search passes over slot 3 and wraps around to slot 1.
    inventory->NextWeapon();  // skips the one not carried
    EXPECT_EQ(inventory->current(), &pistol);
    // Set-up runs each time the pistol is brought out: once at scene start and once now.
    EXPECT_EQ(pistol.initialized, 2);
}

// The toggle swaps which camera is enabled and hides the control group, then undoes both on the
// second call. It also has to cope with no target at all and with a target that has no camera.
TEST_F(PlayerTest, TheCinemaToggleHidesTheControlsAndGivesTheViewBack) {
    StandInWeapon& gun = add_weapon(1);
    GameObject& cinema = engine.create_object("Fly-over");
    auto* cinema_cam = cinema.add_component<Camera>();
    // Off to begin with, so that finding it enabled later proves the toggle did it.
    cinema_cam->set_enabled(false);
    frames(1);
    Camera* own = camera->get_component<Camera>();
    UiGroup* group = mover->controlGroup.get();

    LogCapture cap;
    // With no CameraObject set, the call logs a line and leaves the state as it was.
    mover->ToggleCinemaCamera();  // nothing to switch to yet
    EXPECT_FALSE(mover->cinema_on());
    EXPECT_TRUE(cap.contains("no cinema camera"));

    mover->CameraObject = &cinema;
    mover->ToggleCinemaCamera();
    EXPECT_TRUE(mover->cinema_on());
    EXPECT_TRUE(cinema_cam->enabled());
    EXPECT_FALSE(own->enabled());
    // Hiding takes all three settings: with the alpha alone at zero, invisible buttons could still
    // take fingers.
    EXPECT_EQ(group->alpha(), 0.f);
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocks_raycasts);
    // Entering the cinema view cancels what the weapon in hand was doing, once.
    EXPECT_EQ(gun.cancelled, 1);

    mover->ToggleCinemaCamera();
    EXPECT_FALSE(mover->cinema_on());
    EXPECT_FALSE(cinema_cam->enabled());
    EXPECT_TRUE(own->enabled());
    EXPECT_EQ(group->alpha(), 1.f);
    EXPECT_TRUE(group->interactable);

    // An object without a camera is looked from through one like the player's.
    GameObject& spot = engine.create_object("Viewpoint");
    mover->CameraObject = &spot;
    // The toggle adds a camera to the bare object and gives it the player's field of view.
    // Switching back disables that camera but leaves it on the object.
    mover->ToggleCinemaCamera();
    Camera* added = spot.get_component<Camera>();
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->enabled());
    EXPECT_EQ(added->field_of_view, own->field_of_view);
    EXPECT_FALSE(own->enabled());
    mover->ToggleCinemaCamera();
    EXPECT_FALSE(added->enabled());
    EXPECT_TRUE(own->enabled());
}

TEST_F(PlayerTest, MovingThePlayerPlacesItAndSetsTheView) {
    frames(1);
    // The angles are in degrees and go to the look controller unchanged. Only x and z are checked
    // for the place, since the player starts 0.02 above the floor and may settle.
    mover->MovePlayer(Vec3(3.f, 0.02f, -2.f), 45.f, -10.f);
    frames(2);
    EXPECT_NEAR(position().x, 3.f, 0.01f);
    EXPECT_NEAR(position().z, -2.f, 0.01f);
    EXPECT_FLOAT_EQ(look->yaw, 45.f);
    EXPECT_FLOAT_EQ(look->pitch, -10.f);
}

// The same walk by keys and by the on-screen stick ends at the same place.
TEST_F(PlayerTest, TheStickWalksLikeTheKeys) {
    frames(2);
    hold_for(KeyCode::w, 60);
    const Vec3 by_keys = position();
    // Guards the comparison below: two runs in which the player stood still would agree as well.
    ASSERT_GT(by_keys.z, 3.f);

    // A fresh level puts the player back at the same start, so the end positions can be compared
    // directly.
    load_level();
    frames(2);
    auto* stick = engine.find_object_of_type<OnScreenStick>();
    ASSERT_NE(stick, nullptr);
    const Vec2 thumb(300.f, 300.f);  // left half of the screen
    // The stick measures from where the finger came down, so the finger has to rest there for a
    // frame before it moves. 1.5 radii upwards then give a deflection clipped to 1.
    keys->touch_begin(1, thumb);
    frames(1);
    keys->touch_move(1, thumb + Vec2(0.f, stick->radius * 1.5f));  // pushed past full: still full
    // The touch-down frame had no deflection yet, so these 60 frames match the 60 for which the
    // key was held.
    frames(60);
    EXPECT_NEAR(stick->deflection().y, 1.f, 1e-5f);
    keys->touch_end(1);
    frames(1);
    EXPECT_NEAR(position().x, by_keys.x, 1e-3f);
    EXPECT_NEAR(position().z, by_keys.z, 1e-3f);
    // The finger on the stick must not pass for a press of the fire button.
    EXPECT_FALSE(input->fireHeld);
}

TEST_F(PlayerTest, DraggingLooksAndButtonsPressLikeKeys) {
    frames(2);
    auto* area = engine.find_object_of_type<OnScreenLookArea>();
    ASSERT_NE(area, nullptr);
    // Zeroed before each drag, so the yaw read afterwards is that drag's alone.
    look->SetLook(0, 0);
    keys->touch_begin(2, Vec2(1400.f, 700.f));  // right half, on no button
    // The area has to see the finger at 1400 first; the move to 1450 then counts as 50 pixels.
    frames(1);
    keys->touch_move(2, Vec2(1450.f, 700.f));
    frames(1);
    EXPECT_NEAR(look->yaw, 50.f * area->degreesPerPixel * look->sensitivity, 1e-3f);
    keys->touch_end(2);
    frames(1);
    // At three pixels a point the same finger travel crosses three times the pixels and turns
    // as far.
    render_system().set_pixel_density(3.f);
    look->SetLook(0, 0);
    keys->touch_begin(2, Vec2(1400.f, 800.f));
    frames(1);
    // 150 pixels at a density of 3 are 50 points, so the expected yaw is the same as for the first
    // drag.
    keys->touch_move(2, Vec2(1550.f, 800.f));
    frames(1);
    EXPECT_NEAR(look->yaw, 50.f * area->degreesPerPixel * look->sensitivity, 1e-3f);
    keys->touch_end(2);
    // The render system is shared, so the density goes back to 1 before the button's rectangle is
    // used as screen pixels below.
    render_system().set_pixel_density(1.f);
    frames(1);

    // A finger on the fire button: pressed on its first frame, held while it stays.
    OnScreenButton* fire = nullptr;
    std::vector<OnScreenButton*> buttons;
    engine.find_objects_of_type(buttons);
    for (auto* b : buttons)
        if (b->action == PlayerAction::fire) fire = b;
    ASSERT_NE(fire, nullptr);
    Rect r = fire->get_component<RectLayout>()->world_rect();
    const Vec2 on_fire(r.x + r.width / 2, r.y + r.height / 2);
    const float yaw = look->yaw;
    Image* plate = fire->get_component<Image>();
    // Taken before the press, to check after the release that the plate gets its own colour back.
    const Color rest = plate->color;
    keys->touch_begin(3, on_fire);
    frames(1);
    EXPECT_TRUE(input->firePressed);
    EXPECT_TRUE(input->fireHeld);
    EXPECT_EQ(plate->color, fire->pressedColor) << "the backplate shows the press";
    // A ten-pixel slide within the button does two jobs: `firePressed` must drop after its one
    // frame while `fireHeld` stays, and the yaw would change if the look area followed this finger
    // too.
    keys->touch_move(3, on_fire + Vec2(10.f, 0.f));
    frames(1);
    EXPECT_FALSE(input->firePressed);
    EXPECT_TRUE(input->fireHeld);
    EXPECT_EQ(look->yaw, yaw) << "the look area took the button's finger";

    // Hidden controls take no fingers.
    keys->touch_end(3);
    frames(1);
    EXPECT_EQ(plate->color, rest) << "let go, the backplate is as it was";
    mover->controlGroup->interactable = false;
    // The same point that fired a moment ago, so the group's `interactable` flag is what stops the
    // press.
    keys->touch_begin(4, on_fire);
    frames(1);
    EXPECT_FALSE(input->fireHeld);
}

// The key caps beside the controls show while the keyboard and mouse are in use and go at the
// first touch; a phone that never uses a key never sees them.
TEST_F(PlayerTest, KeyCapsShowWhileKeysAreUsedAndGoAtATouch) {
    frames(2);
    auto* hints = engine.find_object_of_type<KeyHints>();
    ASSERT_NE(hints, nullptr);
    ASSERT_EQ(hints->hints.size(), 8u);
    // Picked by its place in the list, so the test depends on the order of the hints in the
    // prefab.
    GameObject* reload_key = hints->hints[3].get();
    ASSERT_NE(reload_key, nullptr);
    EXPECT_FALSE(reload_key->active_in_hierarchy()) << "hidden until a key is used";
    keys->tap_key(KeyCode::r);
    frames(1);
    EXPECT_TRUE(reload_key->active_in_hierarchy());
    keys->touch_begin(5, Vec2(1400.f, 700.f));
    frames(1);
    EXPECT_FALSE(reload_key->active_in_hierarchy()) << "a finger hides them";
    // What counts is the last device used, not whether a finger is down: lifting it brings nothing
    // back until a key or the mouse is used.
    keys->touch_end(5);
    frames(2);
    EXPECT_FALSE(reload_key->active_in_hierarchy()) << "and they stay hidden after it";
    keys->move_pointer(Vec2(4.f, 0.f));
    frames(1);
    EXPECT_TRUE(reload_key->active_in_hierarchy()) << "the mouse brings them back";
}

// The mouse's click on a button of the HUD is the button's: it neither fires nor aims, while the
// same click on the world does.
TEST_F(PlayerTest, AClickThatAButtonTakesDoesNotReachTheGun) {
    // A pause button at the top of the screen, on a canvas of its own over the HUD.
    GameObject& canvas = engine.create_object("Pause Canvas");
    // Sorted above the HUD, so that the raycast meets this button first.
    canvas.add_component<Canvas>()->sorting_order = 5;
    GameObject& button = engine.create_object("Pause", &canvas.transform());
    RectLayout& rect = ensure_rect_layout(button);
    // Equal anchors pin a rectangle of fixed size, 120 by 80, to a point half-way across and nine
    // tenths up the canvas.
    rect.anchor_min = rect.anchor_max = Vec2(0.5f, 0.9f);
    rect.size_delta = Vec2(120.f, 80.f);
    auto* pause = button.add_component<Button>();
    pause->target_graphic = button.add_component<Image>();
    int pressed = 0;
    pause->on_click.add([&pressed] { ++pressed; });
    frames(2);
    // The rectangle has to be laid out before its world position is read for the click.
    event_system().refresh_layout();
    const Vec2 on_button = rect.world_rect().center();
    const Vec2 on_world = on_button - Vec2(0.f, 200.f);
    // 200 below the centre is well past the button's half height of 40. This check makes sure no
    // HUD button lies there either, or the world half of the test would prove nothing.
    ASSERT_EQ(EventSystem::button_of(event_system().raycast(on_world)), nullptr);
    for (KeyCode k : {KeyCode::mouse0, KeyCode::mouse1}) {
        SCOPED_TRACE(static_cast<int>(k));
        // The event system and the key state are fed separately, so a mouse click needs both. Both
        // are in place before the frame in which the player reads its input.
        event_system().pointer_down(0, on_button);
        keys->hold_key(k);
        frames(2);
        EXPECT_FALSE(input->fireHeld || input->firePressed || input->zoomHeld);
        event_system().pointer_up(0, on_button);
        keys->release_key(k);
        frames(1);
        // Letting go over the button must not leave a late shot or aim behind.
        EXPECT_FALSE(input->fireHeld || input->zoomHeld);
        event_system().pointer_down(0, on_world);
        keys->hold_key(k);
        frames(1);
        // mouse0 fires and mouse1 aims, so each is checked against its own fields.
        EXPECT_TRUE(k == KeyCode::mouse0 ? input->fireHeld && input->firePressed : input->zoomHeld);
        event_system().pointer_up(0, on_world);
        keys->release_key(k);
        frames(1);
    }
    // One click for each of the two mouse keys; the presses on the world add none.
    EXPECT_EQ(pressed, 2);
}

TEST_F(PlayerTest, ASteadyFrameOfThePlayerAllocatesNothing) {
    add_weapon(1);
    add_weapon(2);
    auto* ammo = body->ammoText->get_component<AmmoDisplay>();
    int clip = 30;
    // Walking in a circle, turning with the mouse and a finger on the look area, firing with the
    // on-screen button, the ammo count going down, recoil coming and going.
    keys->hold_key(KeyCode::w);
    keys->hold_key(KeyCode::left_shift);
    keys->touch_begin(5, Vec2(1400.f, 700.f));
    // Each frame changes something that could tempt a part to allocate: the ammo text runs from 30
    // down to 1 and starts over, a hit comes every 40 frames, and a weapon switch every 50, slot 1
    // at 0, slot 2 at 50, slot 1 again at 100.
    auto frame = [&](int f) {
        keys->move_pointer(Vec2(3.f, (f % 20) < 10 ? 1.f : -1.f));
        keys->touch_move(5, Vec2(1400.f + static_cast<float>(f % 30), 700.f));
        look->recoilY += 0.5f;
        ammo->firstNumber = clip - f % 30;
        ammo->secondNumber = 90;
        if (f % 40 == 0) body->UpdateHitTime();
        if (f % 50 == 0) inventory->SelectWeapon(f % 100 == 0 ? 1 : 2);
        frames(1);
    };
    // Warm-up: the longest cycle, the two weapon switches, takes 100 frames and runs twice here,
    // so buffers that grow on first use have reached their size before counting starts.
    for (int f = 0; f < 200; ++f) frame(f);
    const std::uint64_t before = allocation_count();
    // These 120 frames hold switches at 200, 250 and 300 and hits at 200, 240 and 280, so the rare
    // events are measured along with the plain frames.
    for (int f = 200; f < 320; ++f) frame(f);
    EXPECT_EQ(allocation_count(), before);
}

TEST_F(PlayerTest, AHitFromTheSideFlashesACueTowardsTheAttacker) {
    auto* cue = engine.find_object_of_type<HurtIndicator>();
    ASSERT_NE(cue, nullptr);
    auto* image = cue->get_component<Graphic>();
    frames(2);
    EXPECT_EQ(image->color.a, 0.f);
    look->SetLook(90, 0);  // facing +x
    frames(1);
    // The cue is relative to the view, not to the world: facing +x, an attacker at -z is a quarter
    // turn to the right, which `cue_angle` gives as -90. Angles to the right are negative.
    body->ApplyDamageFrom(5, position() + Vec3(0.f, 0.f, -10.f));  // from -z: on the player's right
    frames(1);
    EXPECT_GT(image->color.a, 0.5f);
    EXPECT_NEAR(cue->cue_angle(), -90.f, 0.5f);
    // At the right edge of the HUD, level with the crosshair.
    if (RectLayout* r = cue->get_component<RectLayout>(); r && r->parent_rect_layout()) {
        // The cue sits at `edgeShare` of the half width from the centre, so 0.5 turns the parent's
        // full size into that half.
        const Vec2 half = r->parent_rect_layout()->size() * 0.5f;
        EXPECT_NEAR(r->anchored_position().x, half.x * cue->edgeShare, 1.f);
        EXPECT_NEAR(r->anchored_position().y, 0.f, 1.f);
    }
    // A little over a second later the cue has to be fully gone, not just faint.
    frames(70);
    EXPECT_EQ(image->color.a, 0.f);
}

// The threshold lies between 0.3 and 0.4 of full health. At zero the vignette is off again, so
// death does not leave it on the screen.
TEST_F(PlayerTest, TheVignetteShowsOnlyAtLowHealthAndDeepensAsItFalls) {
    auto* vignette = engine.find_object_of_type<LowHealthVignette>();
    ASSERT_NE(vignette, nullptr);
    auto* image = vignette->get_component<Graphic>();
    struct Row {
        float share;  // of full health
        bool shown;
    };
    float last = 0.f;
    for (Row r : {Row{1.f, false}, Row{0.4f, false}, Row{0.3f, true}, Row{0.1f, true}, Row{0.f, false}}) {
        // Set directly rather than through damage, so the share is exact and no hurt cue or other
        // reaction joins in.
        body->hitPoints = PlayerAgent::kFullHealth * r.share;
        frames(1);
        EXPECT_EQ(image->color.a > 0.f, r.shown) << r.share;
        EXPECT_FLOAT_EQ(image->color.a, vignette->strength()) << r.share;
        if (r.shown) {
            // `last` starts at zero, so the 0.3 row needs any strength at all; the 0.1 row then
            // has to reach more than nine tenths of it.
            EXPECT_GT(vignette->strength(), last * 0.9f) << "lower health shows at least as strong, give or take the pulse";
            last = vignette->strength();
        }
    }
}

TEST_F(PlayerTest, ABlastNearbyShakesTheViewAndTheShakeDiesAway) {
    PlayerCamera* view = body->playerCamera.get();
    ASSERT_NE(view, nullptr);
    ExplosionFields blast;
    // No damage, so the shake is the one effect under test and the player survives both blasts.
    blast.explosionDamage = 0;
    blast.explosionRadius = 4;
    combat::explode(blast, position() + Vec3(100.f, 0.f, 0.f), nullptr, false);
    EXPECT_EQ(view->shake_strength(), 0.f) << "too far to feel";
    // The shake reaches three radii, 12 for this blast, and falls off with distance: at 6 it is 1
    // - 6/12 = 0.5. The blast at 100 lies far outside.
    combat::explode(blast, position() + Vec3(6.f, 0.f, 0.f), nullptr, false);
    const float near = view->shake_strength();
    EXPECT_NEAR(near, 0.5f, 0.05f) << "half way to three radii";
    frames(1);
    // The strength is set at once, but the view's local rotation changes when a frame runs.
    EXPECT_GT(std::abs(glm::angle(view->transform().local_rotation())), 0.f);
    // Two seconds are enough for the strength to reach exactly zero and for the rotation to return
    // to rest.
    frames(120);
    EXPECT_EQ(view->shake_strength(), 0.f);
    EXPECT_NEAR(glm::angle(view->transform().local_rotation()), 0.f, 1e-3f) << "the view settles back";
}

TEST_F(PlayerTest, KeysAndTheWheelSwitchWeapons) {
    add_weapon(1);
    add_weapon(2);
    add_weapon(4);
    frames(1);
    // Asks for the current weapon on each call, because it changes between the checks.
    auto slot = [&] { return inventory->current()->weaponNumber; };
    keys->tap_key(KeyCode::alpha4);
    frames(1);
    EXPECT_EQ(slot(), 4);
    EXPECT_TRUE(inventory->switching);
    keys->tap_key(KeyCode::alpha3);  // no weapon in slot 3: nothing, not even a line
    // Starts after the earlier switches, so the empty log speaks for this key alone. Calling
    // SelectWeapon for a slot that is not carried does log a line; the number key stays silent.
    LogCapture cap;
    frames(1);
    EXPECT_EQ(slot(), 4);
    EXPECT_TRUE(cap.lines().empty());
    keys->tap_key(KeyCode::q);
    frames(1);
    EXPECT_EQ(slot(), 1);  // next wraps around
    // Scrolling down goes to the previous weapon; from slot 1 that wraps around to slot 4.
    keys->scroll(-1);
    frames(1);
    EXPECT_EQ(slot(), 4);
}

TEST_F(PlayerTest, TheGrenadeButtonThrowsOffHandAndReturnsToTheGun) {
    StandInWeapon& rifle = add_weapon(2);
    StandInWeapon& grenade = add_weapon(8);
    // Both slots are set before the first frame, because that is when the starting weapon is
    // chosen.
    inventory->grenadeWeapon = 8;
    inventory->firstWeaponSlot = 2;
    frames(1);
    ASSERT_EQ(inventory->current(), &rifle);

    keys->tap_key(KeyCode::g);
    frames(1);
    EXPECT_EQ(inventory->current(), &grenade);
    // The throw is a small state machine shared through these flags. The key sets
    // `offhandThrowActive` and `pullGrenade`; the weapon clears the pull and sets `grenadeThrown`;
    // the inventory then waits briefly, goes back to the gun and clears the rest.
    EXPECT_TRUE(inventory->offhandThrowActive);
    EXPECT_TRUE(inventory->pullGrenade);
    keys->tap_key(KeyCode::g);  // a second press during the throw starts nothing
    frames(10);
    EXPECT_EQ(inventory->current(), &grenade);

    // The grenade weapon lets go: it clears the pull, later reports the throw.
    inventory->pullGrenade = false;
    inventory->grenadeThrown = true;
    frames(12);  // 0.2 s: still holding the empty hand out
    EXPECT_EQ(inventory->current(), &grenade);
    // Together with the 12 frames before, this bounds the wait: the gun is back at some point
    // between 12 and 32 frames after the throw.
    frames(20);
    EXPECT_EQ(inventory->current(), &rifle);
    EXPECT_EQ(rifle.initialized, 2);
    // Both flags must be down again, or the next press of the key would not start a clean throw.
    EXPECT_FALSE(inventory->offhandThrowActive);
    EXPECT_FALSE(inventory->grenadeThrown);

    // Hidden mid-throw (the weapon clears the flag): back at once.
    frames(30);  // the switch back is over
    keys->tap_key(KeyCode::g);
    frames(1);
    ASSERT_EQ(inventory->current(), &grenade);
    // With the flag gone there is no throw to finish, so the gun returns in the next frame without
    // the wait.
    inventory->offhandThrowActive = false;
    frames(1);
    EXPECT_EQ(inventory->current(), &rifle);
}

TEST_F(PlayerTest, APlayerMissingPartsSaysWhatAndRunsWithout) {
    // The scene nulls three links and switches off the weapons node. Staging accepts this, so the
    // missing parts have to be dealt with while the level runs.
    const char* scene = R"({"objects": [
      {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
      {"prefab": "player/Player", "position": [0, 0.02, 0],
       "components": [{"type": "PlayerAgent", "index": 0, "fields": {"walker": null, "playerCamera": null}},
                      {"type": "LookController", "index": 0, "fields": {"pitchNode": null}}],
       "overrides": {"View/Weapons": {"active": false}}}]})";
    Problems p;
    auto staged = lib->stage_scene_text(scene, "broken.json", p);
    ASSERT_TRUE(staged) << p.front().text();
    LogCapture cap;
    load([staged](Scene&, Engine& e) { staged->build(e); });
    // This scene is not the fixture's level, so the input source is taken anew from the engine
    // that runs it.
    keys = &InputSystem::ensure(engine).use_scripted_source();
    keys->hold_key(KeyCode::w);
    keys->hold_key(KeyCode::mouse1);
    keys->move_pointer(Vec2(50.f, 50.f));
    frames(30);
    // Counted over 30 frames with keys held: each warning comes once, not once a frame.
    EXPECT_EQ(cap.count("not linked: walker, player camera;"), 1);
    EXPECT_EQ(cap.count("no pitch node"), 1);
    auto* b = engine.find_object_of_type<PlayerAgent>();
    ASSERT_NE(b, nullptr);
    EXPECT_GT(b->transform().position().z, 1.f);  // the walker on the object still walks
    EXPECT_FALSE(b->zoomed);                       // nothing in hand to aim
}
