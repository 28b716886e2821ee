// Recording an engine's input and playing it back into another engine: what the second engine's
// input system reports, frame by frame, is what the first one's did; bad files are refused whole.
#include "engine/input/input_recording.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "alloc_counter.h"
#include "engine/input/input_recorder.h"
#include "engine/input/input_replay.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "support/engine_fixture.h"

using namespace vt;

namespace {

// What the input system tells the game this frame, as one line.
std::string reported(const InputSystem& in, const Engine& e) {
    // With plain braces fmt writes a float or double in the shortest form that reads back as the
    // same value, so equal lines mean equal values to the last bit, not merely close ones.
    std::string s = fmt::format("dt {} keys", e.time().unscaled_delta_exact());
    for (KeyCode k : {KeyCode::w, KeyCode::space, KeyCode::mouse0, KeyCode::left_shift})
        s += fmt::format(" {}{}{}", in.key(k), in.key_pressed(k), in.key_released(k));
    s += fmt::format(" Fire1 {}{} Jump {}{} Look {} Mouse X {} pointer {},{} delta {},{} scroll {} touches {}",
                     in.button("Fire1"), in.button_pressed("Fire1"), in.button("Jump"), in.button_pressed("Jump"),
                     in.axis_raw("Look"), in.axis_raw("Mouse X"), in.pointer_position().x, in.pointer_position().y,
                     in.pointer_delta().x, in.pointer_delta().y, in.scroll(), in.touch_count());
    for (int i = 0; i < in.touch_count(); ++i) {
        const Touch& t = in.touch(i);
        s += fmt::format(" [{} {} {},{} {},{}]", t.id, static_cast<int>(t.phase), t.position.x, t.position.y, t.delta.x,
                         t.delta.y);
    }
    return s;
}

// The playback test spells such lines out: "0 in poll 2 0 0 7,3.5" is kind 0, raised inside the
// poll, code 2, a and b 0, at (7, 3.5). A change of format has to be made in those strings too.
std::string event_text(const FrameEvent& e) {
    return fmt::format("{}{} {} {} {} {},{}", static_cast<int>(e.kind), e.in_poll ? " in poll" : "", e.code, e.a, e.b,
                       e.position.x, e.position.y);
}

// "Look" is an axis a source sets by name.
void bind_look(Engine& e) {
    // The recording engine and the playing one both need this binding, because reported reads Look
    // from each and the two traces must match.
    InputSystem::ensure(e).bind_axis({"Look", AxisInput::scroll, KeyCode::none, KeyCode::none, KeyCode::none, KeyCode::none, 0.f});
}

// A source that also presses the user interface while it is read, as the window's does.
class PressingSource final : public InputSource {
public:
    // Held by reference to the pointer because the source is built before the recorder:
    // record_session fills the pointer in later and the source sees it. The pointer variable must
    // outlive the last poll.
    explicit PressingSource(InputRecorder*& recorder) : recorder_(recorder) {}
    ScriptedInput script;
    int press_every = 7;
    void poll(InputSnapshot& out) override {
        script.poll(out);
        // The increment stands before the &&, so polls are counted with or without a recorder. In
        // 200 frames polls 7, 14 and so on to 196 press, which makes 28 events, and x carries the
        // poll number.
        if (++polls_ % press_every == 0 && recorder_)
            recorder_->add_pointer(FrameEvent::Kind::pointer_down, 2, {float(polls_), 3.5f});
    }

private:
    InputRecorder*& recorder_;
    int polls_ = 0;
};

// A session of every kind of input: held and tapped keys and buttons, a named axis that moves,
// names that come and go, pointer moves and scrolls, a drag, long frames, and events before and
// during the frame.
void play_session(Engine& engine, PressingSource& source, InputRecorder* recorder, std::vector<std::string>& trace) {
    ScriptedInput& s = source.script;
    InputSystem& in = InputSystem::ensure(engine);
    bind_look(engine);
    // The script is changed before the step that polls it and the trace line is taken after, so
    // entry f shows the input set in round f.
    for (int f = 0; f < 200; ++f) {
        if (f == 3) s.hold_key(KeyCode::w);
        if (f == 40) s.release_key(KeyCode::w);
        if (f % 9 == 0) s.tap_key(KeyCode::space);
        if (f == 10) s.hold_button("Fire1");
        if (f == 60) s.release_button("Fire1");
        if (f % 13 == 0) s.tap_button("Jump");
        // Look runs from -0.1 at frame 20 to 0.49 at frame 79, with a new value each frame.
        if (f >= 20 && f < 80) s.set_axis("Look", 0.01f * static_cast<float>(f) - 0.3f);
        if (f == 80) s.clear_axis("Look");
        if (f % 5 == 0) s.move_pointer({1.25f, -0.5f});
        // One third has no exact float, so a value rounded on its way through the file would show
        // in the trace.
        if (f % 17 == 0) s.scroll(1.f / 3.f);
        if (f == 30) s.touch_begin(4, {100.f, 200.f});
        if (f > 30 && f < 50) s.touch_move(4, {100.f + static_cast<float>(f), 200.f});
        if (f == 50) s.touch_end(4);
        // Frames 0, 11 and so on to 198 give 19 events, and -f sends negative values through the
        // file as well.
        if (recorder && f % 11 == 0) recorder->add_host(7, f, -f);
        // The nine frames of 0.3 differ from the 1/60 the recorder was built with, so playback has
        // to bring back the length of each frame.
        const double dt = f % 23 == 0 ? 0.3 : 1.0 / 60.0;
        engine.step(dt);
        trace.push_back(reported(in, engine));
    }
}

struct Recorded {
    std::vector<std::uint8_t> bytes;
    // Taken from the live engine while it recorded, so it does not depend on the file being
    // readable.
    std::vector<std::string> trace;
};

Recorded record_session() {
    Engine engine;
    InputRecorder* recorder = nullptr;
    auto src = std::make_unique<PressingSource>(recorder);
    // Taken before the move: the input system receives the unique_ptr, but the object keeps its
    // address, so the session can go on scripting it.
    PressingSource& source = *src;
    InputSystem::ensure(engine).set_source(std::move(src));
    InputRecorder rec(engine, 1.0 / 60.0);
    // Must be set before the session starts, or the presses inside the poll would be missing from
    // the file.
    recorder = &rec;
    Recorded out;
    play_session(engine, source, recorder, out.trace);
    // The step is not filled in here, yet the playback test expects 1/60 in the header, the value
    // given to the recorder.
    RecordingHeader h;
    h.game_version = "1.2.3";
    h.commit = "commit abc";
    h.seed = 42;
    h.start_scene = 3;
    h.context = {{"screen", "800x600"}, {"store:Coins", "int:5"}};
    out.bytes = rec.file_bytes(h);
    return out;
}

RecordingReader read_ok(std::vector<std::uint8_t> bytes) {
    RecordingReader reader;
    std::string error;
    // EXPECT rather than ASSERT, since gtest's ASSERT macros return void and cannot stand in a
    // function that returns a value.
    EXPECT_TRUE(reader.open_bytes(std::move(bytes), error)) << error;
    return reader;
}

}  // namespace

