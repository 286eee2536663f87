// The engine's classes, construction from a shape text and the random initial weights.
#include "engine/network.h"

#include "engine/network_storage.h"
#include "text/error.h"
#include "text/random.h"
#include "text/text.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

using namespace zarn_engine;

// ---- ZARN_DATA ------------------------------------------------------------------------------

ZARN_DATA::ZARN_DATA(int32_t count) : count(0), values(nullptr) { Resize(count); }

ZARN_DATA::~ZARN_DATA() { delete[] values; }

void ZARN_DATA::Resize(int32_t newCount) {
    // Same size: the storage is reused, but the values start again from 0 as after a fresh
    // allocation. Callers that resize once per pass (Forward) thus allocate nothing.
    if (newCount > 0 && newCount == count) {
        std::fill(values, values + count, 0.0);
        return;
    }
    Clear();
    if (newCount > 0) {
        values = new double[newCount]();
        count = newCount;
    }
}

void ZARN_DATA::Clear() {
    delete[] values;
    values = nullptr;
    count = 0;
}

// ---- Random initial values -----------------------------------------------------------------

double RandomWeight() {
    int32_t negative = RandomRange(0, 2);
    int32_t magnitude = RandomRange(1, 1000);
    double value = magnitude * 0.001;
    return negative == 1 ? -value : value;
}

double Sigmoid(double net) { return Logistic(net); }

// ---- ZARN_NEURON ---------------------------------------------------------------------------

ZARN_NEURON::ZARN_NEURON()
    : inputCount(0), weights(nullptr), delta(0), deltaWeights(nullptr), bias(0), deltaBias(0),
      sum(0), output(0) {
    Clear();
}

// The arrays are slices of the network's storage, which the network releases.
ZARN_NEURON::~ZARN_NEURON() = default;

void ZARN_NEURON::Clear() {
    weights = nullptr;
    deltaWeights = nullptr;
    inputCount = 0;
    sum = 0;
    output = 0;
    delta = 0;
    deltaBias = 0;
    bias = RandomWeight();
}

void ZARN_NEURON::Setup(int32_t count, double* weightSlice, double* deltaWeightSlice) {
    Clear();
    if (count < 1) return;
    for (int32_t k = 0; k < count; ++k) {
        weightSlice[k] = RandomWeight();
        deltaWeightSlice[k] = 0;
    }
    weights = weightSlice;
    deltaWeights = deltaWeightSlice;
    inputCount = count;
}

// ---- ZARN_LAYER ----------------------------------------------------------------------------

ZARN_LAYER::ZARN_LAYER() : neuronCount(0), neurons(nullptr) {}

ZARN_LAYER::~ZARN_LAYER() { Clear(); }

void ZARN_LAYER::Clear() {
    delete[] neurons;
    neurons = nullptr;
    neuronCount = 0;
}

void ZARN_LAYER::Setup(int32_t count, int32_t inputs, double* weightBlock,
                       double* deltaWeightBlock) {
    Clear();
    if (count < 1) return;
    neurons = new ZARN_NEURON[count];
    neuronCount = count;
    const size_t stride = inputs > 0 ? size_t(inputs) : 0;
    for (int32_t j = 0; j < count; ++j)
        neurons[j].Setup(inputs, weightBlock + j * stride, deltaWeightBlock + j * stride);
}

// ---- ZARN_NETWORK: construction ------------------------------------------------------------

namespace zarn_engine {

AlignedBlock AllocateBlock(size_t count, bool zeroed) {
    if (count == 0) count = 1;
    auto* p = static_cast<double*>(
        ::operator new[](count * sizeof(double), std::align_val_t(BlockAlignment)));
    if (zeroed) std::fill(p, p + count, 0.0);
    return AlignedBlock(p);
}

} // namespace zarn_engine

