#pragma once
// Records an engine's input, frame by frame, whatever source gives it (the window, a bot, a
// script): it observes the input system, and takes from its owner the pointer presses that reach
// the user interface and the application's own events, each marked with whether it came while the
// source was read or before the frame began. Each frame keeps its real frame time. The recording
// lives in memory until it is saved (see input_recording.h for the file).
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/input_recording.h"
#include "engine/input/input_system.h"

namespace vt {

class Engine;

class InputRecorder final : public InputObserver {
public:
    // Observes the engine's input system from now on; `dt` is the usual frame time.
    InputRecorder(Engine& engine, double dt);
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    void add_pointer(FrameEvent::Kind kind, int pointer, Vec2 screen);
    void add_host(int code, int a = 0, int b = 0);

    // Called at the start of every frame, before the source is read: what the owner notes here
    // came before the frame.
    std::function<void()> before_frame;

    void before_poll() override {
        if (before_frame) before_frame();
        in_poll_ = true;
    }
    void polled(const InputSnapshot& snapshot) override;

    long long frames() const { return writer_.frames(); }
    std::size_t frame_bytes() const { return writer_.body_bytes(); }
    std::vector<std::uint8_t> file_bytes(const RecordingHeader& header) const { return writer_.file_bytes(header); }
    [[nodiscard]] bool save(const std::filesystem::path& path, const RecordingHeader& header, std::string& error) const {
        return writer_.save(path, header, error);
    }

private:
    Engine& engine_;
    RecordingWriter writer_;
    std::vector<FrameEvent> events_;
    bool in_poll_ = false;
};

}  // namespace vt
