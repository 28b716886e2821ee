/*
 * Records a session and plays it back. A recording is a header with the start conditions (seed,
 * scene, device, day, stored progress) and, for each frame, its time, input and events. The
 * recorder hooks into the frame start and the pointer events and saves at the end. For a replay,
 * open_replay() checks the file and takes over its settings, replay_scenes_fit() and
 * prepare_replay_store() compare it with the game and the data folder, and play_replay() steps the
 * engine through the frames. Both ends print a fingerprint of the world, so that the two can be
 * compared.
 */
#include "app/session_recording.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "app/game_runner.h"
#include "app/stop_signals.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/sound_clip.h"
#include "engine/core/engine.h"
#include "engine/device/device_settings.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/render/render_system.h"
#include "engine/storage/store.h"
#include "engine/ui/event_system.h"
#include "game/gameplay/game_play_manager.h"
#include "game/menu/daily_reward.h"
#include "vantage_version.h"

namespace vt::app {
namespace {

// Keeps progress keys apart from the header's own names: a stored key "day" becomes "store:day"
// and does not hide the recorded day.
constexpr std::string_view kStorePrefix = "store:";
// What a recording may say about the screen and the sound card, far beyond any real device.
constexpr int kMaxScreenSide = 16384;
// The limits for a recorded sound rate; open_replay() also accepts 0, for a session that played no
// frame.
constexpr int kMinAudioRate = 8000, kMaxAudioRate = 384000;
// How far a sound card's clock may run ahead of the frames' own time.
constexpr double kAudioClockLead = 3600;

// The whole text has to be the number: "12x" and an empty text are refused. As out may already be
// written when the answer is false, callers drop it then.
template <class T>
bool parse_number(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// The type stands before the value, as in "int:5", so that parse_stored() can restore the same
// type. The cast relies on the variant's alternatives being in the order of Store::Type.
std::string stored_text(const Store::Value& v) {
    switch (static_cast<Store::Type>(v.index())) {
        case Store::Type::Int: return fmt::format("int:{}", std::get<std::int32_t>(v));
        case Store::Type::Float: return fmt::format("float:{}", std::get<float>(v));  // shortest exact form
        case Store::Type::String: break;
    }
    return "string:" + std::get<std::string>(v);
}

// The reverse of stored_text(). A string is everything after its prefix, so it may be empty or
// hold colons: "string:a:b" gives "a:b".
bool parse_stored(std::string_view text, Store::Value& out) {
    if (text.starts_with("string:")) {
        out = std::string(text.substr(7));
        return true;
    }
    if (text.starts_with("int:")) {
        std::int32_t i = 0;
        if (!parse_number(text.substr(4), i)) return false;
        out = i;
        return true;
    }
    if (text.starts_with("float:")) {
        float f = 0;
        if (!parse_number(text.substr(6), f)) return false;
        out = f;
        return true;
    }
    return false;
}

// The store's entries as the recording started.
bool recorded_store(const RecordingHeader& h, std::vector<Store::Entry>& out) {
    for (const auto& [name, value] : h.context) {
        if (!name.starts_with(kStorePrefix)) continue;
        Store::Entry e{name.substr(kStorePrefix.size()), {}};
        // One unreadable value fails the whole store; out then holds the entries before it and is
        // not to be used.
        if (!parse_stored(value, e.value)) return false;
        out.push_back(std::move(e));
    }
    return true;
}

// The day stays fixed until the clock is set again, so a session that runs past midnight keeps its
// day and a replay sees the same one.
void hold_day(std::int32_t day) {
    game::DailyReward::set_clock([day] { return day; });
}

// The sound device of a replay: silent, its clock following the frame time as a headless
// device's does, except in the frames where the recording says where the session's device was.
class ReplayAudioDevice final : public AudioDevice {
public:
    // A rate of 0, from a recording without frames, becomes the nominal rate, so the sample counts
    // below still work.
    explicit ReplayAudioDevice(int rate) : rate_(rate > 0 ? rate : SoundClip::kNominalRate) {}
    const char* name() const override { return "replay"; }
    int sample_rate() const override { return rate_; }
    // The next advance goes to this clock.
    void land_at(double clock) { landing_ = clock; }
    void advance(double real_seconds) override {
        // A landing replaces this frame's time instead of adding to it, and the clock does not run
        // backwards: at 2.0 s a landing at 1.5 changes nothing, one at 2.5 moves it to 2.5. It is
        // used up by one advance.
        if (landing_) clock_ = std::max(clock_, *landing_);
        else if (std::isfinite(real_seconds) && real_seconds > 0) clock_ += real_seconds;
        landing_.reset();
    }
    double clock() const override { return clock_; }
    // Samples due by the clock less those already handed in: 0.5 s at 48000 is 24000, so after
    // 23200 submitted 800 are wanted. Never negative, even if more was submitted than due.
    std::int64_t frames_wanted() const override { return std::max<std::int64_t>(std::llround(clock_ * rate_) - submitted_, 0); }
    void submit(const float*, int frames) override { submitted_ += std::max(frames, 0); }

private:
    int rate_;
    double clock_ = 0;
    std::optional<double> landing_;
    std::int64_t submitted_ = 0;
};

// Joins the two halves before_frame() splits a clock into. Each goes through an unsigned 32-bit
// type first; a negative low half would otherwise fill the high bits with ones.
double clock_of(int low, int high) {
    return std::bit_cast<double>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(low)) |
                                 static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32);
}

bool screen_side(int side) { return side >= 1 && side <= kMaxScreenSide; }

// Pixels a point in thousandths, as the render system takes them.
constexpr int kMinDensityMilli = 500, kMaxDensityMilli = 8000;
bool density_milli_fits(int milli) { return milli >= kMinDensityMilli && milli <= kMaxDensityMilli; }
// An event carries whole numbers, so a density travels in thousandths: 2.625 becomes 2625. Changes
// too small to alter that number are not recorded.
int density_milli(float density) { return static_cast<int>(std::lround(density * 1000.f)); }
std::string density_text(int milli) { return fmt::format("{}", static_cast<double>(milli) / 1000.0); }
// The recorded density in thousandths: 1000 for a recording made before densities were kept,
// 0 for a value no session writes.
int recorded_density(const RecordingHeader& h) {
    const std::string* text = h.find("density");
    if (!text) return 1000;
    double d = 0;
    // Written as not greater than zero so that NaN is refused too.
    if (!parse_number(*text, d) || !(d > 0)) return 0;
    const int milli = static_cast<int>(std::lround(d * 1000.0));
    return density_milli_fits(milli) ? milli : 0;
}

// Every application event of every frame, against what the session could have said: a known
// code, a screen a device has, a sound clock near the frames' time. An empty answer: all sound.
std::string check_events(RecordingReader& reader) {
    RecordedFrame frame;
    double elapsed = 0;
    std::string why;
    // Stops at the first bad event, whose description is the answer. Frame times are summed on the
    // way, as the clock check needs the play time up to each event.
    while (why.empty() && reader.next(frame)) {
        elapsed += frame.dt;
        for (const FrameEvent& e : frame.events) {
            // Pointer events are passed over; only the application's own carry codes and values to
            // check.
            if (e.kind != FrameEvent::Kind::host) continue;
            const long long at = reader.frames_read();
            switch (static_cast<SessionEvent>(e.code)) {
                case SessionEvent::load_scene:
                    if (e.a < 0) why = fmt::format("frame {} loads the scene {}", at, e.a);
                    break;
                case SessionEvent::pause:
                case SessionEvent::resume: break;
                case SessionEvent::screen_size:
                    if (!screen_side(e.a) || !screen_side(e.b))
                        why = fmt::format("frame {} sets a screen of {}x{}", at, e.a, e.b);
                    break;
                case SessionEvent::pixel_density:
                    if (!density_milli_fits(e.a))
                        why = fmt::format("frame {} sets a pixel density of {}", at, density_text(e.a));
                    break;
                case SessionEvent::audio_clock: {
                    const double clock = clock_of(e.a, e.b);
                    // Phrased so that NaN fails. After 10 s of play a clock from 0 to 3610 s is
                    // accepted.
                    if (!(clock >= 0 && clock <= elapsed + kAudioClockLead))
                        why = fmt::format("frame {} puts the sound clock at {} s after {:.2f} s of play", at, clock,
                                          elapsed);
                    break;
                }
                default: why = fmt::format("frame {} holds an event of unknown code {}", at, e.code);
            }
            if (!why.empty()) break;
        }
    }
    // The caller plays from this same reader, which has to stand at the first frame again.
    reader.rewind();
    return why;
}

// Repeats one recorded event. Pointer events go to the user interface alone; the game's input
// comes from the replay itself, which play_replay() sets as the input source.
void apply_event(Engine& engine, const FrameEvent& e) {
    switch (e.kind) {
        case FrameEvent::Kind::pointer_down: event_system().pointer_down(e.code, e.position); return;
        case FrameEvent::Kind::pointer_up: event_system().pointer_up(e.code, e.position); return;
        case FrameEvent::Kind::pointer_cancel: event_system().pointer_cancel(e.code); return;
        case FrameEvent::Kind::host: break;
    }
    switch (static_cast<SessionEvent>(e.code)) {
        case SessionEvent::load_scene: (void)engine.load_scene(e.a); return;
        case SessionEvent::pause:
            // Without a gameplay manager, as in a scene that has none, a pause or resume does
            // nothing.
            if (auto* gm = game::GamePlayManager::Instance()) gm->Pause();
            return;
        case SessionEvent::resume:
            if (auto* gm = game::GamePlayManager::Instance()) gm->Resume();
            return;
        case SessionEvent::screen_size: render_system().set_screen_size(e.a, e.b); return;
        case SessionEvent::pixel_density:
            render_system().set_pixel_density(static_cast<float>(e.a) / 1000.f);
            return;
        case SessionEvent::audio_clock: {
            AudioSystem& audio = AudioSystem::ensure(engine);
            // The recorded time is the audio system's, which may differ from the device's by an
            // offset. With a recorded 12.0, a system clock of 10.5 and a device clock of 10.0, the
            // device has to land at 11.5.
            if (auto* device = dynamic_cast<ReplayAudioDevice*>(&audio.device()))
                device->land_at(clock_of(e.a, e.b) - (audio.clock() - device->clock()));
            return;
        }
    }
    // Each known code returns above, so only an unknown one gets here.
    vt::logf("replay: an event of unknown code {} is skipped", e.code);
}

// Appends the value's bytes as they lie in memory. Use it for types without padding, whose bytes
// could differ between equal values.
template <class T>
void put_bits(std::vector<std::uint8_t>& out, const T& value) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

}  // namespace

