#pragma once
// A copy of a network's state kept in memory, so that automatic training can go back to the
// network of an earlier run: every weight, bias and their last changes (the momentum of the
// next step), the neurons' last pass, and the training count. Restoring gives back the very
// same doubles, so training on from a restored network goes exactly as it would have gone from
// the original.
#include <memory>
#include <string>
#include <vector>

#include "engine/network.h"

struct NetworkSnapshot {
    std::string shape;            // the network's shape text; empty for no snapshot
    std::vector<int32_t> sizes;   // neurons per layer
    double trainingSteps = 0;
    std::vector<double> values;   // per neuron in order: weights, deltaWeights, bias, deltaBias,
                                  // delta, sum, output

    bool Empty() const { return sizes.empty(); }
};

NetworkSnapshot TakeSnapshot(const ZARN_NETWORK& network);
// Writes the snapshot back into `network`. False, leaving it untouched, when the network's
// layers are no longer those of the snapshot (it was rebuilt or loaded since).
bool RestoreSnapshot(ZARN_NETWORK& network, const NetworkSnapshot& snapshot);

// A copy of `network` that passes forward exactly as it does (the same weights and biases, the
// same layout), and leaves the program's random sequence where it was. Call it on the thread
// that draws from that sequence (the owner's), never while a run trains the network.
std::unique_ptr<ZARN_NETWORK> CopyNetwork(const ZARN_NETWORK& network);
