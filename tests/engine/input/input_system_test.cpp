/*
 * Drives an InputSystem from a scripted source and checks what game code reads from it: button
 * edges, key axes, pointer, touches and unknown names. Each test changes the script, runs one or
 * more frames and then reads, because a change becomes visible only once a frame has polled the
 * source. Pressed and released edges, pointer deltas and scroll last a single frame, so the number
 * of frames run between two checks is part of what is tested. The fixture fixes the frame length
 * at 0.1, on which the expected axis values rest.
 */
#include "engine/input/input_system.h"

#include <gtest/gtest.h>

#include "alloc_counter.h"
#include "engine/core/log.h"
#include "engine/input/scripted_input.h"
#include "support/engine_fixture.h"

using namespace vt;

namespace {

class InputTest : public test::EngineTest {
protected:
    // Members are initialised in the order they are declared, so in must stay declared before
    // script, which is obtained from it.
    InputTest() : in(engine.add_system<InputSystem>(&engine)), script(in.use_scripted_source()) { dt = 0.1; }

    struct Edges {
        bool held, pressed, released;
        bool operator==(const Edges&) const = default;
    };
    Edges edges(std::string_view button) const {
        return {in.button(button), in.button_pressed(button), in.button_released(button)};
    }

    InputSystem& in;
    ScriptedInput& script;
};

}  // namespace

// A press reads as held and pressed for one frame, then as held alone; a release shows for one
// frame with held already false.
TEST_F(InputTest, ButtonEdgesAcrossFrames) {
    const Edges up{false, false, false}, down{true, true, false}, held{true, false, false}, let_go{false, false, true};
    script.hold_key(KeyCode::mouse0);
    frames(1);
    EXPECT_EQ(edges("Fire1"), down);
    frames(1);
    EXPECT_EQ(edges("Fire1"), held);
    script.hold_key(KeyCode::left_control);  // a second key of the same button: no new edge
    frames(1);
    EXPECT_EQ(edges("Fire1"), held);
    // Both keys go up in the same frame, so the button gives a single release.
    script.release_key(KeyCode::mouse0);
    script.release_key(KeyCode::left_control);
    frames(1);
    EXPECT_EQ(edges("Fire1"), let_go);
    frames(1);
    EXPECT_EQ(edges("Fire1"), up);

    // Held by name, and tapped by name for one frame.
    script.hold_button("Crouch");
    script.tap_button("Jump");
    frames(1);
    EXPECT_EQ(edges("Crouch"), down);
    EXPECT_EQ(edges("Jump"), down);
    frames(1);
    EXPECT_EQ(edges("Crouch"), held);
    EXPECT_EQ(edges("Jump"), let_go);
    script.tap_button("Jump");
    script.hold_button("Jump");  // a hold outlasts the tap
    // Two frames are needed: after one, a tap alone would read as held too, while in the second it
    // would already read as let go.
    frames(2);
    EXPECT_EQ(edges("Jump"), held);
    script.release_button("Jump");
    script.release_button("Crouch");
    frames(1);
    EXPECT_EQ(edges("Jump"), let_go);
    EXPECT_EQ(edges("Crouch"), let_go);
}

TEST_F(InputTest, KeysByCode) {
    // The number is fixed at compile time because the test below casts a plain 27 to a KeyCode.
    // Upper-case letters map to the same key as lower-case ones.
    static_assert(static_cast<int>(KeyCode::escape) == 27);
    static_assert(key_for_char('A') == KeyCode::a && key_for_char(' ') == KeyCode::space);
    script.tap_key(static_cast<KeyCode>(27));
    frames(1);
    EXPECT_TRUE(in.key(KeyCode::escape));
    EXPECT_TRUE(in.key_pressed(KeyCode::escape));
    // The test binds nothing itself, so Cancel comes with escape already bound.
    EXPECT_TRUE(in.button_pressed("Cancel"));
    EXPECT_FALSE(in.key(KeyCode::space));
    frames(1);
    EXPECT_TRUE(in.key_released(KeyCode::escape));
    EXPECT_FALSE(in.key(KeyCode::escape));
}

TEST_F(InputTest, KeyAxesAreRawAndSmoothedInRealTime) {
    // With game time frozen, smoothing driven by scaled time would leave the axis at 0.
    engine.time().set_time_scale(0);  // smoothing runs in real time
    script.hold_key(KeyCode::d);
    frames(1);
    EXPECT_FLOAT_EQ(in.axis_raw("Horizontal"), 1);
    // The smoothed value moves by 3 a second, so 0.3 in a frame of 0.1. Five more frames would
    // reach 1.8 and are held at 1, and the first frame after the release gives 0.7.
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), 0.3f);
    frames(5);
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), 1);
    script.release_key(KeyCode::d);
    frames(1);
    EXPECT_FLOAT_EQ(in.axis_raw("Horizontal"), 0);
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), 0.7f);
    // The axis stands at 0.7 here. Without the snap one frame would bring it only to 0.4; it drops
    // to 0 first and ends at -0.3.
    script.hold_key(KeyCode::left);  // reversing snaps through 0
    frames(1);
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), -0.3f);
    script.hold_key(KeyCode::right);  // both ways at once: 0
    frames(1);
    EXPECT_FLOAT_EQ(in.axis_raw("Horizontal"), 0);

    script.set_axis("Vertical", 4);  // by name: raw, within -1..1 for a key axis
    frames(1);
    EXPECT_FLOAT_EQ(in.axis_raw("Vertical"), 1);
    script.clear_axis("Vertical");
    frames(1);
    EXPECT_FLOAT_EQ(in.axis_raw("Vertical"), 0);
}