namespace {

// Rows of a layer's block start on a cache line of their own.
size_t RoundUpToLine(size_t count) {
    const size_t perLine = BlockAlignment / sizeof(double);
    return (count + perLine - 1) / perLine * perLine;
}

// The fields of a shape text as GetField gives them for index 0, 1, 2, ..., up to the first
// one that is blank (only characters of code 32 or below). One pass over the text: asking
// GetField for each index would rescan the text from its start every time.
std::vector<std::string> ShapeTokens(std::string_view text) {
    const char separator = '-', quote = '"';
    std::vector<std::string> tokens;
    size_t start = 0;
    for (;;) {
        size_t end = start;
        for (bool inside = false; end < text.size(); ++end) {
            if (text[end] == quote) inside = !inside;
            else if (text[end] == separator && !inside) break;
        }
        std::string token = start < text.size() ? GetField(text.substr(start), separator, 0, quote)
                                                : std::string();
        bool blank = std::all_of(token.begin(), token.end(),
                                 [](char c) { return static_cast<unsigned char>(c) <= 32; });
        if (blank) break;
        tokens.push_back(std::move(token));
        if (end >= text.size()) break; // the next field would be past the end: empty
        start = end + 1;
    }
    return tokens;
}

std::string ToText(unsigned __int128 value) {
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + int(value % 10)));
        value /= 10;
    } while (value != 0);
    return digits;
}

// The layer sizes as the network would hold them, for the messages; a text of many thousand
// layers is cut short.
std::string ShapeForMessage(const std::vector<int32_t>& sizes) {
    const size_t longest = 60;
    std::string text;
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (i > 0) text += '-';
        text += std::to_string(std::max(sizes[i], 0));
        if (text.size() > longest) {
            if (i + 1 < sizes.size()) text += "...";
            break;
        }
    }
    return text;
}

std::string CutForMessage(const std::string& text) {
    const size_t longest = 60;
    return text.size() > longest ? text.substr(0, longest) + "..." : text;
}

// `pattern`: the shape at %1, the count at %2, the limit at %3.
Message TooLarge(const char* pattern, const std::vector<int32_t>& sizes, unsigned __int128 total,
                 int64_t limit) {
    return {pattern, {ShapeForMessage(sizes), ToText(total), std::to_string(limit)}};
}

Message OutOfMemory(const std::string& shapeText) {
    return {QT_TRANSLATE_NOOP("Messages", "Síť %1 je příliš velká: není dost paměti."), {shapeText}};
}

} // namespace

ZARN_NETWORK::ZARN_NETWORK()
    : layerCount(0), layers(nullptr), synapseCount(0), trainingSteps(0), busy(false),
      storage(nullptr) {
    Clear();
}

ZARN_NETWORK::~ZARN_NETWORK() { Clear(); }

void ZARN_NETWORK::Clear() {
    // The layers go first: their neurons point into the storage's blocks.
    delete[] layers;
    layers = nullptr;
    layerCount = 0;
    delete storage;
    storage = nullptr;
    synapseCount = 0;
    trainingSteps = 0;
    shape.clear();
    busy = false;
}

void ZARN_NETWORK::Build(const std::string& shapeText) {
    Randomize();
    Clear();

    std::vector<int32_t> sizes;
    try {
        for (const auto& token : ShapeTokens(shapeText)) sizes.push_back(LeadingInt(token));
    } catch (const std::bad_alloc&) {
        throw ZarnError(OutOfMemory(CutForMessage(shapeText)));
    }

    // Totals before anything is allocated, wide enough that no shape text overflows them.
    unsigned __int128 weightTotal = 0, neuronTotal = 0;
    int64_t synapses = 0;
    {
        int64_t previous = 1; // the input layer's neurons have one input each
        for (size_t i = 0; i < sizes.size(); ++i) {
            const int64_t n = sizes[i];
            // Empty layers count as 0 neurons and give the next layer 0 inputs. Written
            // without nested branches: clang 14 (which builds the fuzz targets) compiles
            // `if (n > 0) { ...; if (previous > 0) ... }` here as if previous were always
            // positive, and refused -5-3-1 as 2^64 - 12 weights.
            const uint64_t neurons = n > 0 ? uint64_t(n) : 0;
            const uint64_t inputs = previous > 0 ? uint64_t(previous) : 0;
            neuronTotal += neurons;
            weightTotal += neurons * inputs; // each factor below 2^31
            if (i > 0) {
                // The counts enter as read, negative ones too; the sum is kept inside the
                // count's 32-bit range instead of overflowing it.
                synapses += previous * n;
                synapses = std::clamp<int64_t>(synapses, std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max());
            }
            previous = n;
        }
    }
    if (neuronTotal > uint64_t(MaxNeurons))
        throw ZarnError(TooLarge(QT_TRANSLATE_NOOP("Messages", "Síť %1 je příliš velká: %2 neuronů, nejvýše %3."),
                                 sizes, neuronTotal, MaxNeurons));
    if (weightTotal > uint64_t(MaxWeights))
        throw ZarnError(TooLarge(QT_TRANSLATE_NOOP("Messages", "Síť %1 je příliš velká: %2 vah, nejvýše %3."),
                                 sizes, weightTotal, MaxWeights));

    try {
        LayOut(sizes);
        shape = shapeText;
    } catch (const std::bad_alloc&) {
        Clear();
        throw ZarnError(OutOfMemory(ShapeForMessage(sizes)));
    }
    synapseCount = int32_t(synapses);
}

