/*
 * Drives the engine frame by frame with random input until the asked game time has passed, a stop
 * signal comes or a fault is found. Each frame first releases the last tap and moves a running
 * drag, then one random roll picks at most one new action, and only then the engine steps. One
 * generator, started from the seed, makes these choices, so the order and number of its draws
 * decide the run. The store is compared with the game's accepted ranges after scene changes and at
 * the end.
 */
#include "app/monkey.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/stop_signals.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/render/render_system.h"
#include "engine/storage/store.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "game/gameplay/game_play_manager.h"
#include "game/progress/progress_ranges.h"

namespace vt::app {
namespace {

// The keys a player or a tester may press. Escape is left out: held, it quits the game.
constexpr KeyCode kKeys[] = {KeyCode::space, KeyCode::w, KeyCode::a, KeyCode::s, KeyCode::d, KeyCode::r,
                             KeyCode::e,     KeyCode::q, KeyCode::f, KeyCode::c, KeyCode::alpha1, KeyCode::alpha2,
                             KeyCode::up,    KeyCode::down, KeyCode::left, KeyCode::right, KeyCode::left_shift,
                             KeyCode::enter, KeyCode::tab, KeyCode::mouse0, KeyCode::mouse1};

// The second number in statm is the resident size in pages: 25600 pages of 4096 bytes give 100 MB.
// If the file cannot be read the result is 0.
double resident_mb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

class Monkey {
public:
    // The generator starts from the seed mixed with a constant, so it does not start where one
    // given the bare seed would. The input object goes to the input system, which owns it from
    // then on; input_ is a plain pointer into it and is good only while that source stays set.
    Monkey(Engine& engine, const MonkeyOptions& options)
        : engine_(engine), options_(options), rng_(options.seed ^ 0x6D6F6E6Bu) {
        auto input = std::make_unique<ScriptedInput>();
        input_ = input.get();
        InputSystem::ensure(engine).set_source(std::move(input));
    }

    // Returns 0 for a clean end and 1 for a fault. A stop signal ends the loop like reaching the
    // time limit does: the last store check and the summary still follow.
    int run() {
        const double start_mb = resident_mb();
        // Values stored before the run that the game refuses are the store's, not the run's faults.
        for (const Store::Entry& e : store().entries())
            if (!game::check_progress_value(e.key, e.value).empty()) refused_at_start_.push_back(e);
        double elapsed = 0;
        int last_scene = engine_.active_scene_index();
        while (elapsed < options_.seconds && !stop_signal()) {
            double dt = options_.dt;
            // act() may lengthen dt for a time jump, so it comes before the step, and elapsed adds
            // the changed value.
            act(dt);
            try {
                engine_.step(dt);
            } catch (const std::exception& e) {
                return fault(elapsed, std::string("an exception left the frame: ") + e.what());
            }
            elapsed += dt;
            ++frames_;
            // Comparing the index also catches scene changes the game made itself, for instance
            // after a tap; loading the scene that is already active is not counted.
            if (engine_.active_scene_index() != last_scene) {
                last_scene = engine_.active_scene_index();
                ++scene_changes_;
                if (std::string why = check_store(); !why.empty()) return fault(elapsed, why);
            }
        }
        if (std::string why = check_store(); !why.empty()) return fault(elapsed, why);
        std::printf(
            "monkey: %.0f s of game time in %lld frames, %d scene changes, %d taps (%d on buttons), %d keys, %d drags, "
            "%d pauses, %d time jumps; 0 faults; resident size %.1f MB at the start, %.1f MB at the end (seed %u)\n",
            elapsed, frames_, scene_changes_, taps_, button_taps_, keys_, drags_, pauses_, jumps_, start_mb,
            resident_mb(), options_.seed);
        return 0;
    }

private:
    // This frame's random input (and, for a time jump, a longer frame).
    void act(double& dt) {
        // The old tap is released before a new one can begin, so a tap is held for exactly one
        // step. Done after the roll, it would lift the new tap before the engine saw it.
        end_last_tap();
        continue_drag();
        // Of the 1000 values, 120 give a tap anywhere, 100 a tap on a button, 80 a key, 30 a drag,
        // 10 a pause or resume, 6 a scene change and 4 a time jump. The other 650 bring no new
        // action.
        const int roll = rng_.range(0, 1000);
        if (roll < 120) {
            tap(random_point());
        } else if (roll < 220) {
            tap_button();
        } else if (roll < 300) {
            input_->tap_key(kKeys[rng_.range(0, static_cast<int>(std::size(kKeys)))]);
            ++keys_;
        } else if (roll < 330) {
            start_drag();
        } else if (roll < 340) {
            pause_or_resume();
        } else if (roll < 346) {
            change_scene();
        } else if (roll < 350) {
            dt = rng_.range(0.25f, 3.f);
            ++jumps_;
        }
    }

    // Scenes are visited in rounds, each a shuffled order of the whole build list, so that even a
    // short run goes through every scene.
    void change_scene() {
        const int scenes = static_cast<int>(engine_.build_list().size());
        if (scenes == 0) return;
        if (scene_order_.empty()) {
            for (int i = 0; i < scenes; ++i) scene_order_.push_back(i);
            // A Fisher-Yates shuffle: each place from the end down swaps with a random one at or
            // below it, itself included.
            for (int i = scenes - 1; i > 0; --i) std::swap(scene_order_[i], scene_order_[rng_.range(0, i + 1)]);
        }
        // Scenes are taken from the back until the list is empty; the next call then shuffles a
        // new round.
        const int scene = scene_order_.back();
        scene_order_.pop_back();
        if (options_.note) options_.note(SessionEvent::load_scene, scene);
        (void)engine_.load_scene(scene);
    }

