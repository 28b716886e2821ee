#include "app/stop_signals.h"

#include <csignal>
#include <initializer_list>

namespace vt::app {
namespace {

volatile std::sig_atomic_t caught = 0;

extern "C" void on_stop_signal(int signal) { caught = signal; }

}  // namespace

void catch_stop_signals() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    // The handler is taken down when it runs: the second signal acts as if it were never caught.
    action.sa_flags = SA_RESETHAND;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int stop_signal() { return caught; }

const char* stop_signal_name(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}

}  // namespace vt::app