TEST(InputRecording, APlayedBackSessionReportsTheSameInputAndEventsEveryFrame) {
    const Recorded rec = record_session();
    RecordingReader reader = read_ok(rec.bytes);
    EXPECT_EQ(reader.header().game_version, "1.2.3");
    EXPECT_EQ(reader.header().commit, "commit abc");
    EXPECT_EQ(reader.header().seed, 42u);
    EXPECT_EQ(reader.header().dt, 1.0 / 60.0);
    EXPECT_EQ(reader.header().start_scene, 3);
    ASSERT_NE(reader.header().find("store:Coins"), nullptr);
    EXPECT_EQ(*reader.header().find("store:Coins"), "int:5");
    EXPECT_EQ(reader.header().find("nothing"), nullptr);
    EXPECT_EQ(reader.frame_count(), 200);

    Engine engine;
    // The reader is moved from here, so the header and frame count are checked before this line.
    auto owned = std::make_unique<InputReplay>(std::move(reader));
    InputReplay& replay = *owned;
    std::vector<std::string> in_poll;
    // Called during engine.step for events raised inside the poll. The loop below takes the others
    // before the step, so both kinds turn up at the point where they were recorded.
    replay.on_poll_event = [&](const FrameEvent& e) { in_poll.push_back(event_text(e)); };
    InputSystem::ensure(engine).set_source(std::move(owned));
    bind_look(engine);
    std::vector<std::string> trace, before;
    // next_frame has to come before the step, as it selects the frame whose events and dt are read
    // in the body.
    while (replay.next_frame()) {
        for (const FrameEvent& e : replay.frame().events)
            if (!e.in_poll) before.push_back(fmt::format("{} {}", replay.frames_played(), event_text(e)));
        engine.step(replay.frame().dt);
        trace.push_back(reported(InputSystem::ensure(engine), engine));
    }
    // ASSERT, because the loop below indexes rec.trace by the size of trace.
    ASSERT_EQ(trace.size(), rec.trace.size());
    for (std::size_t i = 0; i < trace.size(); ++i) EXPECT_EQ(trace[i], rec.trace[i]) << "frame " << i + 1;
    // Host events came before their frame (every 11th from the first), presses inside the poll.
    ASSERT_EQ(before.size(), 19u);
    // Frame 1, kind 3, code 7, then a, b and the position. The second event was added at f = 11,
    // which is frame 12 because frames_played counts from 1.
    EXPECT_EQ(before[0], "1 3 7 0 0 0,0");
    EXPECT_EQ(before[1], "12 3 7 11 -11 0,0");
    ASSERT_EQ(in_poll.size(), 28u);
    EXPECT_EQ(in_poll[0], "0 in poll 2 0 0 7,3.5");
}

