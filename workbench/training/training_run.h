#pragma once
// The training run: cycles over the patterns, one training step per pattern in their order,
// with a progress report and a stop request. It knows no form, so the window can run it on a
// worker thread that owns the network for the run.
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/network.h"
#include "workbench/table/patterns.h"

struct TrainingRequest {
    int cycles = 0;          // passes over the patterns; below 1 makes none
    bool freshStart = false; // the first step starts over (new weights, step count 0)
    // Keep every cycle's training error in TrainingResult::cycleErrors. A caller that takes
    // them through TrainingObserver::cycleError instead clears it: a run of 1e8 cycles would
    // otherwise hold 800 MB of them.
    bool keepCycleErrors = true;
};

// Where a run stands: `cycle` cycles are complete and `step` steps of the next one are made
// (step 0 at the end of a cycle).
struct TrainingProgress {
    int cycle = 0;
    int64_t step = 0;
    int64_t stepsPerCycle = 0;
};

struct TrainingObserver {
    // Called at the end of every cycle (step 0), and inside a cycle every few thousand
    // weights' worth of steps (about a millisecond of work), so that a bar can move even when
    // one cycle takes seconds. On the thread of the run; keep it short.
    std::function<void(const TrainingProgress&)> progress;
    // Called once, right after the step that started over, when the run started afresh.
    std::function<void()> freshStart;
    // Called at the end of every cycle, before its progress report, with the cycle's training
    // error (see TrainingResult::cycleErrors). Not called when there are no patterns.
    std::function<void(double)> cycleError;
};

struct TrainingResult {
    int cyclesCompleted = 0;
    int64_t steps = 0;        // training steps made
    bool stopped = false;     // the stop request ended the run early
    bool freshStarted = false; // the first step started over
    // The training error of each completed cycle: the mean of (target - output)^2 over its
    // patterns, the output being the one its training step computed before learning. Empty
    // when there are no patterns or when the request did not keep them.
    std::vector<double> cycleErrors;
};

// Trains `network` on `patterns`, cycle after cycle. The stop request, when given, is read
// every few thousand weights' worth of steps: a stop is honoured within about a millisecond,
// after a whole step, and the weights trained so far stay. Without patterns (Count() 0) no step
// is made, not even the fresh start. Results are bit for bit those of plain TrainStep calls.
TrainingResult RunTraining(ZARN_NETWORK& network, const TrainingPatterns& patterns,
                           const TrainingRequest& request, const TrainingObserver& observer = {},
                           const std::atomic<bool>* stop = nullptr);
