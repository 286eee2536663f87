#pragma once
// One ensemble member's run, on the calling thread (a worker's or the form's): a member to be
// built is built from its seed first, the thread's generator seeded with it as a single run's
// start-up seeds its own, so that the run's fresh start draws what the single run with that
// seed draws; the member then trains as any network does (RunTraining). The thread's generator
// is put back as it was afterwards, so that what else runs on that thread draws as before.
#include "workbench/training/training_run.h"

TrainingResult RunMember(const MemberRun& member, const std::string& shape,
                         const TrainingPatterns& patterns, const TrainingRequest& request,
                         RunObserver* observer = nullptr, const StopFlag* stop = nullptr);

// An observer of several members trained one after another on one thread: their progress as
// one run of all their cycles (the next member's count after the earlier ones' cycles);
// the members' cycle errors are not passed on.
class MembersProgress : public RunObserver {
public:
    MembersProgress(RunObserver& target, int members) : target(target), members(members) {}
    // The member now training, 0-based among this thread's.
    void Begin(int index) { this->index = index; }
    void Progress(const RunProgress& progress) override;

private:
    RunObserver& target;
    int members;
    int index = 0;
};
