/*
 * Trains on the calling thread, passing the run to EndTraining as a callable and receiving its
 * reports itself.
 */
#include "workbench/training_host.h"

#include "workbench/workbench.h"

void SynchronousTrainingHost::StartTraining(Sender sender, TrainingStart start) {
    workbench.EndTraining(sender, [&] {
        // An exception from the run skips onRunEnd.
        TrainingResult result = RunTrainingStart(workbench.State().network, start, *this, stop);
        if (onRunEnd) onRunEnd();
        return result;
    });
}

void SynchronousTrainingHost::Report(const RunProgress& progress) {
    if (onProgress) onProgress(progress);
}

void SynchronousTrainingHost::AppendCycleError(double error) {
    workbench.AddCycleErrors({&error, 1});
}
