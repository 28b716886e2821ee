/*
 * Plays one mission and turns its outcome into a report line and an exit code. run_autoplay
 * installs the bot's input source and steps the engine; that source calls back into think, which
 * hands control to the menu driver until a mission is launched, then to the map driver until it
 * has a result. Scene changes drive the hand-over, and finish records the outcome that ends the
 * loop.
 */
#include "app/autoplay.h"

#include <cstdio>

#include "app/autoplay_map_driver.h"
#include "app/autoplay_menu_driver.h"
#include "app/stop_signals.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/reflect/build_list.h"
#include "game/weapons/gun_table.h"

namespace vt::app {
namespace {

constexpr int kMenuScene = 1;
constexpr int kFirstMap = 2;

// Problems in the table are only logged; the run goes on with the rows that did load.
std::vector<game::GunRow> read_guns() {
    Problems problems;
    std::vector<game::GunRow> guns = game::load_gun_table(find_content_dir(), problems);
    for (const Problem& p : problems) log("autoplay: " + p.text());
    return guns;
}

}  // namespace

Autoplay::Autoplay(Engine& engine, AutoplayOptions options) : engine_(engine), options_(std::move(options)) {}

Autoplay::~Autoplay() = default;

// The earlier source is moved into the bot's own, which also keeps a reference to this object.
void Autoplay::install() {
    InputSystem& input = InputSystem::ensure(engine_);
    input.set_source(std::make_unique<AutoplayInput>(*this, input.take_source()));
}

// The first outcome wins: a later call changes neither the code nor the report.
void Autoplay::finish(int code, std::string line) {
    if (exit_code_) return;
    exit_code_ = code;
    report_ = std::move(line);
    log("autoplay: " + report_);
    engine_.request_quit();
}

void Autoplay::think(AutoplayInput& hands) {
    if (exit_code_) {
        hands.release_all();
        return;
    }
    const Time& time = engine_.time();
    const double now = time.unscaled_time_exact();
    const float dt = time.unscaled_delta_time();
    const std::string name = launched_ ? mission_name(*launched_)
                             : options_.mission ? mission_name(*options_.mission)
                                                : std::string("campaign");
    if (now > options_.time_limit)
        return finish(1, "mission " + name + " failed: not finished after " + std::to_string(static_cast<int>(options_.time_limit)) +
                             " s of game time");

    const int scene = engine_.active_scene_index();
    // scene_ starts at -1, so the first call counts as a change too. Keys held in the old scene
    // must not carry over into the new one.
    if (scene != scene_) {
        hands.release_all();
        scene_ = scene;
        if (scene == kMenuScene) {
            if (launched_) return finish(1, "mission " + name + " failed: the game went back to the menu");
            menu_ = std::make_unique<MenuDriver>(options_.mission, read_guns());
        } else if (scene >= kFirstMap && menu_ && menu_->outcome() == MenuDriver::Outcome::launched) {
            // The mission is copied out before the menu driver is destroyed below.
            launched_ = menu_->mission();
            map_ = std::make_unique<MapDriver>(*launched_, options_.seed);
            map_started_ = now;
            menu_.reset();
        } else if (scene >= kFirstMap && launched_) {
            // The menu driver is gone after the launch, so a further change to any map scene ends
            // up here.
            return finish(1, "mission " + name + " failed: the game left the mission's map");
        }
    }
    // A map scene while the menu driver still lives is one it has not reported as launched.
    if (menu_ && scene >= kFirstMap) return menu_->skip_tutorial(hands, now);
    if (menu_) {
        menu_->think(hands, now);
        switch (menu_->outcome()) {
            case MenuDriver::Outcome::locked: return finish(1, menu_->problem());
            case MenuDriver::Outcome::missing: return finish(2, menu_->problem());
            default: return;
        }
    }
    if (map_) {
        // The map driver's clock starts at zero on entry: a map entered at 30 s and ended at 114.2
        // s reports 84.2 s.
        map_->think(hands, now - map_started_, dt);
        if (const auto& r = map_->result()) {
            char line[256];
            std::snprintf(line, sizeof line, "mission %s %s in %.1f s, %d kills, %d headshots", name.c_str(),
                          r->completed ? "completed" : "failed", r->seconds, r->kills, r->headshots);
            finish(r->completed ? 0 : 1, line);
        }
    }
}

int run_autoplay(Engine& engine, const AutoplayOptions& options, double dt) {
    Autoplay bot(engine, options);
    bot.install();
    while (!bot.done()) {
        engine.step(dt);
        // finish requests a quit as well, so only a quit without a recorded outcome is a failure
        // here.
        if (engine.quit_requested() && !bot.done()) {
            std::fprintf(stderr, "autoplay: the game quit before the mission ended\n");
            return 1;
        }
        if (stop_signal() && !bot.done()) {
            std::fprintf(stderr, "autoplay: stopped before the mission ended\n");
            InputSystem::ensure(engine).set_source(nullptr);
            return 1;
        }
    }
    // The bot's input source (which refers to the bot) goes with it.
    InputSystem::ensure(engine).set_source(nullptr);
    std::printf("%s\n", bot.report().c_str());
    return bot.exit_code();
}

}  // namespace vt::app