// A checksum over the exact time, the time scale and each object's name, active flag, local
// position and rotation, in the order of scenes and objects. Values go in bit for bit, so the
// smallest difference or a changed order gives another number. Scale and component state are not
// covered.
std::uint32_t world_fingerprint(Engine& engine) {
    // Canvases follow their camera when laid out, which a drawn frame does at its end and a
    // headless one at the next frame's start: laid out now, both read the same.
    event_system().refresh_layout();
    std::vector<std::uint8_t> bytes;
    bytes.reserve(64 * 1024);
    put_bits(bytes, engine.time().time_exact());
    put_bits(bytes, engine.time().time_scale());
    std::vector<Scene*> scenes;
    engine.loaded_scenes(scenes);
    for (Scene* scene : scenes)
        for (const auto& o : scene->objects()) {
            bytes.insert(bytes.end(), o->name().begin(), o->name().end());
            put_bits(bytes, o->active_self());
            const Transform& t = o->transform();
            // Numbers are added one by one, so only the components count and not how the vector
            // type is laid out.
            for (int i = 0; i < 3; ++i) put_bits(bytes, t.local_position()[i]);
            for (int i = 0; i < 4; ++i) put_bits(bytes, t.local_rotation()[i]);
        }
    return crc32(bytes.data(), bytes.size());
}

