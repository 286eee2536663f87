#include "workbench/training_host.h"

#include "workbench/workbench.h"

void SynchronousTrainingHost::StartTraining(Sender sender, TrainingStart start) {
    workbench.EndTraining(sender, [&] {
        TrainingResult result = RunTraining(workbench.State().network, start.patterns,
                                            start.request, this, stop);
        if (onRunEnd) onRunEnd();
        return result;
    });
}

void SynchronousTrainingHost::Progress(const RunProgress& progress) {
    if (onProgress) onProgress(progress);
}

void SynchronousTrainingHost::CycleError(double error) {
    workbench.AddCycleErrors({&error, 1});
}
