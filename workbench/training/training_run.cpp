#include "workbench/training/training_run.h"

#include <algorithm>

namespace {

// About a millisecond of training: the weights that the steps between two looks at the stop
// request and two progress reports may touch.
constexpr int64_t WeightsPerCheck = 1 << 18;

// Steps between two looks, for a network of this many weights.
int64_t StepsPerCheck(const ZARN_NETWORK& network) {
    return std::max<int64_t>(1, WeightsPerCheck / std::max<int64_t>(1, network.synapseCount));
}

// The output that the last step's forward pass left: the output layer's first neuron.
double LastOutput(const ZARN_NETWORK& network) {
    if (network.layerCount < 1) return 0;
    const ZARN_LAYER& last = network.layers[network.layerCount - 1];
    return last.neuronCount > 0 ? last.neurons[0].output : 0;
}

} // namespace

TrainingResult RunTraining(ZARN_NETWORK& network, const TrainingPatterns& patterns,
                           const TrainingRequest& request, const TrainingObserver& observer,
                           const std::atomic<bool>* stop) {
    TrainingResult result;
    const int width = patterns.width;
    const int64_t count = patterns.Count();
    ZARN_DATA inputs(width), target(1);
    const int64_t chunk = StepsPerCheck(network);
    bool fresh = request.freshStart;
    if (count > 0 && request.cycles > 0 && request.keepCycleErrors)
        result.cycleErrors.reserve(static_cast<size_t>(std::min(request.cycles, 1 << 16)));
    TrainingProgress progress;
    progress.stepsPerCycle = count;
    auto stopRequested = [stop] { return stop && stop->load(std::memory_order_relaxed); };

    for (int c = 0; c < request.cycles; ++c) {
        double squares = 0;
        int64_t i = 1;
        while (i < patterns.end) {
            const int64_t chunkEnd = std::min(patterns.end, i + chunk);
            for (; i < chunkEnd; ++i) {
                std::copy(patterns.Inputs(i), patterns.Inputs(i) + width, inputs.values);
                target.values[0] = patterns.Target(i);
                network.TrainStep(inputs, target, fresh ? 0 : 1);
                // The step's own forward pass left the output it learned from.
                const double error = target.values[0] - LastOutput(network);
                squares += error * error;
                ++result.steps;
                if (fresh) {
                    fresh = false;
                    result.freshStarted = true;
                    if (observer.freshStart) observer.freshStart();
                }
            }
            if (i < patterns.end) {
                if (stopRequested()) {
                    result.stopped = true;
                    return result;
                }
                if (observer.progress) {
                    progress.step = i - 1;
                    observer.progress(progress);
                }
            }
        }
        if (count > 0) {
            const double cycleError = squares / double(count);
            if (request.keepCycleErrors) result.cycleErrors.push_back(cycleError);
            if (observer.cycleError) observer.cycleError(cycleError);
        }
        result.cyclesCompleted = c + 1;
        progress.cycle = c + 1;
        progress.step = 0;
        if (observer.progress) observer.progress(progress);
        if (c + 1 < request.cycles && stopRequested()) {
            result.stopped = true;
            return result;
        }
    }
    return result;
}