// --- recording ---------------------------------------------------------------------------------

SessionRecorder::SessionRecorder(Engine& engine, std::filesystem::path path, RecordingHeader header, double dt)
    : engine_(engine), path_(std::move(path)), header_(std::move(header)), recorder_(engine, dt) {}

// True, with the reason in error, when the path is one of the data folder's own files. Callers
// have to ask before opening the path for writing, which would already empty the file.
bool names_data_folder_file(const char* option, const std::filesystem::path& path,
                            const std::filesystem::path& data_dir, std::string& error) {
    namespace fs = std::filesystem;
    // The error codes keep the filesystem calls from throwing, for instance when the file does not
    // exist yet.
    std::error_code ec;
    const fs::path target = fs::weakly_canonical(fs::absolute(path, ec), ec);
    const std::string db = Store::kFileName;
    // SQLite keeps its write-ahead log and shared-memory index beside the database under these two
    // endings.
    for (const std::string& own : {db, db + "-wal", db + "-shm", std::string("vantage.log")}) {
        const fs::path file = data_dir / own;
        std::error_code same_ec;
        // Comparing resolved paths also works for files not there yet; equivalent() finds one file
        // under two names, such as a hard link.
        const bool same = fs::weakly_canonical(fs::absolute(file, same_ec), same_ec) == target ||
                          fs::equivalent(path, file, same_ec);
        if (same) {
            error = fmt::format("{} {} is the data folder's {}; the recording would overwrite it", option,
                                path.string(), own);
            return true;
        }
    }
    return false;
}

