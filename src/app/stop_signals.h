#pragma once
// Ctrl-C (SIGINT), SIGTERM and SIGHUP while a session is recorded: caught, so that the session
// ends cleanly after the frame it is in and its recording is written; a second one of them ends
// the process at once, as it would have without this.
namespace vt::app {

// Installs the handlers (once; later calls do nothing).
void catch_stop_signals();
// The signal caught since, or 0.
int stop_signal();
// Its name ("SIGTERM").
const char* stop_signal_name(int signal);

}  // namespace vt::app