void ZARN_NETWORK::LayOut(const std::vector<int32_t>& sizes) {
    if (sizes.empty()) return;
    storage = new Storage();
    auto& plan = storage->layers;
    plan.resize(sizes.size());

    // Block offsets: each layer's rows start on a cache line.
    size_t blockSize = 0, neuronCount = 0, widest = 0;
    std::vector<size_t> offsets(sizes.size());
    int32_t previous = 1;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const int32_t n = std::max(sizes[i], 0);
        const int32_t inputs = previous > 0 ? previous : 0;
        plan[i].neuronCount = n;
        plan[i].inputCount = n > 0 ? inputs : 0;
        offsets[i] = blockSize;
        blockSize += RoundUpToLine(size_t(n) * size_t(inputs));
        neuronCount += size_t(n);
        widest = std::max(widest, size_t(n));
        previous = sizes[i];
    }
    // The weight blocks are written once, by the neurons' setup below and the padding after
    // each layer: a network of millions of weights is built in one pass over its memory.
    storage->weights = AllocateBlock(blockSize, false);
    storage->deltaWeights = AllocateBlock(blockSize, false);
    storage->scratch = AllocateBlock(2 * neuronCount + 3 * widest, true);

    layers = new ZARN_LAYER[sizes.size()];
    layerCount = int32_t(sizes.size());
    double* scratch = storage->scratch.get();
    previous = 1;
    for (int32_t i = 0; i < layerCount; ++i) {
        zarn_engine::LayerPlan& p = plan[i];
        p.weights = storage->weights.get() + offsets[i];
        p.deltaWeights = storage->deltaWeights.get() + offsets[i];
        p.outputs = scratch;
        p.deltas = scratch + p.neuronCount;
        scratch += 2 * size_t(p.neuronCount);
        layers[i].Setup(sizes[i], previous, p.weights, p.deltaWeights);
        p.neurons = layers[i].neurons;
        const size_t used = size_t(p.neuronCount) * size_t(p.inputCount);
        const size_t padded = RoundUpToLine(used);
        std::fill(p.weights + used, p.weights + padded, 0.0);
        std::fill(p.deltaWeights + used, p.deltaWeights + padded, 0.0);
        previous = sizes[i];
    }
    storage->errors = scratch;
    storage->viaBias = scratch + widest;
    storage->steps = scratch + 2 * widest;
    ChooseKernels(*storage);
}

void ZARN_NETWORK::ResetWeights() {
    if (layerCount < 2) return;
    for (int32_t l = 1; l < layerCount; ++l) {
        ZARN_LAYER& layer = layers[l];
        for (int32_t j = 0; j < layer.neuronCount; ++j) {
            ZARN_NEURON& neuron = layer.neurons[j];
            for (int32_t k = 0; k < neuron.inputCount; ++k) {
                neuron.weights[k] = RandomWeight();
                neuron.deltaWeights[k] = 0;
            }
            neuron.bias = RandomWeight();
            neuron.deltaBias = 0;
        }
    }
}
