#pragma once
// The network's passes written the plainest way, step by step as they are defined, over
// vectors of neurons: the yardstick for the engine's laid-out kernels, which must give the same
// bits. Copies its numbers from a built ZARN_NETWORK and compares itself with one.
#include "engine/exponential.h"
#include "engine/network.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace reference {

// weights and deltaWeights run in parallel and have equal length. deltaWeights and deltaBias hold
// the last changes and must survive between steps, because half of them enters the next change.
struct Neuron {
    std::vector<double> weights, deltaWeights;
    double delta = 0, bias = 0, deltaBias = 0, sum = 0, output = 0;
};

using Layer = std::vector<Neuron>;

// The engine's own exponential, which gives the same bits on every machine.
inline double Sigmoid(double net) { return 1.0 / (zarn_engine::Exp(0.0 - net) + 1.0); }

struct Network {
    std::vector<Layer> layers;

    // A deep copy that includes the last changes, deltas, sums and outputs, so a comparison can
    // begin in the middle of training. Later passes on net do not reach it.
    explicit Network(const ZARN_NETWORK& net) {
        for (int32_t l = 0; l < net.layerCount; ++l) {
            Layer layer;
            for (int32_t j = 0; j < net.layers[l].neuronCount; ++j) {
                const ZARN_NEURON& from = net.layers[l].neurons[j];
                Neuron n;
                n.weights.assign(from.weights, from.weights + from.inputCount);
                n.deltaWeights.assign(from.deltaWeights, from.deltaWeights + from.inputCount);
                n.delta = from.delta;
                n.bias = from.bias;
                n.deltaBias = from.deltaBias;
                n.sum = from.sum;
                n.output = from.output;
                layer.push_back(n);
            }
            layers.push_back(layer);
        }
    }

    std::vector<double> Forward(const std::vector<double>& inputs) {
        if (layers.empty()) return {};
        for (size_t i = 0; i < layers[0].size(); ++i) {
            double v = i < inputs.size() ? inputs[i] : 0.0;
            layers[0][i].sum = v;
            layers[0][i].output = v;
        }
        for (size_t l = 1; l < layers.size(); ++l) {
            for (Neuron& n : layers[l]) {
                double net = 0;
                // The products are added in rising k, starting from 0, with the bias last. Weights
                // 0.2 and 0.4 on outputs 1 and 0.5 with bias 0.1 give 0.2 + 0.2 - 0.1 = 0.3.
                for (size_t k = 0; k < n.weights.size(); ++k)
                    net = n.weights[k] * layers[l - 1][k].output + net;
                net = n.bias * -1.0 + net;
                n.sum = net;
                n.output = Sigmoid(net);
            }
        }
        std::vector<double> out;
        for (const Neuron& n : layers.back()) out.push_back(n.output);
        return out;
    }

    // The rule of TrainingSettings written out: each weight's change is the step times the
    // input, less rate times decay times the weight (only with a decay), plus the momentum's
    // share of the last change; a bias is not decayed.
    void TrainStep(const std::vector<double>& inputs, const std::vector<double>& targets,
                   const TrainingSettings& settings = {}) {
        const double rate = settings.learningRate, momentum = settings.momentum;
        if (layers.size() < 2) return;
        Forward(inputs);
        for (size_t l = layers.size() - 1; l >= 1; --l) {
            for (size_t j = 0; j < layers[l].size(); ++j) {
                Neuron& n = layers[l][j];
                const double o = n.output;
                double e;
                if (l == layers.size() - 1) {
                    e = (j < targets.size() ? targets[j] : 0.0) - o;
                } else {
                    e = 0;
                    for (const Neuron& m : layers[l + 1]) {
                        e = m.delta * m.weights[j] + e;
                        e = m.delta * m.bias + e;
                    }
                }
                n.delta = 1.0 * o * (1.0 - o) * e;
                for (size_t k = 0; k < n.weights.size(); ++k) {
                    double change = rate * n.delta * layers[l - 1][k].output;
                    if (settings.weightDecay != 0)
                        change = change - rate * settings.weightDecay * n.weights[k];
                    n.deltaWeights[k] = change + momentum * n.deltaWeights[k];
                }
                n.deltaBias = rate * n.delta * -1.0 + momentum * n.deltaBias;
            }
        }
        for (size_t l = 1; l < layers.size(); ++l) {
            for (Neuron& n : layers[l]) {
                for (size_t k = 0; k < n.weights.size(); ++k)
                    n.weights[k] = n.weights[k] + n.deltaWeights[k];
                n.bias = n.bias + n.deltaBias;
            }
        }
    }
};

// Every number of every neuron equal to the last bit (NaN matching NaN).
inline void ExpectSameBits(const Network& ref, const ZARN_NETWORK& net, const std::string& where) {
    // Comparing bytes tells 0.0 from -0.0, which == does not. NaNs match whatever their bits.
    auto same = [](double a, double b) {
        return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
    };
    // The sizes are asserted before any indexing. A failed ASSERT leaves only this function, so
    // the calling test goes on.
    ASSERT_EQ(int32_t(ref.layers.size()), net.layerCount) << where;
    for (int32_t l = 0; l < net.layerCount; ++l) {
        ASSERT_EQ(int32_t(ref.layers[l].size()), net.layers[l].neuronCount) << where;
        for (int32_t j = 0; j < net.layers[l].neuronCount; ++j) {
            const Neuron& r = ref.layers[l][j];
            const ZARN_NEURON& n = net.layers[l].neurons[j];
            const std::string at = where + ", neuron " + std::to_string(l) + "-" + std::to_string(j);
            ASSERT_EQ(int32_t(r.weights.size()), n.inputCount) << at;
            for (int32_t k = 0; k < n.inputCount; ++k) {
                ASSERT_TRUE(same(r.weights[k], n.weights[k])) << at << " weight " << k;
                ASSERT_TRUE(same(r.deltaWeights[k], n.deltaWeights[k])) << at << " change " << k;
            }
            ASSERT_TRUE(same(r.bias, n.bias)) << at << " bias";
            ASSERT_TRUE(same(r.deltaBias, n.deltaBias)) << at << " bias change";
            ASSERT_TRUE(same(r.delta, n.delta)) << at << " delta";
            ASSERT_TRUE(same(r.sum, n.sum)) << at << " sum";
            ASSERT_TRUE(same(r.output, n.output)) << at << " output";
        }
    }
}

} // namespace reference
