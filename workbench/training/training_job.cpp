#include "workbench/training/training_job.h"

#include <atomic>

TrainingResult RunTrainingJob(ZARN_NETWORK& network, const TrainingStart& start,
                              const std::stop_token& stop, RunProgressSink& sink) {
    // The run reads a flag; the token's callback sets it on the thread that asks for the stop.
    std::atomic<bool> stopRequested{stop.stop_requested()};
    const std::stop_callback onStop(stop, [&stopRequested] { stopRequested = true; });
    return RunTrainingStart(network, start, sink, &stopRequested);
}
