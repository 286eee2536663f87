/*
 * Trains on the calling thread: StartTraining gives EndTraining a callable that makes the run and
 * returns its result, for the single network or through TrainMembers. Reports come back through
 * the private RunObserver overrides.
 */
#include "workbench/training_host.h"

#include <vector>

#include "workbench/workbench.h"
#include "workbench/ensemble/member_run.h"

void SynchronousTrainingHost::StartTraining(Sender sender, TrainingStart start) {
    workbench.EndTraining(sender, [&] {
        if (!start.members.empty()) return TrainMembers(start);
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

TrainingResult SynchronousTrainingHost::TrainMembers(const TrainingStart& start) {
    // Member 1 reports as a single run does (the learning history's cycle errors, the
    // progress); the others train silently, each into its own result.
    const size_t count = start.members.size();
    // Sized before any work starts, so members running side by side each write their own slot and
    // nothing reallocates.
    std::vector<TrainingResult> results(count);
    const std::function<void(int)> work = [&](int m) {
        results[size_t(m)] = RunMember(start.members[size_t(m)], start.shape, start.patterns,
                                       start.request, m == 0 ? this : nullptr, stop);
    };
    if (sideBySide)
        sideBySide(int(count), work);
    else
        for (size_t m = 0; m < count; ++m) work(int(m));
    // The counts are member 0's alone: if it finishes but member 2 is stopped, the result has
    // member 0's cycles with stopped true.
    TrainingResult first = results.front();
    for (const TrainingResult& result : results) first.stopped = first.stopped || result.stopped;
    if (onRunEnd) onRunEnd();
    return first;
}
