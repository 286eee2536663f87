#pragma once
// One "Naučit": the patterns and the request that the command cuts on the form's thread, and
// the run of them, wherever it happens (on the worker's thread for the window, on the calling
// thread for zarnlab-cli and the tests), bit for bit the same.
#include <atomic>

#include "engine/network.h"
#include "workbench/table/patterns.h"
#include "workbench/training/run_progress.h"
#include "workbench/training/training_run.h"

// What one run trains on, cut when the command starts.
struct TrainingStart {
    TrainingPatterns patterns;
    TrainingRequest request;
};

// Trains `network` as RunTraining(network, start.patterns, start.request) does. The one
// observer of a run: its progress and every cycle's training error go to `report` rather than
// into the result, and the run ends early, after a whole step, once `stop` is set. The caller
// owns `network` for the run: nothing else may touch it until this returns.
TrainingResult RunTrainingStart(ZARN_NETWORK& network, const TrainingStart& start,
                                RunReport& report, const std::atomic<bool>* stop);
