#pragma once
// The monkey soak: the headless game fed random input for a number of seconds of game time.
//
// Every frame may bring a tap at a random screen position or on a random visible button, a key
// press, a drag of the stick or the look (a touch moved over some frames), a pause or a resume,
// a fast change to a random scene of the build list, or a jump of time (one long frame). After
// every scene change, and at the end, the progress store must still be readable and hold only
// values the game accepts (see progress_ranges.h); values it refuses that were stored before the
// run (by another program) are the store's, not faults of the run. Any fault ends the run with exit code 1 and
// the seed that replays it; the same seed replays the same run.
#include <cstdint>
#include <functional>

#include "app/session_recording.h"

namespace vt {
class Engine;
}

namespace vt::app {

struct MonkeyOptions {
    double seconds = 60;       // of game time (unscaled frame time summed)
    std::uint32_t seed = 0;
    double dt = 1.0 / 60.0;
    // Told of each scene change and pause or resume the monkey makes (a session recorder).
    std::function<void(SessionEvent event, int value)> note;
};

// Runs the engine (with its build list set and a scene loaded) under random input; returns the
// exit code.
int run_monkey(Engine& engine, const MonkeyOptions& options);

}  // namespace vt::app