TEST_F(InputTest, PointerMovementAndScrollAreAxesForOneFrame) {
    // Placed in a frame of its own, so the next delta holds only the move of (10, -4).
    script.set_pointer({100, 50});
    frames(1);
    script.move_pointer({10, -4});
    script.scroll(-1);
    frames(1);
    EXPECT_EQ(in.pointer_position(), Vec2(110, 46));
    EXPECT_EQ(in.pointer_delta(), Vec2(10, -4));
    // Pointer and scroll axes are the movement times 0.1: 10 gives 1.0, -4 gives -0.4 and a scroll
    // of -1 gives -0.1.
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 1.0f);
    EXPECT_FLOAT_EQ(in.axis_raw("Mouse Y"), -0.4f);
    EXPECT_FLOAT_EQ(in.axis("Mouse Scroll Wheel"), -0.1f);
    frames(1);
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 0);
    EXPECT_FLOAT_EQ(in.axis("Mouse Scroll Wheel"), 0);
    EXPECT_EQ(in.pointer_position(), Vec2(110, 46));

    script.hold_key(KeyCode::mouse1);
    frames(1);
    EXPECT_TRUE(in.pointer_pressed(1));
    EXPECT_FALSE(in.pointer_held(0));
    // An index without a button reads as not held.
    EXPECT_FALSE(in.pointer_held(9));
}

TEST_F(InputTest, TouchesGoThroughTheirPhasesAndLeadThePointer) {
    script.touch_begin(7, {10, 10});
    script.touch_begin(8, {300, 40});
    frames(1);
    ASSERT_EQ(in.touch_count(), 2);
    EXPECT_EQ(in.touch(0).id, 7);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::began);
    EXPECT_TRUE(in.pointer_pressed(0));
    // Touch 7 came first and leads the pointer, so touch 8 at (300, 40) has no effect on it.
    EXPECT_EQ(in.pointer_position(), Vec2(10, 10));
    script.touch_move(7, {14, 7});
    frames(1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::moved);
    EXPECT_EQ(in.touch(0).delta, Vec2(4, -3));
    EXPECT_EQ(in.touch(1).phase, TouchPhase::stationary);
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 0.4f);  // the finger drives the pointer axes
    EXPECT_TRUE(in.pointer_held(0));
    EXPECT_FALSE(in.pointer_pressed(0));
    script.touch_end(7);
    script.touch_end(8);
    frames(1);
    // An ended touch stays in the list for one frame, so that the game can see the phase, and is
    // gone in the next.
    EXPECT_EQ(in.touch(0).phase, TouchPhase::ended);
    EXPECT_TRUE(in.pointer_released(0));
    frames(1);
    EXPECT_EQ(in.touch_count(), 0);
    LogCapture cap;
    // An index past the end returns a touch with id 0 and logs a line.
    EXPECT_EQ(in.touch(3).id, 0);
    EXPECT_TRUE(cap.contains("input: there is no touch 3 (this frame has 0)"));
}

TEST_F(InputTest, UnknownNamesReadAsReleasedWithOneLineEach) {
    LogCapture cap;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(in.button("Sprint"));
        EXPECT_EQ(in.axis("Lean"), 0);
    }
    // An unknown name held by the script is reported as well, once over the three frames.
    script.hold_button("Dash");
    frames(3);
    EXPECT_EQ(cap.count("input: there is no button 'Sprint'"), 1);
    EXPECT_EQ(cap.count("input: there is no axis 'Lean'"), 1);
    EXPECT_EQ(cap.count("input: there is no button 'Dash'"), 1);

    in.bind_button("Sprint", {KeyCode::left_shift});
    script.hold_key(KeyCode::left_shift);
    frames(1);
    EXPECT_TRUE(in.button_pressed("Sprint"));
    // Left shift also drives Fire3, so one key can feed two buttons at once.
    EXPECT_TRUE(in.button("Fire3"));

    // The script is not used after this, since its source has been taken out of the system. Sprint
    // was held in the frame before, so losing the source counts as its release.
    in.set_source(nullptr);  // no source: nothing is held
    frames(1);
    EXPECT_TRUE(in.button_released("Sprint"));
}

TEST_F(InputTest, SteadyFramesDoNotAllocate) {
    script.hold_button("Crouch");
    script.set_axis("Horizontal", 0.5f);
    script.touch_begin(1, {0, 0});
    auto frame = [&](int f) {
        script.touch_move(1, {static_cast<float>(f), 2.0f * static_cast<float>(f)});
        script.move_pointer({1, -1});
        if (f % 4 == 0) script.tap_key(KeyCode::space);
        if (f % 5 == 0) script.tap_button("Fire1");
        frames(1);
        bool any = in.button("Fire1") || in.button_pressed("Jump") || in.button_released("Crouch") ||
                   in.key(KeyCode::escape) || in.pointer_held(0);
        float sum = in.axis("Horizontal") + in.axis_raw("Vertical") + in.axis("Mouse X") + in.axis("Mouse Scroll Wheel");
        if (in.touch_count() > 0) sum += in.touch(0).delta.x;
        // Uses the results, so the reads cannot be dropped. It holds in each frame because touch 1
        // never ends and keeps pointer 0 held.
        EXPECT_TRUE(any || sum != 0);
    };
    // Ten frames let buffers reach their working size; the sixty after them must not allocate.
    for (int f = 0; f < 10; ++f) frame(f);
    const std::uint64_t before = vt::allocation_count();
    for (int f = 10; f < 70; ++f) frame(f);
    EXPECT_EQ(vt::allocation_count(), before);
}
