#pragma once
// The one way background work is asked to stop: a flag that whoever wants the work to end sets
// (the owner's thread, or a signal handler: a lock-free atomic is safe there), and that the work
// reads at its own pace, between whole steps. A null flag never stops anything.
#include <atomic>

using StopFlag = std::atomic<bool>;

// Relaxed: the flag orders nothing else; the work's results pass by their own hand-over.
inline bool StopRequested(const StopFlag* stop) {
    return stop != nullptr && stop->load(std::memory_order_relaxed);
}
