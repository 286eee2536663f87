#pragma once
// The error by horizon away from the thread that owns the network: it takes long on a large
// table (seconds for thousands of unseen rows), and the window must stay responsive meanwhile.
// The owner's thread takes an explicit copy of everything the computation reads (a HorizonJob:
// the inputs of horizon_input.h and a copy of the network, CopyNetwork), while no training run
// owns the network; a HorizonRunner computes it on a BackgroundRunner's thread. The two threads
// share only the runner's stop flag and the hand-over of the result through the delivery
// callback.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/network.h"
#include "workbench/horizon/horizon.h"
#include "workbench/horizon/horizon_input.h"
#include "workbench/training/background_runner.h"

// One computation: the inputs and a copy of the network, which the job owns. `revision` tells
// the owner which request the result answers; `progress`, when set (the runner's), counts its
// start rows as they are done.
struct HorizonJob {
    uint64_t revision = 0;
    HorizonInput input;
    std::unique_ptr<ZARN_NETWORK> network;
    HorizonProgress* progress = nullptr;
};

// The error by horizon of the job (its copy of the network passes forward, nothing else moves).
HorizonResult ComputeHorizon(HorizonJob& job, const StopFlag* stop = nullptr);
// The baselines' errors by horizon over the same starts and steps (BaselineErrorByHorizon),
// the autoregression fitted on the learned rows of the input's columns as the evaluation fits
// it. No network is read.
BaselineHorizons ComputeBaselineHorizons(const HorizonInput& input);

// The error by horizon on a BackgroundRunner: one job at a time; a new job asks the one still
// running to stop (the runner's restart). A stopped job delivers nothing, a finished one calls
// `deliver` once, on the runner's thread, with its revision, its result and the baselines'
// (ComputeBaselineHorizons of its input): the window turns that into a queued call and drops a
// result older than its latest request. Start, Cancel and the destructor belong to the owner's
// thread.
class HorizonRunner {
public:
    using Deliver =
        std::function<void(uint64_t revision, HorizonResult result, BaselineHorizons baselines)>;
    using Compute = std::function<HorizonResult(HorizonJob& job, const StopFlag* stop)>;

    // `compute` is the work (ComputeHorizon; tests give their own); it must end soon after
    // the stop flag is set.
    explicit HorizonRunner(Deliver deliver, Compute compute = ComputeHorizon);
    // Stops the running job and waits for it; nothing is delivered for it.
    ~HorizonRunner() { Cancel(); }
    HorizonRunner(const HorizonRunner&) = delete;
    HorizonRunner& operator=(const HorizonRunner&) = delete;

    void Start(HorizonJob job);
    // Stops the running job and waits for it to end (within one forward pass); nothing is
    // delivered for it.
    void Cancel();
    // True from Start until the job has ended (delivered or stopped).
    bool Running() const { return runner.Busy(); }
    // The running job's start rows done and all it has (0 of 0 until it has counted them);
    // any thread may read them.
    int64_t StartsDone() const { return progress.done.load(std::memory_order_relaxed); }
    int64_t StartsAll() const { return progress.all.load(std::memory_order_relaxed); }

private:
    const Deliver deliver;
    const Compute compute;
    HorizonProgress progress;
    BackgroundRunner runner; // last: its thread ends before the members above go away
};
