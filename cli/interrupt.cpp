#include "cli/interrupt.h"

#include <csignal>

#include "text/file_write.h"

namespace {

// Atomics rather than volatile sig_atomic_t: a sweep's runs read them on other threads than
// the one the handler interrupts.
std::atomic<bool> stopRequested{false};
std::atomic<int> firstSignal{0};
std::atomic<int> gentleMode{0};

static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

void EndNow(int signal) {
    RemoveTemporaryFileOnSignal();
    // The signal now ends the program as it would have, and the shell sees 128 + its number
    // (130 for SIGINT, 143 for SIGTERM).
    std::signal(signal, SIG_DFL);
    raise(signal);
}

extern "C" void OnInterrupt(int signal) {
    if (!gentleMode || firstSignal != 0) {
        EndNow(signal);
        return;
    }
    firstSignal = signal;
    stopRequested.store(true);
}

} // namespace

void SetTrainingInterruptible(bool on) { gentleMode = on ? 1 : 0; }

void InstallInterruptHandlers() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // Either signal waits while the handler runs: the second one then sees the first's mark.
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction old {};
        if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
}

const std::atomic<bool>* InterruptRequest() { return &stopRequested; }

int InterruptSignal() { return firstSignal; }
