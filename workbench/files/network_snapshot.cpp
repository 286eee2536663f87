/*
 * Copies a network's numeric state into one flat vector and back. TakeSnapshot and RestoreSnapshot
 * both go through ForEachValue, so the order of visits is the layout and the two cannot disagree
 * on it. CopyNetwork builds a second network from the same shape text, then restores a snapshot of
 * the first into it.
 */
#include "workbench/files/network_snapshot.h"

#include "text/random.h"

namespace {

std::vector<int32_t> LayerSizes(const ZARN_NETWORK& network) {
    std::vector<int32_t> sizes;
    for (int32_t l = 0; l < network.layerCount; ++l) sizes.push_back(network.layers[l].neuronCount);
    return sizes;
}

// Walks every value of the snapshot's layout; `visit(double&)` gets each in order.
template <class Network, class Visit>
void ForEachValue(Network& network, Visit visit) {
    // A neuron with 3 inputs gives 3 weights, 3 weight changes and 5 single values, 11 in all.
    // Changing the order here changes what each place in a snapshot means.
    for (int32_t l = 0; l < network.layerCount; ++l) {
        auto& layer = network.layers[l];
        for (int32_t j = 0; j < layer.neuronCount; ++j) {
            auto& neuron = layer.neurons[j];
            for (int32_t k = 0; k < neuron.inputCount; ++k) visit(neuron.weights[k]);
            for (int32_t k = 0; k < neuron.inputCount; ++k) visit(neuron.deltaWeights[k]);
            visit(neuron.bias);
            visit(neuron.deltaBias);
            visit(neuron.delta);
            visit(neuron.sum);
            visit(neuron.output);
        }
    }
}

} // namespace

NetworkSnapshot TakeSnapshot(const ZARN_NETWORK& network) {
    NetworkSnapshot snapshot;
    snapshot.shape = network.shape;
    snapshot.sizes = LayerSizes(network);
    snapshot.trainingSteps = network.trainingSteps;
    ForEachValue(network, [&](const double& v) { snapshot.values.push_back(v); });
    return snapshot;
}

bool RestoreSnapshot(ZARN_NETWORK& network, const NetworkSnapshot& snapshot) {
    if (snapshot.Empty() || LayerSizes(network) != snapshot.sizes ||
        network.shape != snapshot.shape)
        return false;
    // This pass only counts. Equal layer sizes do not show that the neurons have as many inputs,
    // and checking the total before the first write keeps a refused network untouched and the
    // index below within `values`.
    size_t count = 0;
    ForEachValue(network, [&](const double&) { ++count; });
    if (count != snapshot.values.size()) return false;
    size_t i = 0;
    ForEachValue(network, [&](double& v) { v = snapshot.values[i++]; });
    network.trainingSteps = snapshot.trainingSteps;
    return true;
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
        // Build may have drawn numbers before it threw, so the sequence is put back on this path
        // too.
        RestoreRandomState(random);
        throw;
    }
    RestoreRandomState(random);
    RestoreSnapshot(*copy, TakeSnapshot(network));
    return copy;
}
