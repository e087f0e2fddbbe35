#include "Interrupt.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t caughtSignal = 0;

extern "C" void onInterrupt(int signal) {
    caughtSignal = signal;
}

} // namespace

void catchInterrupts() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // The handler is used once; the next signal has its default effect.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool interruptRequested() {
    return caughtSignal != 0;
}

int interruptExitStatus() {
    return caughtSignal != 0 ? 128 + caughtSignal : 0;
}