TEST(InputRecording, IdleFramesTakeOneByteAndRecordingAllocatesNothingOnceWarm) {
    Engine engine;
    ScriptedInput& script = InputSystem::ensure(engine).use_scripted_source();
    bind_look(engine);
    InputRecorder rec(engine, 0.02);
    // Look gets a new value in every round, so none of these frames is idle. Touch 1 is begun
    // again every fourth round without having ended.
    auto busy = [&](int f) {
        script.set_axis("Look", static_cast<float>(f));
        if (f % 3 == 0) script.tap_button("Jump");
        script.move_pointer({1.f, 2.f});
        if (f % 4 == 0) script.touch_begin(1, {5.f, 5.f});
        else script.touch_move(1, {5.f + static_cast<float>(f), 5.f});
        if (f % 5 == 0) rec.add_host(1, f);
        engine.step(0.02);
    };
    for (int f = 0; f < 20; ++f) busy(f);
    // The counter covers the whole binary, so nothing but busy may run between its two readings.
    const std::uint64_t allocations = vt::allocation_count();
    for (int f = 20; f < 120; ++f) busy(f);
    EXPECT_EQ(vt::allocation_count(), allocations);

    script.reset();
    engine.step(0.02);  // the releases
    // One more step lets the edges of the releases pass, so that the byte count starts from an
    // idle frame.
    engine.step(0.02);
    const std::size_t bytes = rec.frame_bytes();
    for (int f = 0; f < 100; ++f) engine.step(0.02);
    EXPECT_EQ(rec.frame_bytes() - bytes, 100u);
}

TEST(InputRecording, BadFilesAreRefusedWholeWithWhatIsWrong) {
    const std::vector<std::uint8_t> good = record_session().bytes;
    // Re-seals a changed file with a valid size and checksum, so only its frames are wrong.
    auto resealed = [](std::vector<std::uint8_t> b, std::size_t cut) {
        // Drops the old four-byte checksum and cut bytes more. A file of 1000 bytes with cut 1
        // shrinks to 995, stores a body of 977 in bytes 10 to 17, lowest byte first, and ends at
        // 999 with its new checksum.
        b.resize(b.size() - 4 - cut);
        const std::uint64_t body = b.size() - 18;
        for (int i = 0; i < 8; ++i) b[10 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(body >> (8 * i));
        // Computed after the size is written, because the checksum covers those bytes too.
        const std::uint32_t crc = crc32(b.data(), b.size());
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
        return b;
    };
    auto change = [&](auto edit) {
        std::vector<std::uint8_t> b = good;
        edit(b);
        return b;
    };
    // The reasons also pin the order of the checks: the changed format byte leaves the checksum
    // wrong as well, yet the format must be what is reported.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "is not an input recording"},
        {"other magic", change([](auto& b) { b[0] = 'X'; }), "is not an input recording"},
        {"a few bytes", std::vector<std::uint8_t>(good.begin(), good.begin() + 5), "is truncated: 5 bytes"},
        {"cut in half", std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)),
         "is truncated: "},
        {"checksum cut off", std::vector<std::uint8_t>(good.begin(), good.end() - 2), "is truncated: "},
        {"other format", change([](auto& b) { b[8] = 2; }), "is a recording of format 2; this game reads format 1"},
        {"a byte flipped", change([](auto& b) { b[b.size() / 2] ^= 0x10; }), "is damaged: its checksum does not match"},
        {"bytes appended", change([](auto& b) { b.push_back(0); }), "is damaged: 1 bytes follow the end"},
        {"last frame cut, resealed", resealed(good, 1), "is damaged: frame 200 of 200 ends past the recording"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingReader reader;
        std::string error;
        EXPECT_FALSE(reader.open_bytes(c.bytes, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The reason has to stay on one line.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    RecordingReader reader;
    std::string error;
    EXPECT_FALSE(reader.open("/nonexistent/recording.vtr", error));
    EXPECT_EQ(error, "cannot be opened");
}
