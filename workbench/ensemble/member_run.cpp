/*
 * Wraps RunTraining so that a member's seeding stays invisible to the rest of the thread: the
 * generator's state is saved first and restored on both return and exception.
 */
#include "workbench/ensemble/member_run.h"

#include "text/random.h"

TrainingResult RunMember(const MemberRun& member, const std::string& shape,
                         const TrainingPatterns& patterns, const TrainingRequest& request,
                         RunObserver* observer, const StopFlag* stop) {
    const RandomState before = CurrentRandomState();
    try {
        if (member.build) {
            // Seeding must come before Build and the training, which then continue from this
            // state.
            SetRandomSeed(member.seed);
            member.network->Build(shape);
        }
        TrainingResult result = RunTraining(*member.network, patterns, request, observer, stop);
        RestoreRandomState(before);
        return result;
    } catch (...) {
        RestoreRandomState(before);
        throw;
    }
}

void MembersProgress::Progress(const RunProgress& progress) {
    RunProgress all = progress;
    // With 100 cycles each, cycle 40 of the member at index 2 is reported as 240.
    all.cycle = progress.cycle + int64_t(index) * progress.cycles;
    all.cycles = progress.cycles * members;
    target.Progress(all);
}
