#include "workbench/training_host.h"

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
    // One member after another on this thread: the first reports its cycles' errors (the
    // learning history's), the bar covers them all.
    MembersProgress progress(*this, int(start.members.size()));
    TrainingResult first;
    for (size_t m = 0; m < start.members.size(); ++m) {
        progress.Begin(int(m));
        RunObserver* observer = &progress;
        FirstMemberErrors errors(progress, *this);
        if (m == 0) observer = &errors;
        const TrainingResult result =
            RunMember(start.members[m], start.shape, start.patterns, start.request, observer, stop);
        if (m == 0) first = result;
        first.stopped = first.stopped || result.stopped;
    }
    if (onRunEnd) onRunEnd();
    return first;
}
