#include "workbench/horizon/horizon_job.h"

#include <cstring>
#include <utility>

#include "text/random.h"
#include "workbench/files/network_snapshot.h"

namespace {

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

} // namespace

bool SameHorizonInput(const HorizonInput& a, const HorizonInput& b) {
    return a.sizes == b.sizes && a.inputWidth == b.inputWidth &&
           a.learnedPercent == b.learnedPercent && a.steps == b.steps &&
           a.columns.has == b.columns.has && SameBits(a.parameters, b.parameters) &&
           SameBits(a.columns.y, b.columns.y) && SameBits(a.columns.yNorm, b.columns.yNorm);
}

HorizonInput ReadHorizonInput(const ZARN_NETWORK& network, int inputWidth, const DataTable& table,
                              int learnedPercent, int steps) {
    HorizonInput input;
    for (int32_t l = 0; l < network.layerCount; ++l) {
        const ZARN_LAYER& layer = network.layers[l];
        input.sizes.push_back(layer.neuronCount);
        for (int32_t j = 0; j < layer.neuronCount; ++j) {
            const ZARN_NEURON& neuron = layer.neurons[j];
            input.parameters.insert(input.parameters.end(), neuron.weights,
                                    neuron.weights + neuron.inputCount);
            input.parameters.push_back(neuron.bias);
        }
    }
    input.inputWidth = inputWidth;
    input.learnedPercent = learnedPercent;
    input.steps = steps > 0 ? steps : DefaultHorizonSteps(table, learnedPercent);
    input.columns = ReadHorizonColumns(table);
    return input;
}

std::unique_ptr<ZARN_NETWORK> CopyNetwork(const ZARN_NETWORK& network) {
    auto copy = std::make_unique<ZARN_NETWORK>();
    if (network.layerCount == 0) return copy;
    // Laying out a network draws initial weights; the copy's are overwritten at once, and the
    // program's sequence goes on as if no copy had been made.
    const RandomState random = CurrentRandomState();
    try {
        copy->Build(network.shape);
    } catch (...) {
        RestoreRandomState(random);
        throw;
    }
    RestoreRandomState(random);
    RestoreSnapshot(*copy, TakeSnapshot(network));
    return copy;
}

HorizonResult ComputeHorizon(HorizonJob& job, const std::atomic<bool>* stop) {
    const HorizonInput& in = job.input;
    if (!job.network) job.network = std::make_unique<ZARN_NETWORK>(); // empty: no forward pass
    return ErrorByHorizon(*job.network, in.inputWidth, in.columns, in.learnedPercent, in.steps,
                          stop);
}

HorizonRunner::HorizonRunner(Deliver deliver, Compute compute)
    : deliver(std::move(deliver)), compute(std::move(compute)) {}

HorizonRunner::~HorizonRunner() { Cancel(); }

void HorizonRunner::Cancel() {
    if (!thread.joinable()) return;
    cancel.store(true, std::memory_order_relaxed);
    thread.join();
    cancel.store(false, std::memory_order_relaxed);
}

void HorizonRunner::Start(HorizonJob job) {
    Cancel();
    running.store(true, std::memory_order_release);
    thread = std::thread([this, job = std::move(job)]() mutable {
        HorizonResult result = compute(job, &cancel);
        // The copy of the network goes with the job, here, before the hand-over.
        job.network.reset();
        if (!result.stopped && !cancel.load(std::memory_order_relaxed))
            deliver(job.revision, std::move(result));
        running.store(false, std::memory_order_release);
    });
}
