#pragma once
// `vantage --autoplay`: the bot that plays the game through its input alone. It goes from the
// splash through the menu (MenuDriver) into the mission's map (MapDriver) and ends once the
// mission's results panel has counted up, printing one line:
//
//   mission campaign:3 completed in 84.2 s, 12 kills, 4 headshots
//
// Exit status 0 for a completed mission, 1 for a failed one (or one that could not be started or
// did not end within the time limit); a mission name that does not exist is refused before
// anything runs (exit 2, see parse_mission).
//
// The bot's input source goes in place of the one the engine had (the window's, kept alive
// beside it), so a source that records the engine's input can wrap it afterwards.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/autoplay_input.h"
#include "app/autoplay_mission.h"

namespace vt {
class Engine;
}

namespace vt::app {

class MenuDriver;
class MapDriver;

struct AutoplayOptions {
    std::optional<MissionId> mission;  // none: the next campaign level to play
    std::uint32_t seed = 0;
    double time_limit = 900;           // seconds of game time before the run counts as failed
};

class Autoplay : public AutoplayInput::Brain {
public:
    Autoplay(Engine& engine, AutoplayOptions options);
    ~Autoplay() override;

    // Puts the bot's hands in as the engine's input source.
    void install();
    void think(AutoplayInput& hands) override;

    bool done() const { return exit_code_.has_value(); }
    // 0 completed, 1 failed; meaningful once done.
    int exit_code() const { return exit_code_.value_or(1); }
    // The line printed at the end.
    const std::string& report() const { return report_; }

private:
    void finish(int code, std::string line);

    Engine& engine_;
    AutoplayOptions options_;
    std::unique_ptr<MenuDriver> menu_;
    std::unique_ptr<MapDriver> map_;
    std::optional<MissionId> launched_;
    int scene_ = -1;
    double map_started_ = 0;
    std::optional<int> exit_code_;
    std::string report_;
};

// Runs the engine (its build list set, the first scene loaded) headless under the bot at a fixed
// frame time; prints the report line and returns the exit code.
int run_autoplay(Engine& engine, const AutoplayOptions& options, double dt);

}  // namespace vt::app
