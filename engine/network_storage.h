#pragma once
// Inside the engine only: how a built network lays out its numbers for the passes, and the
// passes that run over that layout.
//
// Every weight of a layer lies in one block, neuron after neuron, and every neuron's
// `weights` and `deltaWeights` point at its own row of that block, so whoever writes a weight
// through the neuron (the network-file loader) writes what the passes read. Activations and
// error terms are kept twice: in the neurons, where the rest of the program reads them, and in
// one contiguous array per layer, which is what the inner loops read.
#include "engine/exponential.h"
#include "engine/network.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace zarn_engine {

// The constant of the error terms: no setting changes it. The learning rate, the momentum and
// the weight decay are the step's TrainingSettings (engine/network.h).
constexpr double Gain = 1.0;
// The constant input that every bias multiplies.
constexpr double BiasInput = -1.0;

// Sigmoid, visible to the kernels so that it inlines. The exponential of (0 - net), plus 1,
// 1 divided by that: an overflowing exponential gives exactly 0, an underflowing one 1. The
// exponential is the engine's own (exponential.h), the same bits on every machine.
inline double Logistic(double net) { return 1.0 / (Exp(0.0 - net) + 1.0); }
// Logistic of every lane of a vector of net inputs, lane by lane the bits of Logistic.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi" // inlined only: no call passes a vector
template <class V>
inline V LogisticLanes(V net) {
    return 1.0 / (ExpLanes(0.0 - net) + 1.0);
}
#pragma GCC diagnostic pop

// Blocks start on a cache line so that the vector loads of a row stay within as few lines as
// the row needs.
constexpr size_t BlockAlignment = 64;

struct AlignedFree {
    void operator()(double* p) const { ::operator delete[](p, std::align_val_t(BlockAlignment)); }
};
using AlignedBlock = std::unique_ptr<double[], AlignedFree>;

// Room for count doubles, each 0 when `zeroed`; throws std::bad_alloc.
AlignedBlock AllocateBlock(size_t count, bool zeroed);

struct LayerPlan {
    int32_t neuronCount;
    int32_t inputCount;   // per neuron; 0 for neurons without inputs
    double* weights;      // neuronCount rows of inputCount weights
    double* deltaWeights; // the same shape
    double* outputs;      // neuronCount activations of the last forward pass
    double* deltas;       // neuronCount error terms of the last training step
    ZARN_NEURON* neurons;
};

struct Storage;
// A forward pass: the inputs into the input layer, then every layer after it.
using ForwardKernel = void (*)(Storage&, const ZARN_DATA& inputs);
// A training step without its start over and count: a forward pass, back-propagation of the
// targets, the changes applied with the settings' rate and momentum (and, in the kernels made
// for it, their weight decay; the others add no decay term at all).
using TrainKernel = void (*)(Storage&, const ZARN_DATA& inputs, const ZARN_DATA& targets,
                             const TrainingSettings& settings);

// Forward passes of ForwardBatch::Lanes rows side by side (engine/forward_batch.h): layer l's
// activations at activations[l], neuron by neuron, the lanes of each side by side; layer 0
// holds the inputs.
using BatchKernel = void (*)(const Storage&, double* const* activations);

struct Storage {
    AlignedBlock weights, deltaWeights, scratch;
    std::vector<LayerPlan> layers;
    // Scratch of the widest layer's width: the errors gathered for a layer, and for the layer
    // above it each neuron's delta times bias and learning rate times delta.
    double* errors = nullptr;
    double* viaBias = nullptr;
    double* steps = nullptr;
    ForwardKernel forward = nullptr;
    TrainKernel train = nullptr;      // without weight decay
    TrainKernel trainDecay = nullptr; // with it
    BatchKernel forwardBatch = nullptr;
};

// The instruction sets the kernels are compiled for. Every kernel exists in the default set,
// compiled for the build's own target; on x86-64 also in versions for the newer levels that the
// default target lacks. All of them give the same bits.
enum class KernelSet { Default, X86_64_V3, X86_64_V4 };

// The sets this build has and this processor runs, the widest last.
std::vector<KernelSet> AvailableKernelSets();
// "default", "x86-64-v3" or "x86-64-v4".
const char* KernelSetName(KernelSet set);
// The set that the networks built from now on run: at start the widest available.
KernelSet CurrentKernelSet();
// Makes the networks built from now on run the given set, for the tests and benchmarks that
// compare the sets; networks already built keep theirs. False, changing nothing, for a set that
// is not available.
bool UseKernelSet(KernelSet set);

// The exponentials of n arguments, y[i] = Exp(x[i]), with the given set's vector code (its
// ExpLanes), for the tests that compare it with Exp; nullptr for a set this build lacks.
using ExponentialsKernel = void (*)(const double* x, double* y, size_t n);
ExponentialsKernel ExponentialsOf(KernelSet set);

// Chooses the kernels for the network's shape from the current set: specialised ones for the
// shapes that have them, the general ones otherwise.
void ChooseKernels(Storage& storage);

} // namespace zarn_engine

// The network's private storage is the engine's Storage.
struct ZARN_NETWORK::Storage : zarn_engine::Storage {};
