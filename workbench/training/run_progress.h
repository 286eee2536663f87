#pragma once
// Where a training run stands, in the terms that the front ends show (the window's bar, the
// command line's progress line), and the one observer a run reports to. No thread here: the
// worker's hand-over (training_worker.h) is one observer, a run on the caller's own thread
// (training_host.h) another.
#include <cstdint>

// Where a run stands. Counts start at 0 and only grow during a run.
struct RunProgress {
    int64_t cycle = 0;    // cycles finished
    int64_t cycles = 0;   // cycles of the run
    int64_t pattern = 0;  // patterns finished inside the current cycle (0 at a cycle's end)
    int64_t patterns = 0; // patterns of one cycle
    int64_t steps = 0;    // training steps made by the run so far

    // The finished share of the run, 0 to 1, counting the patterns of the current cycle:
    // (cycle + pattern / patterns) / cycles. A run of no cycles is 1 (nothing is left to do).
    double Fraction() const;
    // The same share in whole percent, rounded down, 0 to 100, in exact integer arithmetic.
    int Percent() const;
};

// What a run reports while it goes on, on the thread that runs it; keep each call short.
// Both do nothing unless overridden.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    // The latest progress: at the end of every cycle (pattern 0), and inside a cycle every few
    // thousand weights' worth of steps (about a millisecond of work), so that a bar can move
    // even when one cycle takes seconds.
    virtual void Progress(const RunProgress& progress) { (void)progress; }
    // The training error of one finished cycle (the mean of (target - output)^2 over its
    // patterns, the output being the one its training step computed before learning), in
    // cycle order, before that cycle's progress. Not called when there are no patterns.
    virtual void CycleError(double error) { (void)error; }
};
