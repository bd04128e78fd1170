#include "interrupt.h"

#include <csignal>
#include <initializer_list>

namespace flight {

namespace {

volatile std::sig_atomic_t caught = 0;

// Marks the run to end; the next SIGINT or SIGTERM is the default's, which ends the process.
void Catch(int signal) {
    caught = signal;
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(SIGINT, &fallback, nullptr);
    sigaction(SIGTERM, &fallback, nullptr);
}

}  // namespace

void CatchInterrupts() {
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction old {};
        if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = Catch;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;  // writes go on after the handler
        sigaction(signal, &action, nullptr);
    }
}

int Interrupted() { return caught; }

}  // namespace flight
