/*
 * Collects events between polls and hands them to the writer together with each snapshot. A frame
 * runs before_poll, the source's own reading, then polled; in_poll_ is true just between those two
 * calls and is stamped on each event as it arrives. The constructor registers with the engine's
 * input system and the destructor uses the engine again, so the engine must outlive the recorder.
 */
#include "engine/input/input_recorder.h"

#include "engine/core/engine.h"

namespace vt {

InputRecorder::InputRecorder(Engine& engine, double dt) : engine_(engine), writer_(dt) {
    events_.reserve(16);
    InputSystem::ensure(engine_).set_observer(this);
}

InputRecorder::~InputRecorder() {
    InputSystem& input = InputSystem::ensure(engine_);
    // Another observer may have taken over since; it is left in place.
    if (input.observer() == this) input.set_observer(nullptr);
}

void InputRecorder::add_pointer(FrameEvent::Kind kind, int pointer, Vec2 screen) {
    FrameEvent e;
    e.kind = kind;
    e.in_poll = in_poll_;
    e.code = pointer;
    e.position = screen;
    events_.push_back(e);
}

void InputRecorder::add_host(int code, int a, int b) {
    FrameEvent e;
    e.kind = FrameEvent::Kind::host;
    e.in_poll = in_poll_;
    e.code = code;
    e.a = a;
    e.b = b;
    events_.push_back(e);
}

void InputRecorder::polled(const InputSnapshot& snapshot) {
    // A source's own pointer presses come inside its poll (the window's do): they are in by now.
    in_poll_ = false;
    writer_.add_frame(snapshot, engine_.time().unscaled_delta_exact(), events_);
    events_.clear();
}

}  // namespace vt