// Creates the file empty, so that a path that cannot be written shows before the session is played
// and not at its end. Opening it cuts an existing file to nothing, hence the check of the data
// folder first.
bool SessionRecorder::make_file(const std::filesystem::path& path, const std::filesystem::path& data_dir,
                                std::string& error) {
    if (names_data_folder_file("--record", path, data_dir, error)) return false;
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    if (!f) {
        error = fmt::format("--record {} cannot be written", path.string());
        return false;
    }
    std::fclose(f);
    return true;
}

// Collects the start conditions into the header, then hooks the recorder in. It has to run before
// the session changes the store or the first frame is stepped, since the stored progress is read
// here and a replay starts from it.
std::unique_ptr<SessionRecorder> SessionRecorder::start(Engine& engine, const GameOptions& options, int start_scene) {
    RecordingHeader h;
    h.game_version = VT_VERSION;
    h.commit = VT_COMMIT;
    h.seed = options.seed;
    h.dt = options.dt.value_or(1.0 / 60.0);
    h.start_scene = start_scene;
    h.scene_file = options.scene_file.string();
    const DeviceSettings& device = device_settings();
    h.context.emplace_back("memory_mb", std::to_string(device.memory_mb));
    h.context.emplace_back("offline", device.reachability == NetworkReachability::not_reachable ? "1" : "0");
    // The screen is taken again at the first frame: a window sets its size before the first
    // scene loads, after this.
    const Screen& screen = render_system().screen();
    h.context.emplace_back("screen", fmt::format("{}x{}", screen.width, screen.height));
    h.context.emplace_back("density", density_text(density_milli(screen.pixel_density)));
    // The day is read once, written down and then held, so the session and its replay work with
    // the same number.
    const std::int32_t day = game::DailyReward::today();
    h.context.emplace_back("day", std::to_string(day));
    for (const Store::Entry& e : store().entries())
        h.context.emplace_back(std::string(kStorePrefix) + e.key, stored_text(e.value));
    h.context.emplace_back("audio_rate", "0");  // taken at the first frame, as the screen
    hold_day(day);
    // The audio system goes before the input system in every frame: the clock is read after it
    // has moved.
    AudioSystem& audio = AudioSystem::ensure(engine);

    // Copied out first, because the header is moved away in the same call that needs the frame
    // time.
    const double dt = h.dt;
    std::unique_ptr<SessionRecorder> r(new SessionRecorder(engine, options.record, std::move(h), dt));
    r->screen_w_ = screen.width;
    r->screen_h_ = screen.height;
    r->density_milli_ = density_milli(screen.pixel_density);
    // The starting point for the clock comparison in before_frame(): the frame time and the sound
    // clock as they stand now.
    r->audio_time_ = engine.time().unscaled_time_exact();
    r->audio_clock_ = audio.clock();
    // The two callbacks below hold this plain pointer. The destructor takes the pointer listener
    // away again, since the event system can outlive the recorder.
    SessionRecorder* self = r.get();
    event_system().set_pointer_listener([self](EventSystem::PointerAction action, int pointer, Vec2 at) {
        using A = EventSystem::PointerAction;
        using K = FrameEvent::Kind;
        // Whatever is neither down nor up is recorded as a cancel.
        self->recorder_.add_pointer(action == A::down ? K::pointer_down : action == A::up ? K::pointer_up : K::pointer_cancel,
                                    pointer, at);
    });
    // A window may change size between frames.
    self->recorder_.before_frame = [self] { self->before_frame(); };
    return r;
}

