#pragma once
// Recording a played session (`--record FILE`) and playing one back (`--replay FILE`).
//
// A recording holds what the session started from (the game's version, the seed, the frame time,
// the start scene or scene file, the device settings, the screen size and pixel density (a
// recording without a density was made at one pixel a point), the calendar day and the
// store's entries) and every frame's input, whoever gave it: the window, the bot, the monkey. The
// pointer presses that reach the user interface and the monkey's own moves (scene changes,
// pauses) go in too, in the order they came. A replay runs headless at the recorded frame times
// and stops where the recording ends; the same recording gives the same store and the same log.
//
// The calendar day is held at the recorded one for the whole session and its replays, so the
// daily reward gives the same answer. A sound card's clock runs on its own (the fire cycle of fast
// guns reads it): where it is not what a silent device's would be, the frame records it, and the
// replay's device shows it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/input/input_recorder.h"
#include "engine/input/input_replay.h"

namespace vt {
class Engine;
}

namespace vt::app {

struct GameOptions;

// The application's events a recording carries besides input.
// A pixel density travels in thousandths of a pixel a point.
enum class SessionEvent : int { load_scene = 1, pause = 2, resume = 3, screen_size = 4, audio_clock = 5, pixel_density = 6 };

// Whether an output file named on the command line is one of the data folder's own files (the
// store's, its journal's or the log), which writing it would destroy; `option` names it in the
// one-line reason.
bool names_data_folder_file(const char* option, const std::filesystem::path& path,
                            const std::filesystem::path& data_dir, std::string& error);

class SessionRecorder {
public:
    // Creates the recording's file (empty) before anything else is written, so that a folder
    // that cannot take it stops the session before it plays. The store's file and the log of the
    // data folder are refused: the recording would overwrite them. False with one line.
    static bool make_file(const std::filesystem::path& path, const std::filesystem::path& data_dir, std::string& error);
    // Starts recording into the file made: the store, device and screen as they are now, then
    // every frame.
    static std::unique_ptr<SessionRecorder> start(Engine& engine, const GameOptions& options, int start_scene);
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    void note(SessionEvent event, int a = 0, int b = 0);
    // Writes the file; false with one line on standard error.
    bool finish();

private:
    SessionRecorder(Engine& engine, std::filesystem::path path, RecordingHeader header, double dt);
    // The screen's size and the sound card's clock, noted where they change.
    void before_frame();

    Engine& engine_;
    std::filesystem::path path_;
    RecordingHeader header_;
    InputRecorder recorder_;
    int screen_w_ = 0, screen_h_ = 0;
    int density_milli_ = 1000;
    double audio_time_ = 0, audio_clock_ = 0;  // the frame time and clock a silent device would be at
    bool finished_ = false;
};

// A fingerprint of the world as it stands: the game time, the time scale, and every loaded
// object's name, active flag and local placement in scene order, bit for bit (the user
// interface laid out first). A recorded session
// and its replays print it at their end; equal prints say they ended in the same state.
std::uint32_t world_fingerprint(Engine& engine);

// A recording opened for playing, checked whole, with the options it was played under taken into
// `options` (seed, frame time, start scene or scene file, headless) and the device settings set.
// Null with a one-line reason (naming the file) when it cannot be played.
std::unique_ptr<InputReplay> open_replay(const std::filesystem::path& path, GameOptions& options, std::string& error);

// Whether the scenes the recording starts in and loads are in a build list of `scenes` entries;
// false with a reason (without the file's name) when one is not. A recording from a scene file
// starts outside the list.
bool replay_scenes_fit(InputReplay& replay, int scenes, std::string& error);

// The store as the recording started: an empty store is filled with it, a store that holds the
// same is kept, another is refused (with a reason) and left as it was.
bool prepare_replay_store(const InputReplay& replay, std::string& error);

// Sets the recorded screen size, loads the first scene and plays the frames (at most `frames` of
// them) into the engine; returns the exit code.
int play_replay(Engine& engine, std::unique_ptr<InputReplay> replay, int first_scene, std::optional<long long> frames,
                const std::filesystem::path& path);

}  // namespace vt::app
