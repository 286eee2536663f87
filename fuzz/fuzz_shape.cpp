// Fuzz target of the shape text: arbitrary bytes as the text of Build, then a forward pass and
// training steps on the network it gives.
// layers: text engine
//
// Beyond crashes it checks Build against the rule read straight from the text: the layers are
// the fields for index 0, 1, ... up to the first blank one, each field's leading integer is a
// layer size, shapes beyond the engine's limits are refused and leave an empty network, and the
// counts of the network match the sizes.
#include "engine/network.h"
#include "text/error.h"
#include "text/random.h"
#include "text/text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

// The reference reads the fields one index at a time, which is quadratic in the text.
constexpr size_t MaxInput = 2048;
// Shapes under the limits but this large take long to build and train without showing more.
constexpr int64_t FastWeights = 300000;

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "fuzz_shape: %s: [%s]\n", what, detail.c_str());
    std::abort();
}

std::vector<int32_t> ReferenceSizes(const std::string& text) {
    std::vector<int32_t> sizes;
    for (int i = 0;; ++i) {
        const std::string token = GetField(text, '-', i, '"');
        if (std::all_of(token.begin(), token.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= 32; }))
            break;
        sizes.push_back(LeadingInt(token));
    }
    return sizes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > MaxInput) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<int32_t> sizes = ReferenceSizes(text);

    double weights = 0, neurons = 0;
    int64_t synapses = 0;
    int64_t previous = 1;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const int64_t n = sizes[i];
        // Without nested branches: clang 14 compiles `if (n > 0) { ...; if (previous > 0) ...`
        // here as if previous were always positive (the fault this target found in Build).
        const double layerNeurons = n > 0 ? double(n) : 0;
        const double inputs = previous > 0 ? double(previous) : 0;
        neurons += layerNeurons;
        weights += layerNeurons * inputs;
        if (i > 0)
            synapses = std::clamp<int64_t>(synapses + previous * n,
                                           std::numeric_limits<int32_t>::min(),
                                           std::numeric_limits<int32_t>::max());
        previous = n;
    }
    const bool tooLarge = weights > double(ZARN_NETWORK::MaxWeights) ||
                          neurons > double(ZARN_NETWORK::MaxNeurons);
    if (!tooLarge && weights > double(FastWeights)) return 0;

    static ZARN_NETWORK* const shared = new ZARN_NETWORK; // rebuilt by every input, as the workbench does
    ZARN_NETWORK& net = *shared;
    try {
        net.Build(text);
    } catch (const ZarnError& e) {
        if (!tooLarge) Fail("shape under the limits refused", text + ": " + e.what());
        if (net.layerCount != 0 || net.synapseCount != 0) Fail("refused shape left a network", text);
        return 0;
    }
    if (tooLarge) Fail("shape beyond the limits built", text);
    if (net.shape != text) Fail("shape text not kept", text);
    if (net.layerCount != int32_t(sizes.size())) Fail("wrong layer count", text);
    if (net.synapseCount != synapses) Fail("wrong synapse count", text);
    int32_t inputs = 1;
    for (int32_t l = 0; l < net.layerCount; ++l) {
        const ZARN_LAYER& layer = net.layers[l];
        if (layer.neuronCount != std::max(sizes[l], 0)) Fail("wrong layer size", text);
        for (int32_t n = 0; n < layer.neuronCount; ++n) {
            const ZARN_NEURON& neuron = layer.neurons[n];
            if (neuron.inputCount != std::max(inputs, 0)) Fail("wrong input count", text);
            if (!(std::fabs(neuron.bias) > 0 && std::fabs(neuron.bias) < 1))
                Fail("initial bias out of range", text);
            for (int32_t k = 0; k < neuron.inputCount; ++k)
                if (!(std::fabs(neuron.weights[k]) > 0 && std::fabs(neuron.weights[k]) < 1))
                    Fail("initial weight out of range", text);
        }
        inputs = sizes[l];
    }

    // The inputs vector is as wide as the workbench makes it, one more and one less, so that
    // missing and extra inputs are both met.
    const int32_t width = net.layerCount > 0 ? net.layers[0].neuronCount : 0;
    const int32_t variant = size % 3;
    ZARN_DATA in(width + variant - 1), out, target(1);
    for (int32_t i = 0; i < in.count; ++i)
        in.Set(i, i % 2 ? 0.75 : 0.25);
    target.Set(0, 0.5);
    net.Forward(in, out);
    if (net.layerCount > 0 && out.count != net.layers[net.layerCount - 1].neuronCount)
        Fail("outputs not as wide as the output layer", text);
    for (int32_t i = 0; i < out.count; ++i)
        if (!(out.Get(i) >= 0 && out.Get(i) <= 1)) Fail("output outside [0, 1]", text);
    net.TrainStep(in, target, 0);
    net.TrainStep(in, target, 1);
    if (net.busy) Fail("busy after a step", text);
    const double expected = net.layerCount >= 2 ? 2 : net.trainingSteps;
    if (net.trainingSteps != expected) Fail("training steps not counted", text);
    return 0;
}