// Saves if nobody called finish() before, then releases the pointer listener and the held day,
// which are shared by the whole process.
SessionRecorder::~SessionRecorder() {
    finish();
    event_system().set_pointer_listener({});
    game::DailyReward::set_clock({});
}

void SessionRecorder::before_frame() {
    // A stop signal ends the session after this frame, wherever its loop is (a window's too).
    if (stop_signal()) engine_.request_quit();
    const Screen& s = render_system().screen();
    AudioSystem& audio = AudioSystem::ensure(engine_);
    // Before the first frame there is nothing to compare with, so the real values go into the
    // header and become the start state. Later changes are recorded as events.
    if (recorder_.frames() == 0) {
        // A window has set its screen and sound device by now.
        for (auto& [name, value] : header_.context) {
            if (name == "screen") value = fmt::format("{}x{}", s.width, s.height);
            if (name == "density") value = density_text(density_milli(s.pixel_density));
            if (name == "audio_rate") value = std::to_string(audio.device().sample_rate());
        }
        screen_w_ = s.width;
        screen_h_ = s.height;
        density_milli_ = density_milli(s.pixel_density);
    } else {
        // Only a change against the last known size is noted, so a steady window adds no events.
        if (s.width != screen_w_ || s.height != screen_h_) {
            screen_w_ = s.width;
            screen_h_ = s.height;
            note(SessionEvent::screen_size, s.width, s.height);
        }
        // Compared in thousandths, the form that is recorded, so rounding does not produce events
        // without a change.
        if (const int milli = density_milli(s.pixel_density); milli != density_milli_) {
            density_milli_ = milli;
            note(SessionEvent::pixel_density, milli);
        }
    }
    // Where a silent device's clock would be now (the same sums as the audio system's), and where
    // the session's is.
    const double now = engine_.time().unscaled_time_exact();
    const double real = now - audio_time_;
    audio_time_ = now;
    // Follows the rule ReplayAudioDevice uses to advance, so audio_clock_ is where the replay's
    // clock will be if nothing is noted.
    if (std::isfinite(real) && real > 0) audio_clock_ += real;
    const double clock = audio.clock();
    // Compared bit by bit, as a replay has to match exactly. A silent device that agrees adds no
    // event; a sound card that drifts gets one in each frame where it differs.
    if (std::bit_cast<std::uint64_t>(clock) == std::bit_cast<std::uint64_t>(audio_clock_)) return;
    // The sum goes on from the session's clock, as the replay will after its landing.
    audio_clock_ = clock;
    const auto bits = std::bit_cast<std::uint64_t>(clock);
    // The low half goes first and the high half second, the order clock_of() expects.
    note(SessionEvent::audio_clock, static_cast<int>(static_cast<std::uint32_t>(bits)),
         static_cast<int>(static_cast<std::uint32_t>(bits >> 32)));
}

void SessionRecorder::note(SessionEvent event, int a, int b) { recorder_.add_host(static_cast<int>(event), a, b); }

// Saves the recording and prints the fingerprint of the world as it is at this moment, so call it
// while the session's scenes are still loaded.
bool SessionRecorder::finish() {
    if (finished_) return true;
    // Set before saving, so the destructor does not try a failed save a second time.
    finished_ = true;
    std::string error;
    if (!recorder_.save(path_, header_, error)) {
        std::fprintf(stderr, "vantage: the recording %s %s\n", path_.string().c_str(), error.c_str());
        return false;
    }
    std::fprintf(stderr, "vantage: %lld frames recorded to %s; world %08x at the end\n", recorder_.frames(),
                 path_.string().c_str(), world_fingerprint(engine_));
    return true;
}

// --- playing -----------------------------------------------------------------------------------

