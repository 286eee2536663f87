#pragma once
// The error by horizon away from the thread that owns the network: it takes long on a large
// table (seconds for thousands of unseen rows), and the window must stay responsive meanwhile.
// The owner's thread takes an explicit copy of everything the computation reads (a
// HorizonJob: a copy of the network and of the two columns), while no training run owns the
// network; a HorizonRunner computes it on a thread of its own. The two threads share only the
// runner's cancel flag and the hand-over of the result through the delivery callback.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/network.h"
#include "workbench/horizon/horizon.h"

// What the error by horizon depends on, comparable bit for bit: the network's layer sizes and
// the values a forward pass reads (every weight and bias), the input width, the two columns,
// the slider's share and the steps. Equal inputs give the same result.
struct HorizonInput {
    std::vector<int32_t> sizes;
    std::vector<double> parameters;
    int inputWidth = 0;
    int learnedPercent = 0;
    int steps = 1;
    HorizonColumns columns;
};
bool SameHorizonInput(const HorizonInput& a, const HorizonInput& b);

// Reads the inputs on the owner's thread; `steps` below 1 means DefaultHorizonSteps.
HorizonInput ReadHorizonInput(const ZARN_NETWORK& network, int inputWidth, const DataTable& table,
                              int learnedPercent, int steps);

// A copy of `network` that passes forward exactly as it does (the same weights and biases, the
// same layout), and leaves the program's random sequence where it was. Call it on the thread
// that draws from that sequence (the owner's), never while a run trains the network.
std::unique_ptr<ZARN_NETWORK> CopyNetwork(const ZARN_NETWORK& network);

// One computation: the inputs and a copy of the network, which the job owns. `revision` tells
// the owner which request the result answers.
struct HorizonJob {
    uint64_t revision = 0;
    HorizonInput input;
    std::unique_ptr<ZARN_NETWORK> network;
};

// The error by horizon of the job (its copy of the network passes forward, nothing else moves).
HorizonResult ComputeHorizon(HorizonJob& job, const std::atomic<bool>* stop = nullptr);

// Runs one job at a time on a thread of its own. Start, Cancel and the destructor belong to
// the owner's thread. A new job cancels the one still running; a cancelled job delivers
// nothing, a finished one calls `deliver` once, on the runner's thread, with its revision and
// result: the window turns that into a queued call and drops a result older than its latest
// request.
class HorizonRunner {
public:
    using Deliver = std::function<void(uint64_t revision, HorizonResult result)>;
    using Compute = std::function<HorizonResult(HorizonJob& job, const std::atomic<bool>* stop)>;

    // `compute` is the work (ComputeHorizon; tests give their own); it must end soon after
    // the stop flag is set.
    explicit HorizonRunner(Deliver deliver, Compute compute = ComputeHorizon);
    // Cancels the running job and waits for its thread.
    ~HorizonRunner();
    HorizonRunner(const HorizonRunner&) = delete;
    HorizonRunner& operator=(const HorizonRunner&) = delete;

    // Cancels the running job, waits for it to end (within one forward pass), then starts
    // `job`.
    void Start(HorizonJob job);
    // Cancels the running job and waits for it to end; nothing is delivered for it.
    void Cancel();
    // True from Start until the job has ended (delivered or cancelled).
    bool Running() const { return running.load(std::memory_order_acquire); }

private:
    const Deliver deliver;
    const Compute compute;
    std::atomic<bool> cancel{false};
    std::atomic<bool> running{false};
    std::thread thread;
};