    Vec2 random_point() {
        const Screen& s = render_system().screen();
        const float x = rng_.range(0.f, static_cast<float>(s.width - 1));
        const float y = rng_.range(0.f, static_cast<float>(s.height - 1));
        return {x, y};
    }

    // Touches and taps go both to the game's input and to the user interface, as the window's do.
    void tap(Vec2 at) {
        input_->touch_begin(kTapTouch, at);
        event_system().pointer_down(kTapTouch, at);
        // Kept for the release, which goes to the user interface at the same point as the press.
        tap_at_ = at;
        tap_open_ = true;
        ++taps_;
    }
    void end_last_tap() {
        if (!tap_open_) return;
        input_->touch_end(kTapTouch);
        event_system().pointer_up(kTapTouch, tap_at_);
        tap_open_ = false;
    }

    // Aims at what is drawn now: items that catch the pointer and belong to a button that can be
    // used. The target is midway between corners 0 and 2, so (100, 50) and (300, 110) give (200,
    // 80). A button with several such items is in the list once for each.
    void tap_button() {
        buttons_.clear();
        draw_list_.clear();
        event_system().collect_draw_list(draw_list_);
        for (const UiDrawItem& item : draw_list_) {
            if (!item.catches_pointer) continue;
            const Button* b = EventSystem::button_of(item.graphic);
            if (!b || !b->is_interactable()) continue;
            buttons_.push_back((item.corners[0] + item.corners[2]) * 0.5f);
        }
        // Without a usable button this becomes a random tap, counted in taps_ but not in
        // button_taps_.
        if (buttons_.empty()) return tap(random_point());
        tap(Vec2(buttons_[static_cast<std::size_t>(rng_.range(0, static_cast<int>(buttons_.size())))]));
        ++button_taps_;
    }

    // One drag runs at a time; a roll during a drag does nothing. The count is 5 to 59 frames, and
    // its last frame lifts the touch: 5 gives four moves and then the end.
    void start_drag() {
        if (drag_frames_ > 0) return;
        drag_at_ = random_point();
        drag_step_ = Vec2(rng_.range(-30.f, 30.f), rng_.range(-30.f, 30.f));
        drag_frames_ = rng_.range(5, 60);
        input_->touch_begin(kDragTouch, drag_at_);
        ++drags_;
    }
    void continue_drag() {
        if (drag_frames_ <= 0) return;
        if (--drag_frames_ == 0) {
            input_->touch_end(kDragTouch);
            return;
        }
        drag_at_ += drag_step_;
        input_->touch_move(kDragTouch, drag_at_);
        // The touch gets its new position, the pointer the step itself, as a relative movement.
        input_->move_pointer(drag_step_);
    }

    void pause_or_resume() {
        game::GamePlayManager* gm = game::GamePlayManager::Instance();
        if (!gm) return;
        // A stopped game is resumed without drawing a random number; a running one is paused or
        // told to resume with even odds, so Resume() is also tried when nothing is paused.
        if (engine_.time().time_scale() == 0.f || rng_.range(0, 2) == 0) {
            if (options_.note) options_.note(SessionEvent::resume, 0);
            gm->Resume();
        } else {
            if (options_.note) options_.note(SessionEvent::pause, 0);
            gm->Pause();
        }
        ++pauses_;
    }

    // Empty when the store reads and holds only values the game accepts; else what is wrong.
    std::string check_store() {
        // A refused value is a fault unless the same key held the same value at the start; a new
        // value the game refuses is reported even if the old one was refused too.
        for (const Store::Entry& e : store().entries()) {
            std::string why = game::check_progress_value(e.key, e.value);
            if (why.empty() || stored_before(e)) continue;
            return "the store's '" + e.key + "' " + why;
        }
        return {};
    }
    bool stored_before(const Store::Entry& e) const {
        for (const Store::Entry& s : refused_at_start_)
            if (s.key == e.key && s.value == e.value) return true;
        return false;
    }

    int fault(double elapsed, const std::string& why) {
        std::fprintf(stderr, "monkey: fault after %.2f s of game time (frame %lld, scene %d): %s; replay with --seed %u\n",
                     elapsed, frames_, engine_.active_scene_index(), why.c_str(), options_.seed);
        return 1;
    }

    // Separate touch numbers let a tap fall in the middle of a drag, as a second finger would.
    static constexpr int kTapTouch = 0;
    static constexpr int kDragTouch = 1;

    Engine& engine_;
    MonkeyOptions options_;
    Random rng_;
    ScriptedInput* input_ = nullptr;
    std::vector<Store::Entry> refused_at_start_;
    std::vector<int> scene_order_;
    std::vector<UiDrawItem> draw_list_;
    std::vector<Vec3> buttons_;
    Vec2 tap_at_{0.f};
    bool tap_open_ = false;
    Vec2 drag_at_{0.f}, drag_step_{0.f};
    // Frames left of the running drag; 0 when there is none.
    int drag_frames_ = 0;
    long long frames_ = 0;
    int scene_changes_ = 0, taps_ = 0, button_taps_ = 0, keys_ = 0, drags_ = 0, pauses_ = 0, jumps_ = 0;
};

}  // namespace

int run_monkey(Engine& engine, const MonkeyOptions& options) { return Monkey(engine, options).run(); }

}  // namespace vt::app
