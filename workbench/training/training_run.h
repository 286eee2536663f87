#pragma once
// The training run, the one entry of every "Naučit": cycles over the patterns, one training
// step per pattern in their order, with progress reports and a stop request. It knows no form
// and no thread, so the window can run it on a worker thread that owns the network for the
// run (training_worker.h), and zarnlab-cli and the tests on their own (training_host.h), bit
// for bit the same.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/network.h"
#include "workbench/table/patterns.h"
#include "workbench/training/run_progress.h"
#include "workbench/training/stop_flag.h"

struct TrainingRequest {
    int cycles = 0;          // passes over the patterns; below 1 makes none
    bool freshStart = false; // the first step starts over (new weights, step count 0)
    TrainingSettings settings; // every step's rate, momentum and weight decay
};

// One member of an ensemble's run (workbench/ensemble/member_run.h): the network its host
// trains (the first member's is the workbench's own), and its seed, from which the run builds
// it anew first when `build` is set.
struct MemberRun {
    ZARN_NETWORK* network = nullptr;
    uint64_t seed = 0;
    bool build = false;
};

// What one run trains on, cut by the command on the form's thread when it starts.
struct TrainingStart {
    TrainingPatterns patterns;
    TrainingRequest request;
    // An ensemble's members, the first the workbench's network, all trained on `patterns` with
    // `request`, each built from `shape` when it is to be built; empty for a single network,
    // which the run trains as it is.
    std::vector<MemberRun> members;
    std::string shape;
};

struct TrainingResult {
    int cyclesCompleted = 0;
    int64_t steps = 0;         // training steps made
    bool stopped = false;      // the stop request ended the run early
    bool freshStarted = false; // the first step started over
};

// Trains `network` on `patterns`, cycle after cycle, reporting to `observer` (when given; every
// cycle's training error goes there, nothing of it stays in the result, so a run of 1e8 cycles
// holds none of them). `stop`, when given, is read every few thousand weights' worth of steps
// and at every cycle's end: a stop is honoured within about a millisecond, after a whole step,
// and the weights trained so far stay. Without patterns (Count() 0) no step is made, not even
// the fresh start. Results are bit for bit those of plain TrainStep calls. The caller owns
// `network` for the run: nothing else may touch it until this returns.
TrainingResult RunTraining(ZARN_NETWORK& network, const TrainingPatterns& patterns,
                           const TrainingRequest& request, RunObserver* observer = nullptr,
                           const StopFlag* stop = nullptr);
