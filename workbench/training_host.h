#pragma once
// Where TFormBase's runs happen. A host trains the start that ButtonNaucitClick cut and ends
// the run with TFormBase::EndTraining, on the form's thread, at once or later; until then
// nothing but the run touches the network. The window's host trains on a worker thread
// (ui/training_controller.h); SynchronousTrainingHost trains on the calling thread and serves
// zarnlab-cli, the tests and a TFormBase that was given no host.
#include <functional>

#include "workbench/form/form.h"
#include "workbench/training/run_progress.h"
#include "workbench/training/stop_flag.h"
#include "workbench/training/training_run.h"

class TFormBase;

class TrainingHost {
public:
    virtual ~TrainingHost() = default;
    virtual void StartTraining(Sender sender, TrainingStart start) = 0;
};

class SynchronousTrainingHost : public TrainingHost, private RunObserver {
public:
    explicit SynchronousTrainingHost(TFormBase& workbench) : workbench(workbench) {}

    // Every report of the run, on the calling thread.
    std::function<void(const RunProgress&)> onProgress;
    // After the run, before its end is shown (not after a run that failed).
    std::function<void()> onRunEnd;
    // Once set (from a signal handler, say), the run stops after its current step.
    const StopFlag* stop = nullptr;
    // How an ensemble's members train: `work(m)` for every member m = 0 .. count - 1, all
    // returned when it returns, member 0 on the calling thread (zarnlab-cli gives them threads,
    // RunSideBySide); unset, one after another here.
    std::function<void(int count, const std::function<void(int member)>& work)> sideBySide;

    void StartTraining(Sender sender, TrainingStart start) override;

private:
    // An ensemble's run: its members through `sideBySide` (one after another without it); the
    // result is the first member's, stopped when any was.
    TrainingResult TrainMembers(const TrainingStart& start);
    void Progress(const RunProgress& progress) override;
    void CycleError(double error) override;

    TFormBase& workbench;
};
