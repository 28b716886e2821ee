// The zoom controls: both cyclers' steps and labels, the scope overlay and the weapon camera
// following the sights and the rifle in hand, and the sniper view.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/text.h"
#include "game/weapons/custom_cross_hair.h"
#include "game/weapons/sniper_mode.h"
#include "game/weapons/zoom_switch.h"
#include "weapon_fixture.h"

using namespace vt;
using namespace vt::game;
using namespace vt::game::test;

// Zoom levels are plain sight angles stored on the weapons, so the tests press a cycler and read
// zoomFOV back from the guns. The fixture builds six rifles, then the scope is assembled on an
// inactive object and switched on once its references are set, because its start-up already writes
// to the rifles it finds. The cyclers and the sniper view act within the call itself. The overlay
// and the weapon camera follow the player's state frame by frame, so a frame must pass before they
// are read.
class Zoom : public WeaponTest {
public:
    // These three stay null until scope() fills them, and the objects behind them belong to the
    // scene.
    Text* label = nullptr;
    GameObject* overlay = nullptr;
    Camera* weapon_cam = nullptr;

    // Six rifles in slots 1..6 with a 55 degree sight, the first in hand.
    void six_guns() { build(std::vector<Configure>(6, [](WeaponBehavior& w) { rifle(w); })); }

    // The scope on an object of its own, its rifles left to be found in slots 5 and 6.
    CustomCrossHair& scope() {
        GameObject& ui = engine.create_object("Scope UI");
        // Keeps the component from starting while it is added and wired up.
        ui.set_active(false);
        label = engine.create_object("Label", &ui.transform()).add_component<Text>();
        label->set_text("scene text");
        overlay = &engine.create_object("Overlay", &ui.transform());
        weapon_cam = engine.create_object("Weapon Camera", camera).add_component<Camera>();
        auto* s = ui.add_component<CustomCrossHair>();
        s->Player = body;
        s->Weapon_ = inventory;
        s->WeaponCam = weapon_cam;
        s->Objects = {Ref<GameObject>(overlay), Ref<GameObject>()};  // an empty entry is skipped
        s->Zoom = label;
        // Starts the component, which sets the two sniper rifles to their first zoom before
        // scope() returns.
        ui.set_active(true);
        return *s;
    }
};

// Each cycler has four steps. The scope begins at 20, so its fourth press returns there and the
// fifth shows that the round begins again at 15.
TEST_F(Zoom, BothCyclersStepThroughTheirZoomsAndComeBack) {
    six_guns();
    CustomCrossHair& cross = scope();
    EXPECT_FLOAT_EQ(weapons[4]->zoomFOV, 20) << "the rifles start at 2X";
    EXPECT_FLOAT_EQ(weapons[5]->zoomFOV, 20);
    // The scope touches slots 5 and 6 only, so the first rifle keeps its 55.
    EXPECT_FLOAT_EQ(weapons[0]->zoomFOV, 55) << "other guns keep their sight";
    EXPECT_EQ(label->text(), "scene text") << "no label before the first press";

    const std::pair<float, const char*> scope_steps[] = {{15, "4X"}, {12, "6X"}, {7, "8X"}, {20, "2X"}, {15, "4X"}};
    for (const auto& [fov, text] : scope_steps) {
        cross.SetFOV();
        EXPECT_FLOAT_EQ(weapons[4]->zoomFOV, fov) << text;
        EXPECT_FLOAT_EQ(weapons[5]->zoomFOV, fov) << text;
        EXPECT_EQ(label->text(), text);
    }
    EXPECT_FLOAT_EQ(weapons[0]->zoomFOV, 55);
    // The fifth press left the rifles at 15. The counter still goes from 7 to 8, but neither sight
    // changes.
    cross.CurrentActive = 7;  // a counter off the table steps nothing
    cross.SetFOV();
    EXPECT_FLOAT_EQ(weapons[4]->zoomFOV, 15);
    EXPECT_EQ(cross.CurrentActive, 8);

    GameObject& o = engine.create_object("Zoom Button");
    o.set_active(false);
    auto* zs = o.add_component<ZoomSwitch>();
    // Unlike the scope, this cycler is handed its guns: slots 1 and 2, followed by an empty entry
    // it has to pass over.
    zs->Guns = {Ref<WeaponBehavior>(weapons[0]), Ref<WeaponBehavior>(weapons[1]), Ref<WeaponBehavior>()};
    zs->Zoom = label;
    o.set_active(true);
    // Switching the button on already applies the first zoom, before any press.
    EXPECT_FLOAT_EQ(weapons[0]->zoomFOV, 40);
    EXPECT_FLOAT_EQ(weapons[1]->zoomFOV, 40);
    const std::pair<float, const char*> switch_steps[] = {{35, "3X"}, {30, "4X"}, {25, "6X"}, {40, "2X"}, {35, "3X"}};
    for (const auto& [fov, text] : switch_steps) {
        zs->SetFOV();
        EXPECT_FLOAT_EQ(weapons[0]->zoomFOV, fov) << text;
        EXPECT_FLOAT_EQ(weapons[1]->zoomFOV, fov) << text;
        EXPECT_EQ(label->text(), text);
    }
    // Slot 3 is not in the list, so both cyclers leave it alone.
    EXPECT_FLOAT_EQ(weapons[2]->zoomFOV, 55);
}

// The overlay needs both the zoom and slot 5 or 6. The last case moves from a scoped sniper rifle
// to slot 4 with the zoom still on, so the overlay must also go away on a change of weapon.
TEST_F(Zoom, TheOverlayShowsOnlyWhileScopedWithASniperRifle) {
    six_guns();
    CustomCrossHair& cross = scope();
    struct Case {
        int slot;
        bool zoomed;
        bool shown;
    };
    const Case cases[] = {{1, true, false}, {5, false, false}, {5, true, true}, {6, true, true}, {4, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << (c.zoomed ? " zoomed" : ""));
        inventory->SelectWeapon(c.slot);
        body->zoomed = c.zoomed;
        frames(1);
        EXPECT_EQ(overlay->active_self(), c.shown);
        // The weapon camera is the reverse of the overlay, so the gun is not drawn behind the
        // scope.
        EXPECT_EQ(weapon_cam->enabled(), !c.shown);
    }
    cross.ZoomOff();
    EXPECT_FALSE(body->zoomed);
    frames(1);
    EXPECT_FALSE(overlay->active_self()) << "leaving the scope hides the overlay on the next frame";
    EXPECT_TRUE(weapon_cam->enabled());
}

TEST_F(Zoom, SniperViewHidesObjectsAndTheFogForGood) {
    six_guns();
    // Switched on first, so that SniperOn has fog to remove.
    render_settings().fog = true;
    GameObject& tree = engine.create_object("Tree");
    GameObject& o = engine.create_object("Sniper View");
    auto* mode = o.add_component<SniperMode>();
    mode->Objects = {Ref<GameObject>(&tree), Ref<GameObject>()};
    // No frame is stepped in this test, so both calls must take effect at once.
    mode->SniperOn();
    EXPECT_FALSE(tree.active_self());
    EXPECT_FALSE(render_settings().fog);
    mode->SniperOff();
    EXPECT_TRUE(tree.active_self());
    // SniperOff brings back the listed objects only. Code that wants the fog again after the
    // sniper view has to switch it on itself.
    EXPECT_FALSE(render_settings().fog) << "the fog stays off";
}
