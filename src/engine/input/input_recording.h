#pragma once
// The file of a recorded input session: what the session started from, then every frame's input
// snapshot, coded against the frame before it, and the pointer presses and application events of
// that frame in the order they happened.
//
//     "VTINPUT\n"        8 bytes
//     format version     u16
//     body size          u64, the bytes between here and the checksum
//     body               header (game version, commit, seed, frame time, start scene, scene
//                        file, named context values), frame count, frames
//     checksum           u32, CRC-32 of every byte before it
//
// Numbers are little-endian; counts and indices are unsigned LEB128 varints, signed ones zigzag
// coded; floats keep their exact bits. A frame is one flag byte saying which parts changed, then
// those parts: the keys that toggled (ascending index gaps), the pointer, its movement, the scroll,
// the touches, the named buttons and axes (a name is written once, then referred to by its index),
// the frame time when it differs from the header's, and the frame's events. An idle frame is one
// byte.
//
// Reading takes only a regular file of at most kMaxRecordingBytes (a folder, a device or a pipe is
// refused before it is opened), then checks the whole file before anything is played: the magic,
// the format version, the size (a short file is truncated), the checksum (a damaged file), then
// every frame's structure.
// The game version is the caller's to compare.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input/input_snapshot.h"

namespace vt {

inline constexpr std::uint16_t kRecordingFormat = 1;
// A recording larger than this is not read: it would be a day of play and more.
inline constexpr std::uintmax_t kMaxRecordingBytes = 256u << 20;

struct RecordingHeader {
    std::string game_version;
    std::string commit;
    std::uint32_t seed = 0;
    double dt = 1.0 / 60.0;  // the usual frame time; frames with another carry their own
    int start_scene = 0;
    std::string scene_file;  // empty: the start scene is from the build list
    // Named values the application needs to start the same way (device, screen, stored progress),
    // in the order written.
    std::vector<std::pair<std::string, std::string>> context;

    // The value of a context name, or nullptr.
    const std::string* find(std::string_view name) const;
};

// Something besides the snapshot that happened in a frame, in order: a press, release or cancel
// of a pointer on the user interface, or an application event (a code and two arguments).
struct FrameEvent {
    enum class Kind : std::uint8_t { pointer_down, pointer_up, pointer_cancel, host };
    Kind kind = Kind::host;
    bool in_poll = false;  // while the input source was read; else before the frame began
    int code = 0;          // the pointer, or the application event's code
    int a = 0, b = 0;      // the application event's arguments
    Vec2 position{0.f};    // the pointer's, in screen pixels
};

// One frame as the recording holds it.
struct RecordedFrame {
    double dt = 0;
    std::vector<FrameEvent> events;
};

// CRC-32 (the polynomial of zip and PNG) of `size` bytes, continuing from `crc`.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);

// Codes frames one after another into a growing buffer. Steady state does not allocate beyond the
// buffer's growth (and a name's first use).
class RecordingWriter {
public:
    // `dt` is the usual frame time, written as the header's whatever the header given says.
    explicit RecordingWriter(double dt);

    void add_frame(const InputSnapshot& snapshot, double dt, const std::vector<FrameEvent>& events);
    long long frames() const { return frames_; }
    std::size_t body_bytes() const { return frames_data_.size(); }

    // The whole file for this header and the frames so far.
    std::vector<std::uint8_t> file_bytes(const RecordingHeader& header) const;
    // Writes it; false with a reason.
    [[nodiscard]] bool save(const std::filesystem::path& path, const RecordingHeader& header, std::string& error) const;

private:
    std::uint32_t name_ref(std::string_view name);
    void put_named(const std::vector<NamedInput>& list);

    std::vector<std::uint8_t> frames_data_;
    long long frames_ = 0;
    double header_dt_;
    InputSnapshot::Keys prev_keys_;
    Vec2 prev_pointer_{0.f};
    std::array<Touch, InputSnapshot::kMaxTouches> prev_touches_{};
    int prev_touch_count_ = 0;
    // The named inputs of the previous frame by name index, for the comparison.
    std::vector<std::pair<std::uint32_t, float>> prev_buttons_, prev_axes_, cur_buttons_, cur_axes_;
    std::vector<std::string> names_;
};

// Reads a recording file, checked whole, then gives its frames in order.
class RecordingReader {
public:
    // False with a one-line reason (without the file's name) when the file is not a sound
    // recording of this format.
    [[nodiscard]] bool open(const std::filesystem::path& path, std::string& error);
    [[nodiscard]] bool open_bytes(std::vector<std::uint8_t> bytes, std::string& error);

    const RecordingHeader& header() const { return header_; }
    long long frame_count() const { return frame_count_; }
    long long frames_read() const { return frames_read_; }

    // Decodes the next frame: its input into snapshot() (whose named inputs point into this
    // reader), its frame time and events into `frame`. False at the end.
    bool next(RecordedFrame& frame);
    const InputSnapshot& snapshot() const { return current_; }
    // Goes back to before the first frame.
    void rewind();

private:
    struct Cursor;
    // One frame from `c` onto `snapshot`; `defined` counts the names met so far. While checking,
    // `names` grows with the names the recording defines; while playing it is null and the
    // names are those the check found.
    bool read_frame(Cursor& c, InputSnapshot& snapshot, RecordedFrame& frame, std::size_t& defined,
                    std::vector<std::string>* names, std::string& error) const;

    std::vector<std::uint8_t> bytes_;
    RecordingHeader header_;
    long long frame_count_ = 0;
    long long frames_read_ = 0;
    std::size_t frames_begin_ = 0, pos_ = 0, body_end_ = 0;
    std::vector<std::string> names_;  // found by the check; not changed while playing
    std::size_t defined_ = 0;         // names met so far while playing
    InputSnapshot current_;
};

}  // namespace vt