std::unique_ptr<InputReplay> open_replay(const std::filesystem::path& path, GameOptions& options, std::string& error) {
    RecordingReader reader;
    std::string why;
    if (!reader.open(path, why)) {
        error = fmt::format("--replay {} {}; nothing played", path.string(), why);
        return nullptr;
    }
    const RecordingHeader& h = reader.header();
    // Only the very same version is accepted: the input leads to the same session only if the game
    // reacts to it in the same way.
    if (h.game_version != VT_VERSION) {
        error = fmt::format("--replay {} was recorded by vantage {}; this is vantage {}, which does not play it",
                            path.string(), h.game_version, VT_VERSION);
        return nullptr;
    }
    // Sets the message and gives back a null pointer, so each check below can report and leave in
    // one statement.
    auto damaged = [&](const char* what) {
        error = fmt::format("--replay {} is damaged: its {} does not read; nothing played", path.string(), what);
        return nullptr;
    };
    // Values are read into a copy and into locals; the real settings and options stay untouched
    // until the last check has passed.
    DeviceSettings device = device_settings();
    int width = 0, height = 0;
    std::int32_t day = 0;
    std::vector<Store::Entry> entries;
    const std::string* memory = h.find("memory_mb");
    const std::string* offline = h.find("offline");
    const std::string* screen = h.find("screen");
    const std::string* day_text = h.find("day");
    const std::string* rate_text = h.find("audio_rate");
    int rate = 0;
    // The order matters: the pointer is tested before it is read, and the range only after the
    // number was parsed.
    if (!memory || !parse_number(*memory, device.memory_mb) || device.memory_mb < 1 ||
        device.memory_mb > DeviceSettings::kMaxMemoryMb)
        return damaged("memory size");
    if (!offline || (*offline != "0" && *offline != "1")) return damaged("network setting");
    if (!screen || std::sscanf(screen->c_str(), "%dx%d", &width, &height) != 2 || !screen_side(width) ||
        !screen_side(height))
        return damaged("screen size");
    // A missing density passes, as it reads as 1000; only one out of range or unreadable gives 0.
    if (recorded_density(h) == 0) return damaged("pixel density");
    if (!day_text || !parse_number(*day_text, day) || day < 0) return damaged("calendar day");
    // 0: no frame was played, so no device was asked.
    if (!rate_text || !parse_number(*rate_text, rate) || (rate != 0 && (rate < kMinAudioRate || rate > kMaxAudioRate)))
        return damaged("sound rate");
    if (!recorded_store(h, entries)) return damaged("stored progress");
    if (h.start_scene < 0) return damaged("start scene");
    // Goes through the whole recording once before anything is played, so a bad event near the end
    // does not stop a replay halfway.
    if (const std::string bad = check_events(reader); !bad.empty()) {
        error = fmt::format("--replay {} is damaged: {}; nothing played", path.string(), bad);
        return nullptr;
    }

    // Nothing below fails, so the process settings and the options change together or not at all.
    if (*offline == "1") device.reachability = NetworkReachability::not_reachable;
    device_settings() = device;
    hold_day(day);
    options.seed = h.seed;
    options.dt = h.dt;
    // With a scene file the index is not used, so it is set to 0.
    options.scene = h.scene_file.empty() ? h.start_scene : 0;
    options.scene_file = h.scene_file;
    options.headless = true;
    return std::make_unique<InputReplay>(std::move(reader));
}

// Checks the start scene and each recorded scene load against the number of scenes, which
// open_replay() does not know. With 5 scenes the numbers 0 to 4 fit; negative ones were refused
// before.
bool replay_scenes_fit(InputReplay& replay, int scenes, std::string& error) {
    const RecordingHeader& h = replay.header();
    if (h.scene_file.empty() && h.start_scene >= scenes) {
        error = fmt::format("starts in the scene {}, which this game's build list (0..{}) does not hold", h.start_scene,
                            scenes - 1);
        return false;
    }
    bool fit = true;
    // This advances the replay to its end or to the first scene that does not fit, which is why it
    // has to be rewound before play.
    while (fit && replay.next_frame())
        for (const FrameEvent& e : replay.frame().events)
            if (e.kind == FrameEvent::Kind::host && e.code == static_cast<int>(SessionEvent::load_scene) &&
                e.a >= scenes) {
                error = fmt::format("loads the scene {} in frame {}, which this game's build list (0..{}) does not hold",
                                    e.a, replay.frames_played(), scenes - 1);
                fit = false;
                break;
            }
    replay.rewind();
    return fit;
}

