/*
 * Runs training under a std::stop_token, turning the token into the flag that RunTraining reads
 * and the run's progress into RunProgress for the sink.
 */
#include "workbench/training_job.h"

#include <atomic>

RunProgress ToRunProgress(const TrainingProgress& progress, int cycles) {
    RunProgress run;
    run.cycle = progress.cycle;
    run.cycles = cycles;
    run.pattern = progress.step;
    run.patterns = progress.stepsPerCycle;
    // Widened to 64 bits before multiplying: cycle 2 with 50 steps per cycle, at step 7, gives 2 *
    // 50 + 7 = 107.
    run.steps = int64_t(progress.cycle) * progress.stepsPerCycle + progress.step;
    return run;
}

TrainingResult RunTrainingJob(ZARN_NETWORK& network, const TrainingStart& start,
                              const std::stop_token& stop, RunProgressSink& sink) {
    // RunTraining reads a flag; the token's callback sets it on the thread that asks for the
    // stop.
    std::atomic<bool> stopRequested{stop.stop_requested()};
    // Declared after the flag, so it is destroyed first and no callback can write to a flag that
    // is gone.
    const std::stop_callback onStop(stop, [&stopRequested] { stopRequested = true; });
    const int cycles = start.request.cycles;
    TrainingObserver observer;
    observer.progress = [&sink, cycles](const TrainingProgress& progress) {
        sink.Report(ToRunProgress(progress, cycles));
    };
    observer.cycleError = [&sink](double error) { sink.AppendCycleError(error); };
    TrainingRequest request = start.request;
    request.keepCycleErrors = false;
    return RunTraining(network, start.patterns, request, observer, &stopRequested);
}
