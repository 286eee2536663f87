#pragma once
// Forward passes of several input rows side by side, for work that runs many passes which do
// not depend on one another (the error by horizon runs one closed loop from every unseen row).
// Lane r of a batch is one input row; its outputs are exactly the bits that Forward gives for
// that row, every sum formed in Forward's order: only the rows are side by side, in the lanes
// of a vector, never the terms of one sum.
//
// A batch reads the network's weights and biases and writes only its own arrays: the neurons'
// sums and outputs and the network's `busy` flag stay as they were, so batches on several
// threads may share one network while nothing changes it. A batch belongs to the network it
// was made for as the network stands: after Build or a load of another shape, make a new one.
#include <cstdint>
#include <vector>

#include "engine/network.h"

class ForwardBatch {
public:
    // Rows side by side.
    static constexpr int32_t Lanes = 16;

    explicit ForwardBatch(const ZARN_NETWORK& network);
    ForwardBatch(const ForwardBatch&) = delete;
    ForwardBatch& operator=(const ForwardBatch&) = delete;

    // The width of the input layer and of the output layer.
    int32_t InputCount() const { return inputCount_; }
    int32_t OutputCount() const { return outputCount_; }

    // Input k of lane r is Inputs()[k * Lanes + r]: input by input, the lanes side by side.
    // Each starts at 0.
    double* Inputs() { return layers_.empty() ? nullptr : layers_[0]; }

    // The network on every lane's inputs. An empty network gives nothing.
    void Run();

    // Output j of lane r is Outputs()[j * Lanes + r], as Run left it; nullptr for an empty
    // network.
    const double* Outputs() const { return layers_.empty() ? nullptr : layers_.back(); }

private:
    const ZARN_NETWORK& network_;
    int32_t inputCount_ = 0, outputCount_ = 0;
    std::vector<double> activations_; // every layer's neurons, Lanes values each
    std::vector<double*> layers_;     // each layer's first value in activations_
};
