/*
 * Runs one training start on the calling thread, passing progress and cycle errors to the report
 * as they come. The request is copied because start is const and keepCycleErrors is turned off.
 */
#include "workbench/training/training_start.h"

TrainingResult RunTrainingStart(ZARN_NETWORK& network, const TrainingStart& start,
                                RunReport& report, const std::atomic<bool>* stop) {
    const int cycles = start.request.cycles;
    TrainingObserver observer;
    observer.progress = [&report, cycles](const TrainingProgress& progress) {
        report.Report(ToRunProgress(progress, cycles));
    };
    observer.cycleError = [&report](double error) { report.AppendCycleError(error); };
    TrainingRequest request = start.request;
    request.keepCycleErrors = false;
    return RunTraining(network, start.patterns, request, observer, stop);
}
