/*
 * Computes a job's error by horizon and the baselines' errors on a background thread and hands
 * both over in one callback. Start moves the job into the runner's work, which computes the
 * network's errors first, then the baselines, then frees the network and delivers. A stop seen on
 * the way suppresses the delivery.
 */
#include "workbench/horizon/horizon_job.h"

#include <new>
#include <utility>

HorizonResult ComputeHorizon(HorizonJob& job, const StopFlag* stop) {
    const HorizonInput& in = job.input;
    if (!job.network) job.network = std::make_unique<ZARN_NETWORK>(); // empty: no forward pass
    return ErrorByHorizon(*job.network, in.inputWidth, in.columns, in.learnedPercent, in.steps,
                          stop, job.progress);
}

BaselineHorizons ComputeBaselineHorizons(const HorizonInput& in) {
    // Without columns there is nothing to fit, so an empty model and an empty span are passed on.
    if (!in.columns.has) return BaselineErrorByHorizon(in.columns, {}, {}, in.steps);
    const TableParts parts = CutParts(static_cast<int>(in.columns.y.size()), in.learnedPercent, 0);
    const AutoregressionModel ar = FitLearnedAutoregression(in.columns.yNorm, in.inputWidth, parts);
    return BaselineErrorByHorizon(in.columns, ar,
                                  HorizonSpanOf(parts, HorizonPart::Unseen, in.inputWidth),
                                  in.steps);
}

HorizonRunner::HorizonRunner(Deliver deliver, Compute compute)
    : deliver(std::move(deliver)), compute(std::move(compute)) {}

void HorizonRunner::Cancel() {
    runner.Stop();
    runner.Wait();
}

void HorizonRunner::Start(HorizonJob job) {
    job.progress = &progress;
    runner.Start([this, job = std::move(job)](const StopFlag& stop) mutable {
        HorizonResult result;
        BaselineHorizons baselines;
        try {
            result = compute(job, &stop);
            if (!result.stopped && !StopRequested(&stop))
                baselines = ComputeBaselineHorizons(job.input);
        } catch (const std::bad_alloc&) {
            // No memory for a table this large: nothing to draw, and the window goes on.
            result = HorizonResult{};
            baselines = BaselineHorizons{};
        }
        // The copy of the network goes with the job, here, before the hand-over.
        job.network.reset();
        // Asked again because the baselines take no stop flag: a stop that arrives while they are
        // computed still has to suppress the delivery.
        if (!result.stopped && !StopRequested(&stop))
            deliver(job.revision, std::move(result), std::move(baselines));
    });
}
