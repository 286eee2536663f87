// The engine's kernels against the plain step-by-step passes of reference_network.h: the same
// bits in every number of every neuron, step after step, on ordinary and odd shapes.
#include "engine/forward_batch.h"
#include "engine/network.h"
#include "engine/network_storage.h"

#include "reference_network.h"
#include "text/random.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// A series like the workbench's normalised sine, with now and then a value far outside [0, 1]
// so that neurons saturate (outputs of exactly 0 or 1, derivatives of 0).
double Series(int i) {
    if (i % 37 == 11) return 40.0;
    if (i % 53 == 7) return -35.0;
    return 0.5 + 0.5 * std::sin(0.1 * i);
}

void Fill(ZARN_DATA& d, std::vector<double>& v, int width, int start) {
    d.Resize(width);
    v.assign(width, 0);
    for (int k = 0; k < width; ++k) d.Set(k, v[k] = Series(start + k));
}

// Every number of every neuron, as bits.
std::vector<uint64_t> Bits(const ZARN_NETWORK& net) {
    std::vector<uint64_t> bits;
    auto add = [&](double v) {
        uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        bits.push_back(b);
    };
    for (int32_t l = 0; l < net.layerCount; ++l)
        for (int32_t j = 0; j < net.layers[l].neuronCount; ++j) {
            const ZARN_NEURON& n = net.layers[l].neurons[j];
            for (int32_t k = 0; k < n.inputCount; ++k) {
                add(n.weights[k]);
                add(n.deltaWeights[k]);
            }
            for (double v : {n.bias, n.deltaBias, n.delta, n.sum, n.output}) add(v);
        }
    return bits;
}

