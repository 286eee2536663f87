// The forward pass and the training step.
//
// Every sum is formed in exactly the order that defines it (a neuron's net input weight by
// weight from input 0 up, the bias last; a hidden error neuron by neuron of the layer above),
// so any kernel here gives the same bits as the plain loops; -ffp-contract=off keeps the
// compiler from fusing a multiply into an add. Speed comes from the layout instead: the
// weights in one block per layer, contiguous activations, independent sums of different
// neurons side by side, and one fused pass that computes the error terms of a layer while it
// updates the weights above it.
#include "engine/network.h"

#include "engine/network_storage.h"

#include <algorithm>
#include <atomic>
#include <thread>

using namespace zarn_engine;

namespace {

// Holds the network's `busy` flag for the duration of a pass: waits while another pass holds
// it, and clears it however the pass ends.
class BusyGuard {
public:
    explicit BusyGuard(bool& flag) : flag_(flag) {
        bool expected = false;
        while (!flag_.compare_exchange_weak(expected, true, std::memory_order_acquire,
                                            std::memory_order_relaxed)) {
            expected = false;
            std::this_thread::yield();
        }
    }
    ~BusyGuard() { flag_.store(false, std::memory_order_release); }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    std::atomic_ref<bool> flag_;
};

// The input layer holds the inputs themselves: missing ones read as 0, extra ones are unused.
void LoadInputs(Storage& storage, const ZARN_DATA& inputs) {
    LayerPlan& layer = storage.layers[0];
    for (int32_t i = 0; i < layer.neuronCount; ++i) {
        const double v = inputs.Get(i);
        layer.outputs[i] = v;
        layer.neurons[i].sum = v;
        layer.neurons[i].output = v;
    }
}

// The bias is added last, as the weight of the constant input -1.
inline double Fire(ZARN_NEURON& neuron, double weighted, double& output) {
    const double net = neuron.bias * BiasInput + weighted;
    neuron.sum = net;
    output = Logistic(net);
    neuron.output = output;
    return output;
}

void ForwardLayer(const LayerPlan& layer, const double* __restrict inputs) {
    const int32_t n = layer.neuronCount;
    const size_t p = size_t(layer.inputCount);
    const double* __restrict w = layer.weights;
    double* __restrict out = layer.outputs;
    int32_t j = 0;
    // Eight neurons at a time: eight independent sums, each in its own order.
    constexpr int Block = 8;
    for (; j + Block <= n; j += Block) {
        double acc[Block] = {};
        const double* row = w + size_t(j) * p;
        for (size_t k = 0; k < p; ++k) {
            const double x = inputs[k];
            for (int c = 0; c < Block; ++c) acc[c] = row[c * p + k] * x + acc[c];
        }
        for (int c = 0; c < Block; ++c) Fire(layer.neurons[j + c], acc[c], out[j + c]);
    }
    for (; j < n; ++j) {
        double acc = 0.0;
        const double* row = w + size_t(j) * p;
        for (size_t k = 0; k < p; ++k) acc = row[k] * inputs[k] + acc;
        Fire(layer.neurons[j], acc, out[j]);
    }
}

// delta = Gain * o * (1 - o) * e, o * (1 - o) being the derivative of Sigmoid.
inline double ErrorTerm(double o, double e) { return Gain * o * (1.0 - o) * e; }

inline void SetDelta(const LayerPlan& layer, int32_t j, double delta) {
    layer.deltas[j] = delta;
    layer.neurons[j].delta = delta;
}

// New changes and new weights of a layer whose error terms are known, from the activations of
// the layer below. With `errors`, also accumulates the error of each neuron below from the
// weights before they change.
void UpdateLayer(const LayerPlan& layer, const double* __restrict below,
                 double* __restrict errors) {
    const int32_t n = layer.neuronCount;
    const size_t p = size_t(layer.inputCount);
    for (int32_t m = 0; m < n; ++m) {
        ZARN_NEURON& neuron = layer.neurons[m];
        const double delta = layer.deltas[m];
        const double step = LearningRate * delta;
        double* __restrict w = layer.weights + size_t(m) * p;
        double* __restrict dw = layer.deltaWeights + size_t(m) * p;
        if (errors) {
            // The bias of the neuron above joins each of its weights in the error below.
            const double viaBias = delta * neuron.bias;
            for (size_t k = 0; k < p; ++k) {
                const double weight = w[k];
                errors[k] = delta * weight + errors[k];
                errors[k] = viaBias + errors[k];
                const double change = step * below[k] + Momentum * dw[k];
                dw[k] = change;
                w[k] = weight + change;
            }
        } else {
            for (size_t k = 0; k < p; ++k) {
                const double change = step * below[k] + Momentum * dw[k];
                dw[k] = change;
                w[k] = w[k] + change;
            }
        }
        const double biasChange = step * BiasInput + Momentum * neuron.deltaBias;
        neuron.deltaBias = biasChange;
        neuron.bias = neuron.bias + biasChange;
    }
}

} // namespace

namespace zarn_engine {

void ForwardGeneral(Storage& storage) {
    auto& layers = storage.layers;
    for (size_t l = 1; l < layers.size(); ++l) ForwardLayer(layers[l], layers[l - 1].outputs);
}

void BackwardGeneral(Storage& storage, const ZARN_DATA& targets) {
    auto& layers = storage.layers;
    const size_t last = layers.size() - 1;
    const LayerPlan& output = layers[last];
    for (int32_t j = 0; j < output.neuronCount; ++j) {
        const double o = output.outputs[j];
        SetDelta(output, j, ErrorTerm(o, targets.Get(j) - o));
    }
    // Layer l's changes are made while the error of layer l-1 is gathered from its weights:
    // each weight is read once, before it changes, for both.
    for (size_t l = last; l >= 1; --l) {
        const LayerPlan& below = layers[l - 1];
        if (l == 1) {
            UpdateLayer(layers[l], below.outputs, nullptr);
            break;
        }
        double* errors = storage.errors;
        std::fill(errors, errors + below.neuronCount, 0.0);
        UpdateLayer(layers[l], below.outputs, errors);
        for (int32_t j = 0; j < below.neuronCount; ++j)
            SetDelta(below, j, ErrorTerm(below.outputs[j], errors[j]));
    }
}

void ChooseKernels(Storage& storage) {
    storage.forward = ForwardGeneral;
    storage.backward = BackwardGeneral;
}

} // namespace zarn_engine

void ZARN_NETWORK::Forward(const ZARN_DATA& inputs, ZARN_DATA& outputs) {
    BusyGuard guard(busy);
    if (layerCount == 0) return;
    LoadInputs(*storage, inputs);
    storage->forward(*storage);
    const LayerPlan& last = storage->layers.back();
    // Resize only when the size differs: every element is written below anyway.
    if (outputs.count != last.neuronCount) outputs.Resize(last.neuronCount);
    std::copy(last.outputs, last.outputs + last.neuronCount, outputs.values);
}

void ZARN_NETWORK::TrainStep(const ZARN_DATA& inputs, const ZARN_DATA& targets,
                             int32_t continueFlag) {
    if (continueFlag == 0) {
        ResetWeights();
        trainingSteps = 0;
    }
    if (layerCount < 2) return;
    {
        // The forward pass of the step; its output vector would only be discarded.
        BusyGuard guard(busy);
        LoadInputs(*storage, inputs);
        storage->forward(*storage);
    }
    storage->backward(*storage, targets);
    trainingSteps += 1;
}
