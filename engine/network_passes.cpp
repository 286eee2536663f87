// The forward pass and the training step.
//
// Every sum is formed in exactly the order that defines it (a neuron's net input weight by
// weight from input 0 up, the bias last; a hidden error neuron by neuron of the layer above),
// so every kernel here gives the same bits as the plain loops; -ffp-contract=off keeps the
// compiler from fusing a multiply into an add. Speed comes from the layout instead: the
// weights in one block per layer, contiguous activations, the independent sums of eight
// neurons side by side in one vector, and one fused pass that gathers the error of a layer
// while it updates the weights above it, with no allocation in a step.
#include "engine/network.h"

#include "engine/forward_batch.h"
#include "engine/network_storage.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdlib>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

using namespace zarn_engine;

namespace {

// Holds the network's `busy` flag for the duration of a pass: sets it, and clears it however
// the pass ends. Every call comes from the one thread that owns the network and a pass starts
// nothing that could start another, so the flag is always clear when a pass begins. A set flag
// here could only mean a pass entered from inside itself, which waiting would turn into a hang:
// a debug build stops on it, a release build runs the pass.
class BusyGuard {
public:
    explicit BusyGuard(bool& flag) : flag_(flag) {
        assert(!flag_ && "a pass entered while another pass of the network runs");
        flag_ = true;
    }
    ~BusyGuard() { flag_ = false; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    bool& flag_;
};

// Counts the weights a pass reads or changes, row by row or column by column as the pass
// takes them, so that a debug build checks at the end of every pass that the pass came to each
// weight of the network exactly once: a block or a tail loop that overlaps another, or leaves a
// row out, stops it there. A release build counts nothing.
class WeightTally {
public:
#ifdef NDEBUG
    void Add(size_t) {}
    void CheckAll(const Storage&) const {}
#else
    void Add(size_t weights) { count_ += weights; }
    void CheckAll(const Storage& storage) const {
        size_t all = 0;
        for (size_t l = 1; l < storage.layers.size(); ++l)
            all += size_t(storage.layers[l].neuronCount) * size_t(storage.layers[l].inputCount);
        assert(count_ == all && "a pass did not come to every weight exactly once");
    }

private:
    size_t count_ = 0;
#endif
};

// ---- Doubles side by side --------------------------------------------------------------------
// GCC's generic vectors, as wide as the registers of the instruction set that a kernel is
// compiled for: two doubles with SSE2, four with AVX2, eight with AVX-512. The arithmetic is
// the same at every width: lane c of a vector is neuron c's (or input c's) own sum, formed in
// its own order.

// Passing a vector by value would differ between the instruction sets' calling conventions, and
// GCC warns of it; these functions are internal and inlined, so no call between two ever happens.
#pragma GCC diagnostic ignored "-Wpsabi"

using V2 = double __attribute__((vector_size(16)));
using V4 = double __attribute__((vector_size(32)));
using V8 = double __attribute__((vector_size(64)));
template <class V>
constexpr int LanesOf = int(sizeof(V) / sizeof(double));

// The vector at any double's address: rows start wherever their neuron's weights do. Through
// memcpy, which both compilers turn into one unaligned load or store; clang does not take a
// lowered alignment on a vector type and would load as if aligned to the vector's size.
template <class V>
inline V Load(const double* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class V>
inline void Store(double* p, V v) {
    std::memcpy(p, &v, sizeof v);
}

// Rows of doubles become columns, r[c][k] -> r[k][c], with the shuffle builtin that both GCC
// and clang know (the fuzz targets are built with clang). Each selection is one instruction.
[[maybe_unused]] inline void Transpose(V2 (&r)[2]) {
    const V2 first = __builtin_shufflevector(r[0], r[1], 0, 2);
    r[1] = __builtin_shufflevector(r[0], r[1], 1, 3);
    r[0] = first;
}

[[maybe_unused]] inline void Transpose(V4 (&r)[4]) {
    const V4 t0 = __builtin_shufflevector(r[0], r[1], 0, 4, 2, 6); // inputs 0 2 of rows 0, 1
    const V4 t1 = __builtin_shufflevector(r[0], r[1], 1, 5, 3, 7); // inputs 1 3
    const V4 t2 = __builtin_shufflevector(r[2], r[3], 0, 4, 2, 6); // rows 2, 3
    const V4 t3 = __builtin_shufflevector(r[2], r[3], 1, 5, 3, 7);
    r[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    r[1] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    r[2] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    r[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}

inline V8 Evens(V8 a, V8 b) { return __builtin_shufflevector(a, b, 0, 8, 2, 10, 4, 12, 6, 14); }
inline V8 Odds(V8 a, V8 b) { return __builtin_shufflevector(a, b, 1, 9, 3, 11, 5, 13, 7, 15); }
inline V8 LanesEven(V8 a, V8 b) {
    return __builtin_shufflevector(a, b, 0, 1, 4, 5, 8, 9, 12, 13);
}
inline V8 LanesOdd(V8 a, V8 b) {
    return __builtin_shufflevector(a, b, 2, 3, 6, 7, 10, 11, 14, 15);
}

// Eight rows of eight: pairs of doubles are swapped within 128-bit lanes first, then whole
// 128-bit lanes twice.
[[maybe_unused]] inline void Transpose(V8 (&r)[8]) {
    V8 t[8], v[8];
    for (int i = 0; i < 8; i += 2) {
        t[i] = Evens(r[i], r[i + 1]);    // inputs 0 2 4 6 of rows i, i+1
        t[i + 1] = Odds(r[i], r[i + 1]); // inputs 1 3 5 7
    }
    for (int i = 0; i < 8; i += 4) {
        v[i] = LanesEven(t[i], t[i + 2]);         // inputs 0 4 of rows i..i+3
        v[i + 1] = LanesOdd(t[i], t[i + 2]);      // inputs 2 6
        v[i + 2] = LanesEven(t[i + 1], t[i + 3]); // inputs 1 5
        v[i + 3] = LanesOdd(t[i + 1], t[i + 3]);  // inputs 3 7
    }
    const int column[4] = {0, 2, 1, 3}; // the first input each of v[0..3] holds
    for (int i = 0; i < 4; ++i) {
        r[column[i]] = LanesEven(v[i], v[i + 4]);
        r[column[i] + 4] = LanesOdd(v[i], v[i + 4]);
    }
}

// Lanes inputs from k on of Lanes rows p apart as columns: r[c] holds input k + c of every row,
// in row order. Loaded as rows and transposed in registers.
template <class V>
inline void LoadColumns(const double* w, size_t p, V (&r)[LanesOf<V>]) {
#pragma GCC unroll 8
    for (int c = 0; c < LanesOf<V>; ++c) r[c] = Load<V>(w + c * p);
    Transpose(r);
}

// With eight lanes the loads do the transpose's widest stage, which otherwise costs a shuffle
// per vector: each vector is loaded as two halves, four inputs of two rows half a block apart,
// with one load and one insertion from memory. A transpose of four by four within each half
// remains: 16 shuffles for eight rows of eight instead of 24, which makes the forward pass of the
// wide layers measurably faster. With four lanes the same gave nothing measurable.
#if defined(__x86_64__)
// The result goes out through memory, not as a return value: this function is compiled for
// AVX-512 and its callers (templates) for the build's baseline, and where it is not inlined
// (an unoptimised build) the two pass a vector of eight doubles by value in different places.
__attribute__((target("avx512f"))) inline void HalvesAt(const double* low, const double* high,
                                                        V8& out) {
    // The masked insertion with every lane taken: the plain one leaves its pass-through
    // undefined, of which GCC 12 warns.
    const __m512d lower = _mm512_castpd256_pd512(_mm256_loadu_pd(low));
    out = V8(_mm512_mask_insertf64x4(lower, 0xFF, lower, _mm256_loadu_pd(high), 1));
}

// Columns of four rows, v[c] holding four inputs of row c and of row c + 4.
inline void TransposeHalves(const V8 (&v)[4], V8* r) {
    const V8 t0 = Evens(v[0], v[1]), t1 = Odds(v[0], v[1]); // inputs 0 2 and 1 3 of rows 0, 1
    const V8 t2 = Evens(v[2], v[3]), t3 = Odds(v[2], v[3]); // rows 2, 3
    r[0] = __builtin_shufflevector(t0, t2, 0, 1, 8, 9, 4, 5, 12, 13);
    r[1] = __builtin_shufflevector(t1, t3, 0, 1, 8, 9, 4, 5, 12, 13);
    r[2] = __builtin_shufflevector(t0, t2, 2, 3, 10, 11, 6, 7, 14, 15);
    r[3] = __builtin_shufflevector(t1, t3, 2, 3, 10, 11, 6, 7, 14, 15);
}

template <>
inline void LoadColumns<V8>(const double* w, size_t p, V8 (&r)[8]) {
    V8 low[4], high[4];
#pragma GCC unroll 4
    for (int c = 0; c < 4; ++c) {
        HalvesAt(w + c * p, w + (c + 4) * p, low[c]);
        HalvesAt(w + c * p + 4, w + (c + 4) * p + 4, high[c]);
    }
    TransposeHalves(low, r);
    TransposeHalves(high, r + 4);
}
#endif

// ---- Forward pass ----------------------------------------------------------------------------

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
inline void Fire(ZARN_NEURON& neuron, double weighted, double& output) {
    const double net = neuron.bias * BiasInput + weighted;
    neuron.sum = net;
    output = Logistic(net);
    neuron.output = output;
}

// The weighted sums of Lanes * Blocks neurons whose rows start at `w`, each in input order:
// lane c of acc[b] belongs to neuron Lanes * b + c. Lanes inputs at a time, the rows' weights
// turned into columns so that one vector operation advances Lanes sums by one input.
template <class V, int Blocks>
void WeightedSums(const double* __restrict w, size_t p, const double* __restrict x,
                  V (&acc)[Blocks]) {
    constexpr int Lanes = LanesOf<V>;
#pragma GCC unroll 4
    for (int b = 0; b < Blocks; ++b) acc[b] = V{};
    size_t k = 0;
    for (; k + Lanes <= p; k += Lanes) {
#pragma GCC unroll 4
        for (int b = 0; b < Blocks; ++b) {
            V r[Lanes];
            LoadColumns(w + b * Lanes * p + k, p, r);
#pragma GCC unroll 8
            for (int c = 0; c < Lanes; ++c) acc[b] = r[c] * x[k + c] + acc[b];
        }
    }
    for (; k < p; ++k) {
#pragma GCC unroll 4
        for (int b = 0; b < Blocks; ++b) {
            V column;
#pragma GCC unroll 8
            for (int c = 0; c < Lanes; ++c) column[c] = w[(b * Lanes + c) * p + k];
            acc[b] = column * x[k] + acc[b];
        }
    }
}

// Fires Lanes * Blocks neurons from their weighted sums, Lanes at a time: the exponentials too.
template <class V, int Blocks>
void FireBlocks(const LayerPlan& layer, int32_t j, const double* x, WeightTally& tally) {
    constexpr int Lanes = LanesOf<V>;
    const size_t p = size_t(layer.inputCount);
    tally.Add(size_t(Blocks * Lanes) * p);
    V acc[Blocks];
    WeightedSums<V, Blocks>(layer.weights + size_t(j) * p, p, x, acc);
    for (int b = 0; b < Blocks; ++b) {
        ZARN_NEURON* neurons = layer.neurons + j + b * Lanes;
        V bias;
        for (int c = 0; c < Lanes; ++c) bias[c] = neurons[c].bias;
        const V net = bias * BiasInput + acc[b];
        const V out = LogisticLanes(net);
        Store(layer.outputs + j + b * Lanes, out);
        for (int c = 0; c < Lanes; ++c) {
            neurons[c].sum = net[c];
            neurons[c].output = out[c];
        }
    }
}

// How many blocks of Lanes neurons a layer's forward pass takes at a time: as many as keep the
// rows being turned into columns within half the vector registers (32 with AVX-512, 16
// otherwise), so that the rows, the columns and the sums never spill to memory; at least two
// where that fits, so that two sums' chains of additions overlap.
template <class V>
constexpr int RowBlocks = (LanesOf<V> == 8 ? 16 : 8) / LanesOf<V>;

template <class V>
void ForwardLayer(const LayerPlan& layer, const double* x, WeightTally& tally) {
    constexpr int Lanes = LanesOf<V>, Blocks = RowBlocks<V>;
    const int32_t n = layer.neuronCount;
    const size_t p = size_t(layer.inputCount);
    int32_t j = 0;
    for (; j + Blocks * Lanes <= n; j += Blocks * Lanes) FireBlocks<V, Blocks>(layer, j, x, tally);
    for (; j + Lanes <= n; j += Lanes) FireBlocks<V, 1>(layer, j, x, tally);
    for (; j < n; ++j) {
        const double* row = layer.weights + size_t(j) * p;
        tally.Add(p);
        double acc = 0.0;
        for (size_t k = 0; k < p; ++k) acc = row[k] * x[k] + acc;
        Fire(layer.neurons[j], acc, layer.outputs[j]);
    }
}

// ---- Training step ---------------------------------------------------------------------------

// The step's settings as the kernels use them: the rate, the momentum, and the decay's share
// of a weight, learning rate times weight decay, formed once per step. Kernels with Decay
// false never read decayStep.
struct StepRule {
    double rate, momentum, decayStep;
};

inline StepRule RuleOf(const TrainingSettings& settings) {
    return {settings.learningRate, settings.momentum,
            settings.learningRate * settings.weightDecay};
}

// A weight's new change, in the order TrainingSettings defines: the neuron's step times the
// input, less the decay's share of the weight (only with Decay), plus the momentum of its last
// change. For a double or a vector of them, lane by lane the same.
template <bool Decay, class T>
inline T WeightChange(const StepRule& rule, double step, T input, T weight, T lastChange) {
    T change = step * input;
    if constexpr (Decay) change = change - rule.decayStep * weight;
    return change + rule.momentum * lastChange;
}

// delta = Gain * o * (1 - o) * e, o * (1 - o) being the derivative of Sigmoid.
inline double ErrorTerm(double o, double e) { return Gain * o * (1.0 - o) * e; }

// A bias's change and its new value: the bias is the weight of the constant input BiasInput,
// so its change is the neuron's step (learning rate times delta) times that input, plus the
// momentum of its last change. Biases are never decayed.
inline void UpdateBias(ZARN_NEURON& neuron, double step, const StepRule& rule) {
    const double change = step * BiasInput + rule.momentum * neuron.deltaBias;
    neuron.deltaBias = change;
    neuron.bias = neuron.bias + change;
}

inline void SetDelta(const LayerPlan& layer, int32_t j, double delta) {
    layer.deltas[j] = delta;
    layer.neurons[j].delta = delta;
}

// One stretch of Chunks * 8 inputs of every row of a layer: new changes and weights and, with
// WithErrors, the errors of these inputs' neurons gathered row by row from the weights before
// they change. The errors and activations of the stretch stay in registers for all the rows.
template <class V, int Chunks, bool WithErrors, bool Decay>
void UpdateStretch(const LayerPlan& layer, size_t k, const double* __restrict below,
                   double* __restrict errors, const double* __restrict viaBias,
                   const double* __restrict steps, const StepRule& rule, WeightTally& tally) {
    const size_t p = size_t(layer.inputCount);
    const int32_t n = layer.neuronCount;
    tally.Add(size_t(Chunks * LanesOf<V>) * size_t(n));
    const double* __restrict deltas = layer.deltas;
    double* __restrict weights = layer.weights + k;
    double* __restrict deltaWeights = layer.deltaWeights + k;
    constexpr int Lanes = LanesOf<V>;
    V e[Chunks], x[Chunks];
#pragma GCC unroll 4
    for (int q = 0; q < Chunks; ++q) {
        x[q] = Load<V>(below + k + q * Lanes);
        if (WithErrors) e[q] = Load<V>(errors + k + q * Lanes);
    }
    for (int32_t m = 0; m < n; ++m) {
        const double delta = deltas[m], step = steps[m];
        double* w = weights + size_t(m) * p;
        double* dw = deltaWeights + size_t(m) * p;
#pragma GCC unroll 4
        for (int q = 0; q < Chunks; ++q) {
            const V weight = Load<V>(w + q * Lanes);
            if (WithErrors) {
                e[q] = delta * weight + e[q];
                e[q] = viaBias[m] + e[q];
            }
            const V change =
                WeightChange<Decay, V>(rule, step, x[q], weight, Load<V>(dw + q * Lanes));
            Store(dw + q * Lanes, change);
            Store(w + q * Lanes, weight + change);
        }
    }
    if (WithErrors) {
#pragma GCC unroll 4
        for (int q = 0; q < Chunks; ++q) Store(errors + k + q * Lanes, e[q]);
    }
}

// New changes and new weights of a layer whose error terms are known, from the activations of
// the layer below; with WithErrors also the errors of the layer below (zeroed by the caller).
template <class V, bool WithErrors, bool Decay>
void UpdateLayer(const LayerPlan& layer, const double* below, double* errors, double* viaBias,
                 double* steps, const StepRule& rule, WeightTally& tally) {
    constexpr int Lanes = LanesOf<V>;
    const int32_t n = layer.neuronCount;
    const size_t p = size_t(layer.inputCount);
    for (int32_t m = 0; m < n; ++m) {
        const double delta = layer.deltas[m];
        // The bias of the neuron above joins each of its weights in the error below.
        viaBias[m] = delta * layer.neurons[m].bias;
        steps[m] = rule.rate * delta;
    }
    size_t k = 0;
    for (; k + 4 * Lanes <= p; k += 4 * Lanes)
        UpdateStretch<V, 4, WithErrors, Decay>(layer, k, below, errors, viaBias, steps, rule,
                                               tally);
    for (; k + Lanes <= p; k += Lanes)
        UpdateStretch<V, 1, WithErrors, Decay>(layer, k, below, errors, viaBias, steps, rule,
                                               tally);
    for (; k < p; ++k) {
        tally.Add(size_t(n));
        const double x = below[k];
        double e = WithErrors ? errors[k] : 0.0;
        for (int32_t m = 0; m < n; ++m) {
            double* w = layer.weights + size_t(m) * p + k;
            double* dw = layer.deltaWeights + size_t(m) * p + k;
            const double weight = *w;
            if (WithErrors) {
                e = layer.deltas[m] * weight + e;
                e = viaBias[m] + e;
            }
            const double change = WeightChange<Decay>(rule, steps[m], x, weight, *dw);
            *dw = change;
            *w = weight + change;
        }
        if (WithErrors) errors[k] = e;
    }
    for (int32_t m = 0; m < n; ++m) UpdateBias(layer.neurons[m], steps[m], rule);
}

// ---- The default shape, 4-7-1, with its sizes known to the compiler --------------------------
// A step of so small a network is one chain of dependent operations through two exponentials,
// and whatever else it does competes with that chain for the processor. So the whole step is
// one function without loops, the exponentials of the hidden layer follow one another without
// waiting for anything but their own net inputs, and the back-propagation works four lanes at a
// time in registers: a hidden neuron's row of four weights is one vector.

inline V4 Load4(const double* p) { return Load<V4>(p); }
inline void Store4(double* p, V4 v) { Store(p, v); }
inline V4 Splat4(double x) { return V4{x, x, x, x}; }

template <int I, int H, int O>
struct Small {
    static_assert(I == 4 && O == 1 && H >= 4 && H <= 8,
                  "a row of inputs and the first four hidden neurons are one vector each");
    // The activations of the step.
    V4 x;
    double h[H], o[O];

    void Forward(Storage& storage, const ZARN_DATA& inputs, WeightTally& tally) {
        const LayerPlan &input = storage.layers[0], &hidden = storage.layers[1],
                        &output = storage.layers[2];
        // Only the output layer's contiguous activations are read after the step (by
        // Forward); the other layers' live in registers and in the neurons.
        for (int k = 0; k < I; ++k) {
            x[k] = inputs.Get(k);
            input.neurons[k].sum = x[k];
            input.neurons[k].output = x[k];
        }
        // The net inputs neuron by neuron, then all the hidden exponentials as one vector of
        // eight lanes (the eighth, if unused, computes Sigmoid of 0 and is dropped).
        const double* w = hidden.weights;
        const double x0 = x[0], x1 = x[1], x2 = x[2], x3 = x[3];
        V8 net{};
#pragma GCC unroll 8
        for (int j = 0; j < H; ++j) {
            const double* r = w + j * I;
            double acc = r[0] * x0 + 0.0;
            acc = r[1] * x1 + acc;
            acc = r[2] * x2 + acc;
            acc = r[3] * x3 + acc;
            net[j] = hidden.neurons[j].bias * BiasInput + acc;
        }
        tally.Add(size_t(H) * I);
        const V8 out = LogisticLanes(net);
#pragma GCC unroll 8
        for (int j = 0; j < H; ++j) {
            hidden.neurons[j].sum = net[j];
            h[j] = out[j];
            hidden.neurons[j].output = h[j];
        }
        w = output.weights;
        double acc = 0.0;
        for (int j = 0; j < H; ++j) acc = w[j] * h[j] + acc;
        tally.Add(H);
        Fire(output.neurons[0], acc, o[0]);
        output.outputs[0] = o[0];
    }

    template <bool Decay>
    void Backward(Storage& storage, const ZARN_DATA& targets, const StepRule& rule,
                  WeightTally& tally) {
        const LayerPlan &hidden = storage.layers[1], &output = storage.layers[2];
        ZARN_NEURON& out = output.neurons[0];
        const double delta = ErrorTerm(o[0], targets.Get(0) - o[0]);
        out.delta = delta;
        const double viaBias = delta * out.bias, step = rule.rate * delta;
        // The output neuron's weights, and the hidden errors gathered from them before they
        // change; from the errors the hidden error terms and steps. Four at a time in
        // registers, the rest one by one: nothing on the way from the output to the new hidden
        // weights waits for memory.
        double* __restrict w = output.weights;
        double* __restrict dw = output.deltaWeights;
        const V4 weight = Load4(w), hb = Load4(h);
        const V4 e = Splat4(viaBias) + (Splat4(delta) * weight + 0.0);
        const V4 deltas = Splat4(Gain) * hb * (1.0 - hb) * e;
        const V4 steps = Splat4(rule.rate) * deltas;
        const V4 change = WeightChange<Decay>(rule, step, hb, weight, Load4(dw));
        Store4(dw, change);
        Store4(w, weight + change);
        double tailDeltas[H], tailSteps[H]; // neurons 4 and up
        for (int j = 4; j < H; ++j) {
            const double weightJ = w[j];
            tailDeltas[j] = ErrorTerm(h[j], viaBias + (delta * weightJ + 0.0));
            tailSteps[j] = rule.rate * tailDeltas[j];
            const double changeJ = WeightChange<Decay>(rule, step, h[j], weightJ, dw[j]);
            dw[j] = changeJ;
            w[j] = weightJ + changeJ;
        }
        tally.Add(H);
        UpdateBias(out, step, rule);

        // Each hidden neuron's row of four weights as one vector.
        for (int j = 0; j < H; ++j) {
            ZARN_NEURON& neuron = hidden.neurons[j];
            const double deltaJ = j < 4 ? deltas[j] : tailDeltas[j];
            const double stepJ = j < 4 ? steps[j] : tailSteps[j];
            neuron.delta = deltaJ;
            double* wj = hidden.weights + j * I;
            double* dwj = hidden.deltaWeights + j * I;
            const V4 weightJ = Load4(wj);
            const V4 changeJ = WeightChange<Decay>(rule, stepJ, x, weightJ, Load4(dwj));
            Store4(dwj, changeJ);
            Store4(wj, weightJ + changeJ);
            tally.Add(I);
            UpdateBias(neuron, stepJ, rule);
        }
    }
};

template <int I, int H, int O>
void ForwardSmall(Storage& storage, const ZARN_DATA& inputs) {
    Small<I, H, O> small;
    WeightTally tally;
    small.Forward(storage, inputs, tally);
    tally.CheckAll(storage);
}

template <int I, int H, int O, bool Decay>
void TrainSmall(Storage& storage, const ZARN_DATA& inputs, const ZARN_DATA& targets,
                const TrainingSettings& settings) {
    Small<I, H, O> small;
    WeightTally forward, backward;
    small.Forward(storage, inputs, forward);
    forward.CheckAll(storage);
    small.template Backward<Decay>(storage, targets, RuleOf(settings), backward);
    backward.CheckAll(storage);
}

template <class V, bool Decay>
void BackwardGeneral(Storage& storage, const ZARN_DATA& targets, const StepRule& rule,
                     WeightTally& tally) {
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
            UpdateLayer<V, false, Decay>(layers[l], below.outputs, nullptr, storage.viaBias,
                                         storage.steps, rule, tally);
            break;
        }
        double* errors = storage.errors;
        std::fill(errors, errors + below.neuronCount, 0.0);
        UpdateLayer<V, true, Decay>(layers[l], below.outputs, errors, storage.viaBias,
                                    storage.steps, rule, tally);
        for (int32_t j = 0; j < below.neuronCount; ++j)
            SetDelta(below, j, ErrorTerm(below.outputs[j], errors[j]));
    }
}

// The general passes, for every shape, with vectors of type V.
template <class V>
void ForwardGeneral(Storage& storage, const ZARN_DATA& inputs) {
    LoadInputs(storage, inputs);
    auto& layers = storage.layers;
    WeightTally tally;
    for (size_t l = 1; l < layers.size(); ++l)
        ForwardLayer<V>(layers[l], layers[l - 1].outputs, tally);
    tally.CheckAll(storage);
}

template <class V, bool Decay>
void TrainGeneral(Storage& storage, const ZARN_DATA& inputs, const ZARN_DATA& targets,
                  const TrainingSettings& settings) {
    ForwardGeneral<V>(storage, inputs);
    WeightTally tally;
    BackwardGeneral<V, Decay>(storage, targets, RuleOf(settings), tally);
    tally.CheckAll(storage);
}

// ---- Forward passes of many rows side by side -------------------------------------------------
// The lanes of a vector are rows (ForwardBatch::Lanes of them, several vectors wide), so a
// neuron's sum is formed in every lane at once in its own order, weight by weight from input 0
// up, the bias last, exactly as Forward forms it for one row; no transposition is needed, and
// the exponentials of a layer fill whole vectors. Several neurons at a time, so that their
// chains of additions overlap: as many as keep the sums within half the vector registers.

constexpr int32_t BatchLanes = ForwardBatch::Lanes;

template <class V>
constexpr int BatchVectors = BatchLanes / LanesOf<V>;
template <class V>
constexpr int BatchGroup = std::max(1, (LanesOf<V> == 8 ? 16 : 8) / BatchVectors<V>);

// Neurons j .. j + Group - 1 of a layer on every lane: x holds the layer below's activations,
// y receives this layer's.
template <class V, int Group>
void BatchNeurons(const LayerPlan& layer, int32_t j, const double* __restrict x,
                  double* __restrict y, WeightTally& tally) {
    constexpr int Vectors = BatchVectors<V>, Lanes = LanesOf<V>;
    const size_t p = size_t(layer.inputCount);
    const double* __restrict w = layer.weights + size_t(j) * p;
    tally.Add(size_t(Group) * p);
    V acc[Group][Vectors];
#pragma GCC unroll 16
    for (int g = 0; g < Group; ++g)
#pragma GCC unroll 8
        for (int v = 0; v < Vectors; ++v) acc[g][v] = V{};
    for (size_t k = 0; k < p; ++k) {
        V in[Vectors];
#pragma GCC unroll 8
        for (int v = 0; v < Vectors; ++v) in[v] = Load<V>(x + k * BatchLanes + v * Lanes);
#pragma GCC unroll 16
        for (int g = 0; g < Group; ++g) {
            const double weight = w[size_t(g) * p + k];
#pragma GCC unroll 8
            for (int v = 0; v < Vectors; ++v) acc[g][v] = weight * in[v] + acc[g][v];
        }
    }
#pragma GCC unroll 16
    for (int g = 0; g < Group; ++g) {
        const double bias = layer.neurons[j + g].bias;
#pragma GCC unroll 8
        for (int v = 0; v < Vectors; ++v) {
            const V net = bias * BiasInput + acc[g][v];
            Store(y + size_t(j + g) * BatchLanes + v * Lanes, LogisticLanes(net));
        }
    }
}

template <class V>
void ForwardBatchGeneral(const Storage& storage, double* const* activations) {
    constexpr int Group = BatchGroup<V>;
    WeightTally tally;
    for (size_t l = 1; l < storage.layers.size(); ++l) {
        const LayerPlan& layer = storage.layers[l];
        const double* x = activations[l - 1];
        double* y = activations[l];
        const int32_t n = layer.neuronCount;
        int32_t j = 0;
        for (; j + Group <= n; j += Group) BatchNeurons<V, Group>(layer, j, x, y, tally);
        if constexpr (Group >= 4)
            for (; j + Group / 2 <= n; j += Group / 2)
                BatchNeurons<V, Group / 2>(layer, j, x, y, tally);
        for (; j < n; ++j) BatchNeurons<V, 1>(layer, j, x, y, tally);
    }
    tally.CheckAll(storage);
}

// ---- One set of kernels per instruction set ---------------------------------------------------
// The default set is compiled for the build's own target (any x86-64 unless the build asks for
// its machine's processor), with vectors as wide as that target's registers. The others are the
// same source compiled again for the x86-64-v3 (AVX2, four doubles) and x86-64-v4 (AVX-512,
// eight) levels: `flatten` takes every helper into the entry point, so each helper is compiled
// anew for the entry point's instruction set. A level exists only where it adds to the build's
// own target, and only with GCC; clang refuses a helper's wider vector arguments across
// instruction sets, and builds only the fuzz targets, which need no speed.
//
// Every set does the same operations in the same order: only the width of the registers
// differs. The x86-64-v3 level has fused multiply-add, but -ffp-contract=off holds in these
// functions as in every other, so no multiply and add are ever fused.

struct KernelFunctions {
    ForwardKernel forward, forwardSmall;
    TrainKernel train, trainSmall, trainDecay, trainSmallDecay;
    ExponentialsKernel exponentials;
    BatchKernel forwardBatch;
};

// Exp of every argument, Lanes at a time; the last few in a vector filled up with zeros.
template <class V>
void ExponentialsGeneral(const double* x, double* y, size_t n) {
    constexpr size_t Lanes = LanesOf<V>;
    size_t i = 0;
    for (; i + Lanes <= n; i += Lanes) Store(y + i, ExpLanes(Load<V>(x + i)));
    if (i < n) {
        V rest{};
        for (size_t c = 0; i + c < n; ++c) rest[c] = x[i + c];
        const V out = ExpLanes(rest);
        for (size_t c = 0; i + c < n; ++c) y[i + c] = out[c];
    }
}

#define ZARN_KERNELS(Name, Vector, ...)                                                           \
    __VA_ARGS__ __attribute__((flatten)) void Forward##Name(Storage& s, const ZARN_DATA& in) {    \
        ForwardGeneral<Vector>(s, in);                                                            \
    }                                                                                             \
    __VA_ARGS__ __attribute__((flatten)) void Train##Name(Storage& s, const ZARN_DATA& in,        \
                                                          const ZARN_DATA& t,                     \
                                                          const TrainingSettings& r) {            \
        TrainGeneral<Vector, false>(s, in, t, r);                                                 \
    }                                                                                             \
    __VA_ARGS__ __attribute__((flatten)) void TrainDecay##Name(Storage& s, const ZARN_DATA& in,   \
                                                               const ZARN_DATA& t,                \
                                                               const TrainingSettings& r) {       \
        TrainGeneral<Vector, true>(s, in, t, r);                                                  \
    }                                                                                             \
    __VA_ARGS__ __attribute__((flatten)) void ForwardSmall##Name(Storage& s,                      \
                                                                 const ZARN_DATA& in) {           \
        ForwardSmall<4, 7, 1>(s, in);                                                             \
    }                                                                                             \
    __VA_ARGS__ __attribute__((flatten)) void TrainSmall##Name(Storage& s, const ZARN_DATA& in,   \
                                                               const ZARN_DATA& t,                \
                                                               const TrainingSettings& r) {       \
        TrainSmall<4, 7, 1, false>(s, in, t, r);                                                  \
    }                                                                                             \
    __VA_ARGS__ __attribute__((flatten)) void TrainSmallDecay##Name(                              \
        Storage& s, const ZARN_DATA& in, const ZARN_DATA& t, const TrainingSettings& r) {         \
        TrainSmall<4, 7, 1, true>(s, in, t, r);                                                   \
    }                                                                                             \
    __VA_ARGS__ __attribute__((flatten)) void Exponentials##Name(const double* x, double* y,      \
                                                                 size_t n) {                      \
        ExponentialsGeneral<Vector>(x, y, n);                                                     \
    }                                                                                             \
    __VA_ARGS__ __attribute__((flatten)) void ForwardBatch##Name(const Storage& s,                \
                                                                 double* const* a) {              \
        ForwardBatchGeneral<Vector>(s, a);                                                        \
    }                                                                                             \
    constexpr KernelFunctions kernels##Name = {                                                   \
        Forward##Name,      ForwardSmall##Name,      Train##Name,        TrainSmall##Name,        \
        TrainDecay##Name,   TrainSmallDecay##Name,   Exponentials##Name, ForwardBatch##Name};

