#pragma once
// Where a training run stands, in the terms that the front ends show (the window's bar, the
// command line's progress line), and where a run sends its reports. No thread here: the
// worker's hand-over (training_worker.h) is one receiver, a run on the caller's own thread
// (training_host.h) another.
#include <cstdint>

#include "workbench/training/training_run.h"

// Where a run stands. Counts start at 0 and only grow during a run.
struct RunProgress {
    int64_t cycle = 0;    // cycles finished
    int64_t cycles = 0;   // cycles of the run
    int64_t pattern = 0;  // patterns finished inside the current cycle
    int64_t patterns = 0; // patterns of one cycle
    int64_t steps = 0;    // training steps made by the run so far

    // The finished share of the run, 0 to 1, counting the patterns of the current cycle:
    // (cycle + pattern / patterns) / cycles. A run of no cycles is 1 (nothing is left to do).
    double Fraction() const;
    // The same share in whole percent, rounded down, 0 to 100, in exact integer arithmetic.
    int Percent() const;
};

// The run's progress in these terms: `cycles` cycles of `patterns` patterns.
RunProgress ToRunProgress(const TrainingProgress& progress, int cycles);

// What a run reports while it goes on, on the thread that runs it.
class RunReport {
public:
    virtual ~RunReport() = default;
    // The latest progress (after every cycle and every few thousand weights' worth of steps).
    virtual void Report(const RunProgress& progress) = 0;
    // The training error of one finished cycle, in cycle order.
    virtual void AppendCycleError(double error) = 0;
};
