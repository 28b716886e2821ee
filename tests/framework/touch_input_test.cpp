// The drag and pinch axes: one finger drags, two pinch without dragging, the mouse stands in when
// no finger is down.
#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "framework/touch_input.h"
#include "support/engine_fixture.h"

using namespace vt;

namespace {

// TouchInput is read through static functions, so an empty scene and a scripted input source are
// all these tests need.
class TouchInputTest : public vt::test::EngineTest {
protected:
    ScriptedInput* in = nullptr;
    void SetUp() override {
        load([](Scene&, Engine&) {});
        in = &InputSystem::ensure(engine).use_scripted_source();
    }
    float x() const { return TouchInput::axis(TouchInput::kAxisX); }
    float y() const { return TouchInput::axis(TouchInput::kAxisY); }
    float zoom() const { return TouchInput::axis(TouchInput::kAxisZoom); }
};

TEST_F(TouchInputTest, OneFingerDragsAtTheMouseAxesScale) {
    in->touch_begin(1, Vec2(100.f, 100.f));
    frames(1);
    EXPECT_TRUE(TouchInput::pointer_held());
    EXPECT_EQ(x(), 0.f);
    in->touch_move(1, Vec2(130.f, 80.f));
    frames(1);
    // A pixel counts as a tenth of an axis unit: 30 to the right gives 3, 20 down gives -2.
    EXPECT_FLOAT_EQ(x(), 3.f);
    EXPECT_FLOAT_EQ(y(), -2.f);
    EXPECT_EQ(zoom(), 0.f);
    in->touch_end(1);
    frames(2);
    EXPECT_FALSE(TouchInput::pointer_held());
}

TEST_F(TouchInputTest, TwoFingersPinchWithoutDragging) {
    in->touch_begin(1, Vec2(100.f, 100.f));
    in->touch_begin(2, Vec2(200.f, 100.f));
    frames(1);
    EXPECT_EQ(zoom(), 0.f);
    in->touch_move(1, Vec2(90.f, 100.f));
    in->touch_move(2, Vec2(230.f, 100.f));  // spread 100 -> 140 px: zoom in
    frames(1);
    // The pinch follows the change in the distance between the fingers, here 40 pixels. Their
    // midpoint moved as well, from 150 to 160, yet the drag axes stay at zero.
    EXPECT_FLOAT_EQ(zoom(), 40.f * TouchInput::kPinchScale);
    EXPECT_EQ(x(), 0.f);
    EXPECT_EQ(y(), 0.f);
    // One finger is enough to pinch: with the other resting at 230, the spread is now 80.
    in->touch_move(1, Vec2(150.f, 100.f));  // 140 -> 80 px: zoom out
    frames(1);
    EXPECT_FLOAT_EQ(zoom(), -60.f * TouchInput::kPinchScale);
}

TEST_F(TouchInputTest, WithoutFingersTheMouseDragsAndItsWheelZooms) {
    in->hold_key(KeyCode::mouse0);
    in->move_pointer(Vec2(-20.f, 10.f));
    in->scroll(1.f);
    frames(1);
    EXPECT_TRUE(TouchInput::pointer_held());
    // The mouse has the same scale as a finger: -20 pixels give -2.
    EXPECT_FLOAT_EQ(x(), -2.f);
    EXPECT_FLOAT_EQ(y(), 1.f);
    EXPECT_GT(zoom(), 0.f);
    in->release_key(KeyCode::mouse0);
    frames(1);
    EXPECT_FALSE(TouchInput::pointer_held());
    // The wheel's step lasts one frame; the zoom must not run on.
    EXPECT_EQ(zoom(), 0.f);
}

}  // namespace