// The default set's vectors fill the registers of the build's own target.
#if defined(__AVX512F__)
ZARN_KERNELS(Default, V8)
#elif defined(__AVX__)
ZARN_KERNELS(Default, V4)
#else
ZARN_KERNELS(Default, V2)
#endif
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#if !defined(__AVX2__)
#define ZARN_KERNELS_V3
ZARN_KERNELS(V3, V4, __attribute__((target("arch=x86-64-v3"))))
#endif
#if !defined(__AVX512F__)
#define ZARN_KERNELS_V4
ZARN_KERNELS(V4, V8, __attribute__((target("arch=x86-64-v4"))))
#endif
#endif
#undef ZARN_KERNELS

const KernelFunctions* Functions(KernelSet set) {
    switch (set) {
    case KernelSet::Default: return &kernelsDefault;
#ifdef ZARN_KERNELS_V3
    case KernelSet::X86_64_V3: return &kernelsV3;
#endif
#ifdef ZARN_KERNELS_V4
    case KernelSet::X86_64_V4: return &kernelsV4;
#endif
    default: return nullptr;
    }
}

bool Runs(KernelSet set) {
    if (Functions(set) == nullptr) return false;
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
    __builtin_cpu_init();
    if (set == KernelSet::X86_64_V3) return __builtin_cpu_supports("x86-64-v3");
    if (set == KernelSet::X86_64_V4) return __builtin_cpu_supports("x86-64-v4");
#endif
    return true;
}