// Brings the store to where the recording started. A store that already matches is left alone, an
// empty one is filled, and one with other progress is refused and not overwritten.
bool prepare_replay_store(const InputReplay& replay, std::string& error) {
    std::vector<Store::Entry> wanted;
    (void)recorded_store(replay.header(), wanted);  // read once already by open_replay
    Store& s = store();
    const std::vector<Store::Entry> now = s.entries();
    auto same = [](const Store::Entry& a, const Store::Entry& b) { return a.key == b.key && a.value == b.value; };
    // Compared pair by pair in the order entries() gives, and the lengths have to match too; a
    // match needs no writing.
    if (std::equal(now.begin(), now.end(), wanted.begin(), wanted.end(), same)) return true;
    if (!now.empty()) {
        error = fmt::format("the data folder's store holds other progress than the recording started with ({} keys, "
                            "not {}); replay into an empty --data-dir",
                            now.size(), wanted.size());
        return false;
    }
    // The values are written as one batch, and commit() decides whether they count as stored; the
    // results of the single calls are not used.
    Store::Batch batch(s);
    for (const Store::Entry& e : wanted) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // Picks the setter by the stored type, so an integer is not written back as a
                // float or a text.
                if constexpr (std::is_same_v<T, std::int32_t>) (void)s.set_int(e.key, v);
                else if constexpr (std::is_same_v<T, float>) (void)s.set_float(e.key, v);
                else (void)s.set_string(e.key, v);
            },
            e.value);
    }
    if (!batch.commit()) {
        error = "the recording's start progress could not be stored";
        return false;
    }
    return true;
}

// Order matters here: sound device and screen are set before the first scene loads, since its
// creation may depend on them, and the replay becomes the input source before the first step.
// Leaving out frames plays the whole recording.
int play_replay(Engine& engine, std::unique_ptr<InputReplay> owned, int first_scene, std::optional<long long> frames,
                const std::filesystem::path& path) {
    InputReplay& replay = *owned;
    int rate = 0;
    if (const std::string* text = replay.header().find("audio_rate")) (void)parse_number(*text, rate);
    // The device is exchanged even when the rate is 0, because apply_event() can only move the
    // clock of a ReplayAudioDevice.
    AudioSystem::ensure(engine).set_device(std::make_unique<ReplayAudioDevice>(rate));
    // The screen's size lays the user interface out from the first scene's creation on.
    int width = 0, height = 0;
    if (const std::string* screen = replay.header().find("screen"))
        (void)std::sscanf(screen->c_str(), "%dx%d", &width, &height);  // checked by open_replay
    render_system().set_screen_size(width, height);
    render_system().set_pixel_density(static_cast<float>(recorded_density(replay.header())) / 1000.f);
    engine.load_scene_now(first_scene);
    // Events marked in_poll are handed over while the input is polled inside a step, the rest
    // before the step. Each is applied at the point in the frame where the session had it.
    replay.on_poll_event = [&engine](const FrameEvent& e) { apply_event(engine, e); };
    // Ownership moves to the input system, but the object stays the same, so the reference replay
    // is still good as long as this source is set.
    InputSystem::ensure(engine).set_source(std::move(owned));
    long long played = 0;
    double seconds = 0;
    // The limit is tested first, so the replay is not advanced to a frame that will not be played.
    while ((!frames || played < *frames) && replay.next_frame()) {
        for (const FrameEvent& e : replay.frame().events)
            if (!e.in_poll) apply_event(engine, e);
        // Each step uses the recorded time of its own frame, not the header's, so long frames and
        // time jumps come out as they were.
        engine.step(replay.frame().dt);
        seconds += replay.frame().dt;
        ++played;
        // A quit asked for inside the session did not end it where the recording goes on (the
        // monkey plays past a quit button): the recording's end is the session's end.
    }
    // How the mission stands where the recording ends, so that a replayed failure shows as one.
    const char* mission = "no mission ended";
    if (game::GamePlayManager* gm = game::GamePlayManager::Instance(); gm && gm->GameDone)
        mission = gm->IsCompleted ? "the mission was completed" : "the mission failed";
    // The fingerprint matches the one printed when recording ended if the replay was complete and
    // ran the same way; stopped early by the frame limit, it shows an earlier state.
    std::printf("replay: %lld of %lld frames of %s played, %.2f s; %s; world %08x at the end\n", played,
                replay.frame_count(), path.string().c_str(), seconds, mission, world_fingerprint(engine));
    // A failed mission still gives 0, as the replay itself went through; the printed line tells
    // how the mission ended.
    return 0;
}

}  // namespace vt::app
