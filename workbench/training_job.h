#pragma once
// One "Naučit" as a job of the TrainingWorker: the patterns and the request that the command
// cut on the form's thread, trained on the worker's thread by RunTraining, bit for bit as a
// run on the form's thread would train them. The stop token becomes RunTraining's stop
// request, the run's progress and cycle errors go into the worker's hand-over.
#include <stop_token>

#include "engine/network.h"
#include "workbench/patterns.h"
#include "workbench/training_run.h"
#include "workbench/training_worker.h"

// What one run trains on, cut when the command starts.
struct TrainingStart {
    TrainingPatterns patterns;
    TrainingRequest request;
};

// The run's progress in the worker's terms: `cycles` cycles of `patterns` patterns.
RunProgress ToRunProgress(const TrainingProgress& progress, int cycles);

// Trains `network` as RunTraining(network, start.patterns, start.request) does. Every cycle's
// training error is handed over through `sink` rather than kept in the result, and the run
// ends early, after a whole step, when `stop` is requested. The caller owns `network` for the
// run: nothing else may touch it until the job has ended.
TrainingResult RunTrainingJob(ZARN_NETWORK& network, const TrainingStart& start,
                              const std::stop_token& stop, RunProgressSink& sink);
