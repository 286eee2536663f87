/*
 * Carves one zeroed block into per-layer arrays and hands their start pointers to the network's
 * storage for each pass.
 */
#include "engine/forward_batch.h"

#include "engine/network_storage.h"

ForwardBatch::ForwardBatch(const ZARN_NETWORK& network) : network_(network) {
    if (network.layerCount == 0) return;
    size_t neurons = 0;
    for (int32_t l = 0; l < network.layerCount; ++l)
        neurons += size_t(network.layers[l].neuronCount);
    // Sized in full first, because growing it later would leave the pointers in layers_ dangling.
    activations_.assign(neurons * size_t(Lanes), 0.0);
    double* next = activations_.data();
    for (int32_t l = 0; l < network.layerCount; ++l) {
        // Layers of 2 and 3 neurons start at offsets 0 and 32.
        layers_.push_back(next);
        next += size_t(network.layers[l].neuronCount) * size_t(Lanes);
    }
    inputCount_ = network.layers[0].neuronCount;
    outputCount_ = network.layers[network.layerCount - 1].neuronCount;
}

void ForwardBatch::Run() {
    if (layers_.empty()) return;
    network_.storage->forwardBatch(*network_.storage, layers_.data());
}
