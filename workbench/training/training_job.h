#pragma once
// One "Naučit" as a job of the TrainingWorker: RunTrainingStart on the worker's thread. The
// stop token becomes the run's stop request, the run's reports go into the worker's hand-over.
#include <stop_token>

#include "engine/network.h"
#include "workbench/training/training_start.h"
#include "workbench/training/training_worker.h"

// Trains `network` as RunTrainingStart does, reporting through `sink`; ends early, after a
// whole step, when `stop` is requested. The caller owns `network` until the job has ended.
TrainingResult RunTrainingJob(ZARN_NETWORK& network, const TrainingStart& start,
                              const std::stop_token& stop, RunProgressSink& sink);