// Trains the engine and the reference side by side with a sliding window, sometimes with
// more inputs or fewer targets than the network has, and compares everything after each step
// and after a plain forward pass now and then. `end`, when given, gets the bits the engine ends
// with; `settings` are every step's.
void TrainSideBySide(const std::string& shape, int steps, std::vector<uint64_t>* end = nullptr,
                     const TrainingSettings& settings = {}) {
    SCOPED_TRACE("shape " + shape);
    ZARN_NETWORK net;
    net.Build(shape);
    reference::Network ref(net);
    const int inputs = net.layerCount ? net.layers[0].neuronCount : 0;
    const int outputs = net.layerCount ? net.layers[net.layerCount - 1].neuronCount : 0;
    ZARN_DATA in, target, out;
    std::vector<double> refIn, refTarget;
    for (int step = 0; step < steps; ++step) {
        const int width = inputs + (step % 5 == 4 ? 2 : 0);
        const int targetWidth = std::max(0, outputs - (step % 7 == 3 ? 1 : 0));
        Fill(in, refIn, width, step);
        Fill(target, refTarget, targetWidth, step + inputs);
        net.TrainStep(in, target, 1, settings);
        ref.TrainStep(refIn, refTarget, settings);
        reference::ExpectSameBits(ref, net, "step " + std::to_string(step));
        if (::testing::Test::HasFatalFailure()) return;
        if (step % 10 == 9) {
            Fill(in, refIn, inputs, 3 * step);
            net.Forward(in, out);
            const std::vector<double> expected = ref.Forward(refIn);
            ASSERT_EQ(out.count, int32_t(expected.size()));
            for (int32_t j = 0; j < out.count; ++j)
                ASSERT_EQ(std::memcmp(&out.values[j], &expected[j], sizeof(double)), 0)
                    << "forward after step " << step << ", output " << j;
            reference::ExpectSameBits(ref, net, "forward after step " + std::to_string(step));
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
    if (end) *end = Bits(net);
}

TEST(NetworkKernels, SameBitsAsThePlainPasses) {
    const std::vector<std::string> shapes = {
        "1-1-1",      "4-7-1",        "4-x-1",     "3-0-2",      "2-1",       "3",
        "5-9-3",      "8-32-1",       "1-20-1",    "16-64-64-1", "7-13-11-5", "33-65-2",
        "6-3-0-4",    "10-1-10-1",    "4-7-1-1",   "4-8-1",      "4-7-2",     "12-1",
        "3-17-9",     "2-\"-3\"-5-1", "9-15-15-3",
    };
    for (const auto& shape : shapes) {
        TrainSideBySide(shape, 200);
        if (HasFatalFailure()) return;
    }
}

// Settings other than the defaults: another rate and momentum, with and without a weight
// decay, the decay large enough to matter at every step.
const std::vector<TrainingSettings> OtherSettings = {
    {0.3, 0.9, 0.0}, {0.05, 0.0, 0.01}, {0.7, 0.25, 0.5}};

TEST(NetworkKernels, SameBitsAsThePlainPassesWithOtherSettings) {
    for (const TrainingSettings& settings : OtherSettings) {
        SCOPED_TRACE(testing::Message() << "rate " << settings.learningRate << " momentum "
                                        << settings.momentum << " decay " << settings.weightDecay);
        for (const std::string shape : {"4-7-1", "1-1-1", "5-9-3", "8-32-1", "7-13-11-5",
                                        "3-130-129-17", "4-7-1-1", "33-65-2"}) {
            TrainSideBySide(shape, 60, nullptr, settings);
            if (HasFatalFailure()) return;
        }
    }
}

TEST(NetworkKernels, SameBitsOnWideLayers) {
    for (const std::string shape : {"32-128-128-1", "3-130-129-17", "100-257-3"}) {
        TrainSideBySide(shape, 40);
        if (HasFatalFailure()) return;
    }
}

TEST(NetworkKernels, SameBitsOnRandomShapes) {
    SetRandomSeed(20240611);
    for (int n = 0; n < 40; ++n) {
        std::string shape;
        const int layers = 1 + RandomRange(0, 5);
        for (int l = 0; l < layers; ++l) {
            if (l > 0) shape += '-';
            shape += std::to_string(RandomRange(0, 41));
        }
        TrainSideBySide(shape, 30);
        if (HasFatalFailure()) return;
    }
}

// Every instruction set the kernels are compiled for, among those this processor runs: the
// same seeded training through each gives the plain passes' bits and the same bits as the
// others, on the specialised shape and on shapes that take every path of the general kernels
// (blocks of 32 and 8 neurons, leftover neurons, leftover inputs).
TEST(NetworkKernels, EveryInstructionSetGivesTheSameBits) {
    using zarn_engine::KernelSet;
    const std::vector<KernelSet> sets = zarn_engine::AvailableKernelSets();
    ASSERT_FALSE(sets.empty());
    const KernelSet chosen = zarn_engine::CurrentKernelSet();
    EXPECT_EQ(chosen, sets.back()) << "the widest set runs unless told otherwise";
    struct Restore {
        KernelSet set;
        ~Restore() { zarn_engine::UseKernelSet(set); }
    } restore{chosen};
    const std::vector<std::pair<std::string, int>> shapes = {
        {"4-7-1", 300},       {"1-1-1", 100},     {"8-32-1", 100},  {"7-13-11-5", 100},
        {"16-64-64-1", 40},   {"33-65-2", 40},    {"3-130-129-17", 20},
    };
    std::vector<TrainingSettings> settingsList = {TrainingSettings{}};
    settingsList.insert(settingsList.end(), OtherSettings.begin(), OtherSettings.end());
    for (const TrainingSettings& settings : settingsList)
        for (const auto& [shape, steps] : shapes) {
            SCOPED_TRACE(testing::Message() << "rate " << settings.learningRate << " momentum "
                                            << settings.momentum << " decay "
                                            << settings.weightDecay);
            std::vector<uint64_t> first;
            for (const KernelSet set : sets) {
                SCOPED_TRACE(std::string("kernels ") + zarn_engine::KernelSetName(set));
                ASSERT_TRUE(zarn_engine::UseKernelSet(set));
                SetRandomSeed(20240612);
                std::vector<uint64_t> bits;
                TrainSideBySide(shape, steps, &bits, settings);
                if (HasFatalFailure()) return;
                if (set == sets.front()) first = bits;
                else EXPECT_TRUE(bits == first) << "shape " << shape;
            }
        }
    std::printf("kernel sets compared:");
    for (const KernelSet set : sets) std::printf(" %s", zarn_engine::KernelSetName(set));
    std::printf("\n");
}

// A batch of rows side by side against Forward row by row, in every instruction set, on shapes
// that take each path of the batch kernel (groups of neurons and the neurons left over, a
// layer without neurons, saturated neurons): every lane's outputs the same bits, and the
// network's neurons as Forward left them, since a batch writes only its own arrays.
TEST(NetworkKernels, ABatchGivesEveryRowForwardsBits) {
    using zarn_engine::KernelSet;
    const KernelSet chosen = zarn_engine::CurrentKernelSet();
    struct Restore {
        KernelSet set;
        ~Restore() { zarn_engine::UseKernelSet(set); }
    } restore{chosen};
    const std::vector<std::string> shapes = {"4-7-1", "1-1-1", "3-0-2", "5-9-3", "8-32-1",
                                             "7-13-11-5", "32-128-128-1", "3-130-129-17", "2"};
    for (const KernelSet set : zarn_engine::AvailableKernelSets()) {
        ASSERT_TRUE(zarn_engine::UseKernelSet(set));
        for (const std::string& shape : shapes) {
            SCOPED_TRACE(std::string("kernels ") + zarn_engine::KernelSetName(set) + ", shape " +
                         shape);
            SetRandomSeed(20270101);
            ZARN_NETWORK net;
            net.Build(shape);
            ForwardBatch batch(net);
            const int32_t inputs = batch.InputCount(), outputs = batch.OutputCount();
            ASSERT_EQ(inputs, net.layers[0].neuronCount);
            for (int round = 0; round < 3; ++round) {
                for (int32_t r = 0; r < ForwardBatch::Lanes; ++r)
                    for (int32_t k = 0; k < inputs; ++k)
                        batch.Inputs()[k * ForwardBatch::Lanes + r] = Series(round * 100 + r * 7 + k);
                ZARN_DATA in(inputs), out;
                net.Forward(in, out);
                const std::vector<uint64_t> before = Bits(net);
                batch.Run();
                EXPECT_TRUE(Bits(net) == before) << "the batch changed the network";
                for (int32_t r = 0; r < ForwardBatch::Lanes; ++r) {
                    for (int32_t k = 0; k < inputs; ++k)
                        in.Set(k, batch.Inputs()[k * ForwardBatch::Lanes + r]);
                    net.Forward(in, out);
                    ASSERT_EQ(out.count, outputs);
                    for (int32_t j = 0; j < outputs; ++j) {
                        const double got = batch.Outputs()[j * ForwardBatch::Lanes + r];
                        ASSERT_EQ(std::memcmp(&got, &out.values[j], sizeof got), 0)
                            << "round " << round << ", lane " << r << ", output " << j;
                    }
                }
            }
        }
    }
}

} // namespace