// The set that Build gives networks: the widest this processor runs, or the one that the
// environment variable ZARN_KERNELS names ("default", "x86-64-v3", "x86-64-v4") when this
// processor runs it, so that a whole program such as zarnlab-cli can be run with each set and
// its output compared; unless told otherwise by UseKernelSet.
KernelSet InitialSet() {
    const std::vector<KernelSet> sets = AvailableKernelSets();
    if (const char* name = std::getenv("ZARN_KERNELS"))
        for (KernelSet set : sets)
            if (std::strcmp(name, KernelSetName(set)) == 0) return set;
    return sets.back();
}

std::atomic<KernelSet>& Chosen() {
    static std::atomic<KernelSet> chosen(InitialSet());
    return chosen;
}

} // namespace

namespace zarn_engine {

std::vector<KernelSet> AvailableKernelSets() {
    std::vector<KernelSet> sets;
    for (KernelSet set : {KernelSet::Default, KernelSet::X86_64_V3, KernelSet::X86_64_V4})
        if (Runs(set)) sets.push_back(set);
    return sets;
}

const char* KernelSetName(KernelSet set) {
    switch (set) {
    case KernelSet::Default: return "default";
    case KernelSet::X86_64_V3: return "x86-64-v3";
    case KernelSet::X86_64_V4: return "x86-64-v4";
    }
    return "?";
}

KernelSet CurrentKernelSet() { return Chosen().load(std::memory_order_relaxed); }

bool UseKernelSet(KernelSet set) {
    if (!Runs(set)) return false;
    Chosen().store(set, std::memory_order_relaxed);
    return true;
}

ExponentialsKernel ExponentialsOf(KernelSet set) {
    const KernelFunctions* kernels = Functions(set);
    return kernels == nullptr ? nullptr : kernels->exponentials;
}

void ChooseKernels(Storage& storage) {
    const KernelFunctions& kernels = *Functions(CurrentKernelSet());
    auto is = [&](std::initializer_list<int32_t> sizes) {
        if (storage.layers.size() != sizes.size()) return false;
        size_t l = 0;
        for (int32_t n : sizes)
            if (storage.layers[l++].neuronCount != n) return false;
        return true;
    };
    const bool small = is({4, 7, 1});
    storage.forward = small ? kernels.forwardSmall : kernels.forward;
    storage.train = small ? kernels.trainSmall : kernels.train;
    storage.trainDecay = small ? kernels.trainSmallDecay : kernels.trainDecay;
    storage.forwardBatch = kernels.forwardBatch;
}

} // namespace zarn_engine

void ZARN_NETWORK::Forward(const ZARN_DATA& inputs, ZARN_DATA& outputs) {
    BusyGuard guard(busy);
    if (layerCount == 0) return;
    storage->forward(*storage, inputs);
    const LayerPlan& last = storage->layers.back();
    // Resize only when the size differs: every element is written below anyway.
    if (outputs.count != last.neuronCount) outputs.Resize(last.neuronCount);
    std::copy(last.outputs, last.outputs + last.neuronCount, outputs.values);
}

void ZARN_NETWORK::TrainStep(const ZARN_DATA& inputs, const ZARN_DATA& targets,
                             int32_t continueFlag, const TrainingSettings& settings) {
    if (continueFlag == 0) {
        ResetWeights();
        trainingSteps = 0;
    }
    if (layerCount < 2) return;
    // The step's forward pass holds the flag; the rest of the step, which only this thread
    // could start, holds it too, so that one check serves the whole step.
    BusyGuard guard(busy);
    // Without decay the kernels that have no decay term: the defaults' bits, at their speed.
    const TrainKernel train = settings.weightDecay == 0 ? storage->train : storage->trainDecay;
    train(*storage, inputs, targets, settings);
    trainingSteps += 1;
}
