/*
 * Turns the game's arguments into options, then carries one session from its first checks to an
 * exit code. run_game goes straight to run_game_from, or first opens a recording that supplies the
 * starting options. There the scene list is settled and bad scenes or output files are refused;
 * only then are the data folder, log, random seed and store set up, in that order. One way of
 * playing follows: replay, random input, bot, window or a plain headless loop. Log, seed and store
 * are program-wide, so they must be in place before the first scene loads.
 */
#include "app/game_runner.h"

#include "app/autoplay.h"
#include "app/map_view.h"
#include "app/scripted_presses.h"
#include "app/monkey.h"
#include "app/session_recording.h"
#include "app/stop_signals.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <system_error>
#include <thread>

#include "engine/audio/audio_system.h"
#include "engine/audio/wav_recorder.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input_system.h"
#include "engine/reflect/build_list.h"
#include "engine/reflect/scene_loader.h"
#include "engine/storage/store.h"
#include "game/progress/progress_ranges.h"
#include "game/progress/scene_list.h"
#if VT_HAVE_WINDOW
#include "engine/window/front_end.h"
#endif

namespace vt::app {
namespace {

// The whole text must be the number: from_chars stops at the first character it cannot use, and
// the pointer check then refuses "12x" or, for an integer, "1.5". Empty text, a leading space or
// plus sign, and a value out of the type's range fail too. For a floating type "inf" and "nan" do
// parse, which is why callers also test isfinite.
template <class T>
bool parse_number(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

// Arguments are taken left to right, so a repeated option overwrites its earlier value. On false,
// `out` may already hold the options before the bad one and must not be used.
bool parse_game_options(const std::vector<std::string>& args, GameOptions& out, std::string& error) {
    // A replay takes its start from the recording: these would say otherwise.
    const char* replay_conflict = nullptr;
    // The conflict reported is the first in this list's order, not in the command line's: `--seed
    // 3 --record a --replay b` names --record. It is only remembered here, since whether there is
    // a --replay is known after the loop.
    for (const char* other : {"--record", "--autoplay", "--monkey", "--seed", "--dt", "--scene", "--scene-file"})
        for (const std::string& a : args)
            if (a == other && !replay_conflict) replay_conflict = other;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the option and moves `i` onto it, so the outer loop does not
        // read it as an option: with `--frames 10 --headless`, `i` goes from 0 to 1 here and the
        // loop goes on at 2. The next argument is taken whatever it looks like; null means there
        // was none, and `error` is then set.
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--help") {
            out.help = true;
        } else if (a == "--headless") {
            out.headless = true;
        } else if (a == "--frames") {
            const std::string* v = value("a number of frames");
            long long n = 0;
            if (!v) return false;
            // Zero is accepted: the headless loop then loads the first scene and runs no step.
            if (!parse_number(*v, n) || n < 0) {
                error = "--frames needs a whole number of frames, not '" + *v + "'";
                return false;
            }
            out.frames = n;
        } else if (a == "--dt") {
            const std::string* v = value("a frame time in seconds");
            double dt = 0;
            if (!v) return false;
            // isfinite is needed for NaN, which would pass both range comparisons because each of
            // them is false for it.
            if (!parse_number(*v, dt) || !std::isfinite(dt) || dt <= 0 || dt > 1) {
                error = "--dt needs a frame time above 0 and at most 1 second, not '" + *v + "'";
                return false;
            }
            out.dt = dt;
        } else if (a == "--scene") {
            const std::string* v = value("a build index");
            int s = 0;
            if (!v) return false;
            // Only the lower bound can be tested here; the upper one waits in run_game_from until
            // the build list has been read.
            if (!parse_number(*v, s) || s < 0) {
                error = "--scene needs a build index, not '" + *v + "'";
                return false;
            }
            out.scene = s;
        } else if (a == "--scene-file") {
            const std::string* v = value("a scene file");
            if (!v) return false;
            out.scene_file = *v;
        } else if (a == "--monkey") {
            const std::string* v = value("a number of seconds");
            double s = 0;
            if (!v) return false;
            if (!parse_number(*v, s) || !std::isfinite(s) || s <= 0) {
                error = "--monkey needs a number of seconds above 0, not '" + *v + "'";
                return false;
            }
            out.monkey = s;
            out.headless = true;
        } else if (a == "--autoplay") {
            out.autoplay = true;
        } else if (a == "--mission") {
            const std::string* v = value("a mission (campaign:N, challenge:N, still:N or zombie:N)");
            if (!v) return false;
            // Parsed only to refuse a bad name early; the text is what is kept, and run_game_from
            // parses it again for the bot.
            MissionId m;
            if (!parse_mission(*v, m, error)) return false;
            out.mission = *v;
        } else if (a == "--record" || a == "--replay") {
            const std::string* v = value("a file");
            if (!v) return false;
            (a == "--record" ? out.record : out.replay) = *v;
        } else if (a == "--record-audio") {
            const std::string* v = value("a WAV file");
            if (!v) return false;
            out.record_audio = *v;
        } else if (a == "--press") {
            const std::string* v = value("buttons' paths separated by ';'");
            if (!v) return false;
            out.press = *v;
        } else if (a == "--view") {
            const std::string* v = value("an eye and a target point (EX,EY,EZ,TX,TY,TZ)");
            if (!v) return false;
            std::array<float, 6> p{};
            int used = 0;
            // %n stores how many characters were read and does not count towards the six.
            // Comparing it with the length refuses trailing text: "1,2,3,4,5,6x" gives six numbers
            // but 11 characters read out of 12.
            if (std::sscanf(v->c_str(), "%f,%f,%f,%f,%f,%f%n", &p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &used) != 6 ||
                used != static_cast<int>(v->size()) || !std::all_of(p.begin(), p.end(), [](float f) { return std::isfinite(f); })) {
                error = "--view needs an eye and a target point as EX,EY,EZ,TX,TY,TZ, not '" + *v + "'";
                return false;
            }
            out.view = p;
        } else if (a == "--seed") {
            const std::string* v = value("a number");
            std::uint32_t s = 0;
            if (!v) return false;
            // The unsigned type does the range check: "-1" and "4294967296" both fail to parse.
            if (!parse_number(*v, s)) {
                error = "--seed needs a whole number from 0 to 4294967295, not '" + *v + "'";
                return false;
            }
            out.seed = s;
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    // Rules between options are checked after the loop, so that the order in which they were given
    // does not matter.
    if (!out.mission.empty() && !out.autoplay) {
        error = "--mission names the bot's mission: use it with --autoplay";
        return false;
    }
    if (!out.replay.empty() && replay_conflict) {
        error = std::string("--replay plays a recording as it was made and cannot go with ") + replay_conflict;
        return false;
    }
    return true;
}

}  // namespace vt::app

namespace vt::app {
namespace {

// Returns the process exit code, 2 when the start is refused. A non-null `replay` has been opened
// by run_game, and `options` then already describe the recorded start; ownership passes on to
// play_replay.
int run_game_from(const GameOptions& options, const CommonOptions& common, std::unique_ptr<InputReplay> replay) {
    // The build list is read before anything is written, so that a refused --scene leaves no data
    // folder, store or log behind. Its lines reach the log file once that exists.
    std::vector<SceneDefinition> list;
    std::vector<std::string> early_lines;
    {
        LogCapture early;
        set_log_to_stderr(false);
        if (auto dir = find_content_dir(); dir.empty())
            log("no content folder found (set VT_CONTENT_DIR); running the empty placeholder scenes");
        else
            list = scene_build_list(dir);
        set_log_to_stderr(true);
        // Copied out before the block ends, because the capture lives only inside it.
        early_lines = early.lines();
    }
    // Covers both a missing content folder and a list that came back empty.
    if (list.empty()) list = game::scenes::empty_build_list();
    // A scene file of its own runs as one more entry after the build list, checked before anything
    // is written.
    std::optional<int> start_at;
    if (!options.scene_file.empty()) {
        auto library = std::make_shared<ContentLibrary>(find_content_dir());
        Problems problems;
        if (!library->stage_scene_file(options.scene_file, problems)) {
            if (replay) {
                // The user named the recording, not the scene file: one line about the recording.
                std::fprintf(stderr, "vantage: --replay %s starts in the scene file %s, which is refused: %s; nothing played\n",
                             options.replay.string().c_str(), options.scene_file.string().c_str(),
                             problems.empty() ? "no reason given" : problems.front().text().c_str());
                return 2;
            }
            for (const auto& p : problems) std::fprintf(stderr, "%s\n", p.text().c_str());
            std::fprintf(stderr, "vantage: --scene-file %s was refused\n", options.scene_file.string().c_str());
            return 2;
        }
        // The size before the push is the index of the new entry: after a list of 5 scenes (0 to
        // 4) the file becomes scene 5.
        start_at = static_cast<int>(list.size());
        list.push_back(library->definition(options.scene_file.stem().string(), options.scene_file));
    }
#if defined(__EMSCRIPTEN__)
    // In a page the frames run after this function has handed the browser its turn (see
    // FrontEnd::run): what they use must outlive the function's frame.
    Engine& engine = *new Engine;
#else
    Engine engine;
#endif
    engine.set_build_list(std::move(list));
    // `list` has been moved from, so the count is read from the engine; it includes the scene
    // file's entry.
    const int scenes = static_cast<int>(engine.build_list().size());
    // A scene file wins over --scene, though --scene must still be in range below.
    const int first_scene = start_at.value_or(options.scene);
    if (replay) {
        std::string why;
        if (!replay_scenes_fit(*replay, scenes, why)) {
            std::fprintf(stderr, "vantage: --replay %s %s; nothing played\n", options.replay.string().c_str(), why.c_str());
            return 2;
        }
    }
    if (options.scene >= scenes) {
        // No log file exists yet and these lines were kept off standard error, so they are printed
        // here: they may tell why the list is shorter than expected.
        for (const std::string& line : early_lines) std::fprintf(stderr, "%s\n", line.c_str());
        std::fprintf(stderr, "vantage: --scene %d is not in the build list (0..%d)\n", options.scene, scenes - 1);
        return 2;
    }

    // The recordings' files are made before the data folder, so that a refused one leaves nothing.
    std::unique_ptr<WavRecorder> sound_recording;
    if (!options.record_audio.empty()) {
        std::string why;
        // True means refused, with the reason in `why`; the test comes before the open so that the
        // named file is not touched.
        if (names_data_folder_file("--record-audio", options.record_audio, common.data_dir, why)) {
            std::fprintf(stderr, "vantage: %s\n", why.c_str());
            return 2;
        }
        sound_recording = WavRecorder::open(options.record_audio);
        if (!sound_recording) {
            std::fprintf(stderr, "vantage: --record-audio %s cannot be written\n", options.record_audio.string().c_str());
            return 2;
        }
    }
    if (!options.record.empty()) {
        std::string why;
        if (!SessionRecorder::make_file(options.record, common.data_dir, why)) {
            std::fprintf(stderr, "vantage: %s\n", why.c_str());
            if (sound_recording) {
                // The recorder is destroyed before its file is removed, so that nothing still
                // holds the file. The removal's own error is ignored, as the refusal is already
                // reported.
                sound_recording.reset();
                std::error_code unused;
                std::filesystem::remove(options.record_audio, unused);
            }
            return 2;
        }
    }
    // Every block the device is given goes to the sound recording too, until the session ends.
    struct TapRemoval {
        Engine& engine;
        // The tap holds a bare pointer to the WAV recorder. This object is declared after the
        // recorder and so destroyed before it, on every return below, which keeps the tap from
        // writing to a dead recorder.
        ~TapRemoval() {
            if (AudioSystem* audio = engine.system<AudioSystem>()) audio->set_output_tap({});
        }
    } tap_removal{engine};
    if (WavRecorder* wav = sound_recording.get())
        AudioSystem::ensure(engine).set_output_tap(
            [wav](const float* stereo, int frames, int rate) { wav->write(stereo, frames, rate); });

    std::error_code ec;
    // A failure here is not fatal: the session goes on without a log file. The folder comes first
    // because the log is created in it.
    std::filesystem::create_directories(common.data_dir, ec);
    if (ec)
        logf("the data folder {} cannot be written; the log goes to standard error only", common.data_dir.string());
    else if (!set_log_file(common.data_dir / "vantage.log"))
        logf("the log {} cannot be written or is not a regular file; the log goes to standard error only",
             (common.data_dir / "vantage.log").string());
    // Logged again only now, after the log file has been set, so that they reach it.
    for (const std::string& line : early_lines) log(line);

    vt::random::seed(options.seed);
    // The store must be set before store() is used on the next line and before a replay prepares
    // it.
    set_store(Store::open(common.data_dir));
    game::guard_progress_reads(store());
    if (replay) {
        std::string why;
        if (!prepare_replay_store(*replay, why)) {
            std::fprintf(stderr, "vantage: --replay %s: %s; nothing played\n", options.replay.string().c_str(), why.c_str());
            set_log_file({});
            return 2;
        }
        const int status = play_replay(engine, std::move(replay), first_scene, options.frames, options.replay);
        set_log_file({});
        return status;
    }
    // The recording is written when the session ends, whichever way it ends.
    std::unique_ptr<SessionRecorder> recorder;
    if (!options.record.empty()) {
        // Starts before the first scene is loaded. Being declared after the engine, the recorder
        // is destroyed before it in a normal build. Stop signals are caught here so that the loop
        // can end and this function return, which is what gets the recording written.
        recorder = SessionRecorder::start(engine, options, first_scene);
        catch_stop_signals();
    }
    if (options.monkey) {
        // Its lines go to the log file; standard error keeps the soak's own report.
        set_log_to_stderr(false);
        engine.load_scene_now(first_scene);
        MonkeyOptions monkey;
        monkey.seconds = *options.monkey;
        monkey.seed = options.seed;
        monkey.dt = options.dt.value_or(1.0 / 60.0);
        if (recorder)
            monkey.note = [&recorder](SessionEvent e, int value) { recorder->note(e, value); };
        const int status = run_monkey(engine, monkey);
        set_log_to_stderr(true);
        set_log_file({});
        return status;
    }
    AutoplayOptions bot_options;
    bot_options.seed = options.seed;
    if (!options.mission.empty()) {
        MissionId m;
        std::string unused;
        // A name that does not parse leaves the mission unset, which means the next one.
        if (parse_mission(options.mission, m, unused)) bot_options.mission = m;
    }
#if VT_HAVE_WINDOW
    std::unique_ptr<window::FrontEnd> front;
    // `front` stays null for a headless run, and the tests below also send a null result from open
    // on to the headless code.
    if (!options.headless) front = window::FrontEnd::open(options.window, find_content_dir());
    if (front && options.autoplay) {
        // The demo: the bot plays in the window, in real time unless a frame time is given.
        front->attach(engine);
        engine.load_scene_now(first_scene);
        Autoplay bot(engine, bot_options);
        bot.install();
        front->run(engine, options.frames, options.dt);
        // The bot is local to this block while the engine lives on, so the input system must not
        // keep a source that is about to go.
        InputSystem::ensure(engine).set_source(nullptr);
        if (!options.window.screenshot.empty()) (void)front->write_screenshot(options.window.screenshot);
        front.reset();
        set_log_file({});
        // A bot that did not finish, for example because the frames ran out, gives 1 and no
        // report; otherwise the bot decides the code.
        if (!bot.done()) return 1;
        std::printf("%s\n", bot.report().c_str());
        return bot.exit_code();
    }
    if (front) {
        front->attach(engine);
        engine.load_scene_now(first_scene);
        if (options.view) {
            const std::array<float, 6>& v = *options.view;
            GameObject& o = engine.create_object("Map View");
            // The object is made after the first scene has loaded and is kept through later scene
            // loads, so the view lasts as long as the run.
            engine.dont_destroy_on_load(o);
            auto* view = o.add_component<MapView>();
            view->eye = Vec3(v[0], v[1], v[2]);
            view->target = Vec3(v[3], v[4], v[5]);
        }
        if (!options.press.empty()) {
            GameObject& o = engine.create_object("Scripted Presses");
            engine.dont_destroy_on_load(o);
            o.add_component<ScriptedPresses>()->steps = ScriptedPresses::parse(options.press);
        }
        // A frame count or a frame time makes a run that replays the same: fixed steps.
        std::optional<double> fixed = options.dt;
        // With `--frames 120` alone, the run is 120 steps of 1/60 second, 2 seconds of game time.
        // With neither option `fixed` stays empty.
        if (!fixed && options.frames) fixed = 1.0 / 60.0;
        front->run(engine, options.frames, fixed);
#if defined(__EMSCRIPTEN__)
        // The page's frames run after run() has returned: the front-end lives as long as the page.
        (void)front.release();
        return 0;
#endif
        int status = 0;
        // The picture has to be written while the front-end still exists, hence before the reset;
        // a failed write turns the exit code into 1.
        if (!options.window.screenshot.empty() && !front->write_screenshot(options.window.screenshot)) status = 1;
        front.reset();
        set_log_file({});
        return status;
    }
#else
    if (!options.headless) log("this build has no window front-end; running headless");
#endif
    if (options.autoplay) {
        // Its lines go to the log file; standard output keeps the bot's report.
        set_log_to_stderr(false);
        engine.load_scene_now(first_scene);
        const int status = run_autoplay(engine, bot_options, options.dt.value_or(1.0 / 60.0));
        set_log_to_stderr(true);
        set_log_file({});
        return status;
    }
    if (!options.window.screenshot.empty())
        logf("no window: the screenshot {} is not written", options.window.screenshot.string());
    const double dt = options.dt.value_or(1.0 / 60.0);
    const bool paced = !options.frames.has_value();
    engine.load_scene_now(first_scene);
    // Each deadline is counted from the one before, not from the end of the step, so delays do not
    // add up. With a dt of 0.1, a step taking 0.03 sleeps 0.07; one taking 0.13 does not sleep,
    // and the next deadline is still 0.2 from the start.
    auto next = std::chrono::steady_clock::now();
    for (long long frame = 0; !options.frames || frame < *options.frames; ++frame) {
        engine.step(dt);
        // Checked after the step, so a quit asked for during a frame ends the loop without another
        // step or sleep.
        if (engine.quit_requested() || stop_signal()) break;
        if (paced) {
            // Without a frame limit the headless game keeps real time.
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(dt));
            std::this_thread::sleep_until(next);
        }
    }
    // The frames have run, but the picture asked for could not be made without a window, so the
    // run counts as failed.
    if (!options.window.screenshot.empty()) {
        set_log_file({});
        return 1;
    }
    set_log_file({});
    return 0;
}

}  // namespace

int run_game(const GameOptions& options, const CommonOptions& common) {
    if (options.replay.empty()) {
        const int status = run_game_from(options, common, nullptr);
        // A recorded session stopped by a signal has written its recording by now.
        if (const int signal = stop_signal()) {
            std::fprintf(stderr, "vantage: stopped by %s\n", stop_signal_name(signal));
            // The shell's convention for a process ended by a signal: SIGINT, number 2, gives 130.
            return 128 + signal;
        }
        return status;
    }
    // The recording is checked whole, and says how the game starts, before anything is written.
    GameOptions played = options;
    std::string error;
    // Works on the copy `played`, since the recording decides the start and the caller's options
    // are const.
    std::unique_ptr<InputReplay> replay = open_replay(options.replay, played, error);
    if (!replay) {
        std::fprintf(stderr, "vantage: %s\n", error.c_str());
        return 2;
    }
    return run_game_from(played, common, std::move(replay));
}

}  // namespace vt::app
