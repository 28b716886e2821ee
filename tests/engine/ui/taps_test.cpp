/*
 * Sends pointer presses and releases to buttons on a canvas and checks which of them clicks. The
 * overlap tests share one arrangement, a small button inside a grouped panel lying over a larger
 * button, and read the outcome from two click counters. A tap is a pointer_down followed by a
 * pointer_up on the event system, and the button must accept both for its click list to run. The
 * last two tests build their own buttons to check a tap on a child graphic and a press made from
 * code.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

using namespace vt;
using vt::test::UiTest;

namespace {

// A large back button, and over it a panel (with a group) holding a small front button; both
// cover the canvas centre.
class OverlapTest : public UiTest {
protected:
    // Back is created before Panel, so the panel is the later sibling and lies on top. Around the
    // centre (400, 300), Back covers 100..700 x 100..500 and Front 300..500 x 250..350. The panel
    // has a layout and a group but no graphic, so a tap beside Front still reaches Back.
    OverlapTest() {
        back = &button("Back", {0, 0}, {600, 400}, &back_clicks);
        GameObject& p = engine.create_object("Panel", &canvas->transform());
        ensure_rect_layout(p).size_delta = {800, 600};
        group = p.add_component<UiGroup>();
        front = &button("Front", {0, 0}, {200, 100}, &front_clicks, &p.transform());
    }
    int back_clicks = 0, front_clicks = 0;
    Button* back = nullptr;
    Button* front = nullptr;
    UiGroup* group = nullptr;
};

// The arrange functions are plain pointers, so the lambdas in the table cannot capture anything
// and work through the two references they are given.
struct OverlapCase {
    const char* name;
    void (*arrange)(Button& front, UiGroup& group);
    int front_clicks, back_clicks;
};

// Read the two counts together: 1, 0 means the front button clicked; 0, 1 means the tap passed
// through to the back; 0, 0 means the front caught the tap and did nothing with it, which also
// keeps it from the back.
const OverlapCase kOverlapCases[] = {
    {"both shown: the front one", [](Button&, UiGroup&) {}, 1, 0},
    {"hidden group: through to the back",
     [](Button&, UiGroup& g) {
         // Of these three settings it is blocks_raycasts that lets the tap through: the cases
         // below show that zero alpha or a non-interactable group alone still catches it.
         g.set_alpha(0);
         g.interactable = false;
         g.blocks_raycasts = false;
     },
     0, 1},
    {"group lets input through but stays interactable",
     [](Button&, UiGroup& g) { g.blocks_raycasts = false; }, 0, 1},
    {"transparent group still catches", [](Button&, UiGroup& g) { g.set_alpha(0); }, 1, 0},
    {"non-interactable group catches and ignores", [](Button&, UiGroup& g) { g.interactable = false; }, 0, 0},
    {"non-interactable button catches and ignores", [](Button& f, UiGroup&) { f.interactable = false; }, 0, 0},
    {"front image no raycast target",
     [](Button& f, UiGroup&) { f.get_component<Image>()->raycast_target = false; }, 0, 1},
    {"front object inactive", [](Button& f, UiGroup&) { f.game_object().set_active(false); }, 0, 1},
    {"front group disabled has no say",
     [](Button&, UiGroup& g) {
         // This setting alone would send the tap to the back button, as an earlier case shows; on
         // a disabled group it has no effect, so the front one clicks.
         g.blocks_raycasts = false;
         g.set_enabled(false);
     },
     1, 0},
    {"front button component disabled: its image still catches", [](Button& f, UiGroup&) { f.set_enabled(false); },
     0, 0},
};

}  // namespace

TEST_F(OverlapTest, TapGoesToTheTopmostGraphicThatCatchesIt) {
    for (const auto& c : kOverlapCases) {
        SCOPED_TRACE(c.name);
        // Fresh state for each case.
        front->game_object().set_active(true);
        front->interactable = true;
        front->set_enabled(true);
        front->get_component<Image>()->raycast_target = true;
        group->set_enabled(true);
        group->set_alpha(1);
        // The cases run on the same objects, so whatever an arrange function changes has to be put
        // back in this block, or it would leak into the cases after it.
        group->interactable = group->blocks_raycasts = true;
        front_clicks = back_clicks = 0;

        c.arrange(*front, *group);
        tap(mid);
        EXPECT_EQ(front_clicks, c.front_clicks);
        EXPECT_EQ(back_clicks, c.back_clicks);
    }
}

TEST_F(OverlapTest, PressAndReleaseMustBothBeOverTheSameButton) {
    // The two front points are 180 units apart across and 80 up, yet both lie inside the 200 x 100
    // button: moving within a button between press and release still counts as a click.
    const Vec2 on_front = mid + Vec2(90, 40), also_front = mid - Vec2(90, 40);
    const Vec2 on_back = mid + Vec2(250, 0), outside = {5, 5};
    struct Case {
        Vec2 down, up;
        int front, back;
    } cases[] = {
        {on_front, also_front, 1, 0}, {on_front, on_back, 0, 0}, {on_back, on_front, 0, 0},
        {on_front, outside, 0, 0},    {outside, on_front, 0, 0}, {on_back, on_back, 0, 1},
    };
    for (const auto& c : cases) {
        front_clicks = back_clicks = 0;
        tap(c.down, c.up);
        EXPECT_EQ(front_clicks, c.front) << c.down.x << "," << c.down.y << " -> " << c.up.x << "," << c.up.y;
        EXPECT_EQ(back_clicks, c.back) << c.down.x << "," << c.down.y << " -> " << c.up.x << "," << c.up.y;
    }
}

TEST_F(OverlapTest, ButtonMadeNonInteractableWhileHeldDoesNotClick) {
    event_system().pointer_down(0, mid);
    EXPECT_TRUE(front->is_pressed());
    EXPECT_TRUE(event_system().pointer_over_ui(0));
    // The change comes between press and release, so the release lands on the right button but
    // must be refused, and the pressed state must still be cleared.
    front->interactable = false;
    event_system().pointer_up(0, mid);
    EXPECT_EQ(front_clicks, 0);
    EXPECT_FALSE(front->is_pressed());
    EXPECT_FALSE(event_system().pointer_over_ui(0));
}

TEST_F(OverlapTest, PointersAreTrackedSeparatelyAndBadIdsAreIgnored) {
    event_system().pointer_down(0, mid);
    event_system().pointer_down(1, mid + Vec2(250, 0));
    // Pointer 1 goes down and up while pointer 0 is still held; its release must not end or
    // redirect the press of pointer 0.
    event_system().pointer_up(1, mid + Vec2(250, 0));
    event_system().pointer_up(0, mid);
    EXPECT_EQ(front_clicks, 1);
    EXPECT_EQ(back_clicks, 1);

    LogCapture cap;
    // Valid ids run from 0 to max_pointers - 1, so this is the first one too high, and -1 below is
    // the first one too low. Each logs a message and leaves the counts alone.
    event_system().pointer_down(EventSystem::max_pointers, mid);
    event_system().pointer_up(-1, mid);
    EXPECT_EQ(cap.count("out of range"), 2);
    EXPECT_EQ(front_clicks, 1);
}

TEST_F(UiTest, TapOnAChildGraphicClicksTheButtonAboveIt) {
    int clicks = 0;
    Button& b = button("Gun", {0, 0}, {200, 80}, &clicks);
    GameObject& label = engine.create_object("Label", &b.transform());
    ensure_rect_layout(label).size_delta = {180, 60};
    label.add_component<Text>()->set_text("Buy");
    // Makes sure the text, and not the button's own image, is what the tap hits; otherwise the
    // click below would say nothing about passing from a child up to its button.
    ASSERT_EQ(event_system().raycast(mid), label.get_component<Text>());
    tap(mid);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, PressRunsTheClickListAsATapWouldAndSelectsTheButton) {
    int clicks = 0;
    std::string pressed_name;
    Button& b = button("3", {0, 0}, {100, 100}, &clicks);
    // The selection is read from inside the click list, so this checks that the button is already
    // selected when its calls run.
    b.on_click.add([&] {
        GameObject* s = event_system().selected();
        pressed_name = s ? s->name() : "";
    });
    EXPECT_TRUE(b.press());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(pressed_name, "3");

    b.interactable = false;
    EXPECT_FALSE(b.press());
    // Switched back on so that the group added below is the sole reason for the next refusal.
    b.interactable = true;
    GameObject& holder = engine.create_object("Holder", &canvas->transform());
    b.transform().set_parent(&holder.transform());
    holder.add_component<UiGroup>()->interactable = false;
    EXPECT_FALSE(b.press());
    EXPECT_EQ(clicks, 1);

    // A press that lands on no button clears the selection.
    tap({1, 1});
    EXPECT_EQ(event_system().selected(), nullptr);
}
