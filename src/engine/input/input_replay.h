#pragma once
// Plays a recorded session's input back as an engine's input source. Its owner moves it on one
// recorded frame at a time (next_frame), applies that frame's events that came before the frame
// began, and steps the engine by the frame's time; the poll then gives the recorded snapshot and
// hands over the events that came while the source was read.
#include <functional>

#include "engine/input/input_recording.h"
#include "engine/input/input_source.h"

namespace vt {

class InputReplay final : public InputSource {
public:
    // The reader must have opened a recording.
    explicit InputReplay(RecordingReader reader) : reader_(std::move(reader)) {}

    const RecordingHeader& header() const { return reader_.header(); }
    long long frame_count() const { return reader_.frame_count(); }
    long long frames_played() const { return reader_.frames_read(); }

    // Moves on to the next recorded frame; false when the recording has ended.
    bool next_frame() { return reader_.next(frame_); }
    const RecordedFrame& frame() const { return frame_; }
    // Goes back to before the first frame (before the replay is played).
    void rewind() { reader_.rewind(); }

    // Receives the current frame's events that came while the source was read, after the
    // snapshot is filled.
    std::function<void(const FrameEvent&)> on_poll_event;

    void poll(InputSnapshot& out) override;

private:
    RecordingReader reader_;
    RecordedFrame frame_;
};

}  // namespace vt
