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
                           const TrainingRequest& request, RunObserver* observer,
                           const StopFlag* stop) {
    TrainingResult result;
    const int width = patterns.width;
    const int64_t count = patterns.Count();
    ZARN_DATA inputs(width), target(1);
    const int64_t chunk = StepsPerCheck(network);
    bool fresh = request.freshStart;
    RunObserver ignored;
    RunObserver& report = observer != nullptr ? *observer : ignored;
    RunProgress progress;
    progress.cycles = request.cycles;
    progress.patterns = count;

    for (int c = 0; c < request.cycles; ++c) {
        double squares = 0;
        int64_t i = 1;
        while (i < patterns.end) {
            const int64_t chunkEnd = std::min(patterns.end, i + chunk);
            for (; i < chunkEnd; ++i) {
                std::copy(patterns.Inputs(i), patterns.Inputs(i) + width, inputs.values);
                target.values[0] = patterns.Target(i);
                network.TrainStep(inputs, target, fresh ? 0 : 1, request.settings);
                // The step's own forward pass left the output it learned from.
                const double error = target.values[0] - LastOutput(network);
                squares += error * error;
                ++result.steps;
                if (fresh) {
                    fresh = false;
                    result.freshStarted = true;
                }
            }
            if (i < patterns.end) {
                if (StopRequested(stop)) {
                    result.stopped = true;
                    return result;
                }
                progress.pattern = i - 1;
                progress.steps = result.steps;
                report.Progress(progress);
            }
        }
        if (count > 0) report.CycleError(squares / double(count));
        result.cyclesCompleted = c + 1;
        progress.cycle = c + 1;
        progress.pattern = 0;
        progress.steps = result.steps;
        report.Progress(progress);
        if (c + 1 < request.cycles && StopRequested(stop)) {
            result.stopped = true;
            return result;
        }
    }
    return result;
}
