// The network engine: vectors, construction from shape texts, the forward pass, the training
// step and the random initial values.
#include "engine/network.h"

#include "engine/exponential.h"
#include "text/cp1250.h"
#include "text/error.h"
#include "text/random.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <initializer_list>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

// A ZARN_DATA holding the given values.
struct Data : ZARN_DATA {
    // The base is sized first because Set ignores an index outside the range, so writing into a
    // shorter vector would lose values without a word.
    Data(std::initializer_list<double> v) : ZARN_DATA(int32_t(v.size())) {
        int32_t i = 0;
        for (double x : v) Set(i++, x);
    }
};

// No double can be made from a pointer, so the braces pick the vector's range constructor and copy
// the values. Empty data gives an empty vector, since a null pointer plus 0 is a valid empty
// range.
std::vector<double> Values(const ZARN_DATA& d) { return {d.values, d.values + d.count}; }

// Rounds to six decimals, so that a result can be compared as text with numbers worked out by
// hand, without choosing a tolerance for each.
std::string Printed(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    return buf;
}

// Every weight and bias of the layers after the input layer, in order.
std::vector<double> Parameters(const ZARN_NETWORK& net) {
    // Each neuron gives its weights and then its bias, so 4-7-1 gives 7 * (4 + 1) + 1 * (7 + 1) =
    // 43 numbers. Two networks can be compared with one == on these lists.
    std::vector<double> all;
    for (int32_t l = 1; l < net.layerCount; ++l)
        for (int32_t j = 0; j < net.layers[l].neuronCount; ++j) {
            const ZARN_NEURON& n = net.layers[l].neurons[j];
            all.insert(all.end(), n.weights, n.weights + n.inputCount);
            all.push_back(n.bias);
        }
    return all;
}

// Accepts the whole thousandths from 0.001 to 0.999 with either sign. The 1e-6 allows for
// thousandths that have no exact binary form; the bounds at 0.5 and 999.5 shut out 0 and 1. So
// -0.25 becomes 250 and passes, while 0.0005 becomes 0.5, lies half a unit from a whole number and
// fails.
bool IsInitialValue(double v) {
    const double thousandths = std::fabs(v) * 1000;
    return std::fabs(thousandths - std::round(thousandths)) < 1e-6 && thousandths >= 0.5 &&
           thousandths <= 999.5;
}

// The state that a build from an empty text and a refused build must both leave: no layers, no
// counts, no shape text and no pass under way.
void ExpectEmpty(const ZARN_NETWORK& net) {
    EXPECT_EQ(net.layerCount, 0);
    EXPECT_EQ(net.layers, nullptr);
    EXPECT_EQ(net.synapseCount, 0);
    EXPECT_EQ(net.trainingSteps, 0);
    EXPECT_EQ(net.shape, "");
    EXPECT_FALSE(net.busy);
}

// ---- ZARN_DATA ------------------------------------------------------------------------------

TEST(ZarnData, ReadsZeroAndIgnoresWritesOutsideItsRange) {
    Data d{1, 2, 3};
    // The indexes tried are the ones on either side of the range and the largest int32_t, where a
    // check that adds to the index first would overflow.
    EXPECT_EQ(d.Get(-1), 0.0);
    EXPECT_EQ(d.Get(3), 0.0);
    EXPECT_EQ(d.Get(std::numeric_limits<int32_t>::max()), 0.0);
    d.Set(3, 9);
    d.Set(-1, 9);
    EXPECT_EQ(Values(d), (std::vector<double>{1, 2, 3}));
    d.Set(1, 5);
    EXPECT_EQ(d.Get(1), 5.0);
}

TEST(ZarnData, ResizeNeverKeepsOldValues) {
    Data d{1, 2, 3};
    // Shrinking is the case where old values could most easily survive: 1 and 2 would still fit in
    // the smaller vector.
    d.Resize(2);
    EXPECT_EQ(Values(d), (std::vector<double>{0, 0}));
    d.Set(0, 4);
    d.Resize(2); // the same size starts from zeros too
    EXPECT_EQ(Values(d), (std::vector<double>{0, 0}));
    // A negative size counts as 0, in Resize and in the constructor alike, and an empty vector
    // holds a null pointer.
    d.Resize(-3);
    EXPECT_EQ(d.count, 0);
    EXPECT_EQ(d.values, nullptr);
    ZARN_DATA none(-1);
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(none.values, nullptr);
    Data e{1};
    e.Clear();
    EXPECT_EQ(e.count, 0);
    EXPECT_EQ(e.Get(0), 0.0);
}

// ---- Initial values and activation ----------------------------------------------------------

TEST(RandomWeight, TakesEveryThousandthBelowOneInMagnitudeAndNeverZero) {
    std::set<long> seen;
    // There are 1998 possible values, 999 magnitudes with two signs. With even draws each comes up
    // about 50 times in 100,000, so a value missing by chance is out of the question.
    for (int i = 0; i < 100000; ++i) {
        double v = RandomWeight();
        ASSERT_TRUE(IsInitialValue(v)) << v;
        // Multiplying by 1000 can land just beside the whole number; rounding makes equal draws
        // one entry in the set.
        seen.insert(std::lround(v * 1000));
    }
    EXPECT_EQ(seen.size(), 1998u);
    EXPECT_EQ(seen.count(0), 0u);
    EXPECT_EQ(*seen.begin(), -999);
    EXPECT_EQ(*seen.rbegin(), 999);
}

// The exact limits follow from double arithmetic. e^710 is beyond the largest double, so -710
// gives 1 / infinity = 0, while e^709 still fits and leaves a tiny positive result. At 40 the term
// e^-40, about 4e-18, is too small to change 1. The case of -0.3 uses the engine's own Exp, since
// a library exponential might differ in the last bit.
TEST(Sigmoid, LogisticWithExactLimits) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::pair<double, double>> cases = {
        {0, 0.5},  {-800, 0.0}, {800, 1.0},     {-inf, 0.0},
        {inf, 1.0}, {-710, 0.0}, {40, 1.0}, {-0.3, 1.0 / (zarn_engine::Exp(0.3) + 1.0)},
    };
    for (const auto& [net, out] : cases) EXPECT_EQ(Sigmoid(net), out) << net;
    EXPECT_GT(Sigmoid(-709), 0.0); // the exponential still fits: no early cut to 0
    EXPECT_NEAR(Sigmoid(-0.3), 0.4256, 5e-5);
    EXPECT_TRUE(std::isnan(Sigmoid(std::nan(""))));
}

// ---- Construction ---------------------------------------------------------------------------

struct ShapeCase {
    std::string text;
    // The neuron counts the layers must end up with. A negative count in the text stands here as
    // 0, although the synapse sum uses it as read.
    std::vector<int32_t> sizes;
    // The sum of the products of neighbouring counts: 4 * 7 + 7 * 1 = 35. The input layer's own
    // weights are not in it, and it can be negative when a count is.
    int32_t synapses;
};

TEST(NetworkBuild, ShapesLayersAndSynapseCounts) {
    const std::vector<ShapeCase> cases = {
        {"4-7-1", {4, 7, 1}, 35},
        {"", {}, 0},
        {" \t ", {}, 0},
        {"4--7", {4}, 0},             // the first empty token ends the list
        {"4 - 7", {4, 7}, 28},
        {"4-x-1", {4, 0, 1}, 0},
        {"4", {4}, 0},
        {"4-7-1-", {4, 7, 1}, 35},
        {"7x-2", {7, 2}, 14},
        {"+5-2", {5, 2}, 10},
        {"x", {0}, 0},
        {"-4", {}, 0},                // an empty first token: no layers
        {"4-\t-7", {4}, 0},           // control characters count as blank
        {"\"4-7\"-1", {4, 1}, 4},     // a quoted dash does not split
        {"\"\"-3", {}, 0},            // a quoted empty token is empty
        {"\"-3\"-4", {0, 4}, -12},    // a negative count enters the sum as read
        {"3-0-2", {3, 0, 2}, 0},
        {"1-1-1", {1, 1, 1}, 2},
        {"16-64-64-1", {16, 64, 64, 1}, 5184},
        {"2-\"-1\"-3-2", {2, 0, 3, 2}, -2 - 3 + 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("shape [" + c.text + "]");
        ZARN_NETWORK net;
        net.Build(c.text);
        ASSERT_EQ(net.layerCount, int32_t(c.sizes.size()));
        EXPECT_EQ(net.synapseCount, c.synapses);
        EXPECT_EQ(net.shape, c.text);
        EXPECT_EQ(net.trainingSteps, 0);
        // Each neuron of the input layer has one input of its own, so the walk starts as if a
        // layer of one neuron came before it.
        int32_t previous = 1;
        for (int32_t l = 0; l < net.layerCount; ++l) {
            const ZARN_LAYER& layer = net.layers[l];
            ASSERT_EQ(layer.neuronCount, c.sizes[l]) << "layer " << l;
            // The pointer is null exactly when the layer has no neurons; the same rule holds for a
            // neuron's weights below.
            EXPECT_EQ(layer.neurons == nullptr, layer.neuronCount == 0);
            for (int32_t j = 0; j < layer.neuronCount; ++j) {
                const ZARN_NEURON& n = layer.neurons[j];
                // A neuron has one input for each neuron of the layer before. In 4-x-1 the middle
                // layer is empty, so the last neuron has no inputs and only a bias.
                ASSERT_EQ(n.inputCount, previous > 0 ? previous : 0) << "layer " << l;
                EXPECT_EQ(n.weights == nullptr, n.inputCount == 0);
                for (int32_t k = 0; k < n.inputCount; ++k) {
                    EXPECT_TRUE(IsInitialValue(n.weights[k]));
                    EXPECT_EQ(n.deltaWeights[k], 0.0);
                }
                EXPECT_TRUE(IsInitialValue(n.bias));
                EXPECT_EQ(n.deltaBias, 0.0);
                EXPECT_EQ(n.delta, 0.0);
                EXPECT_EQ(n.sum, 0.0);
                EXPECT_EQ(n.output, 0.0);
            }
            previous = layer.neuronCount;
        }
    }
}

// No seed is set between the two builds, so the second goes on in the random sequence. For all 43
// numbers to agree by chance is practically impossible.
TEST(NetworkBuild, EveryBuildDrawsNewWeights) {
    ZARN_NETWORK a, b;
    a.Build("4-7-1");
    b.Build("4-7-1");
    EXPECT_NE(Parameters(a), Parameters(b));
}

TEST(NetworkBuild, AFixedSeedRepeatsTheWeights) {
    ZARN_NETWORK net;
    SetRandomSeed(1234);
    net.Build("4-7-1");
    const std::vector<double> first = Parameters(net);
    net.Build("4-7-1"); // the sequence goes on: other weights
    EXPECT_NE(Parameters(net), first);
    SetRandomSeed(1234);
    net.Build("4-7-1");
    EXPECT_EQ(Parameters(net), first);
}

TEST(NetworkBuild, ARebuildReplacesEverything) {
    ZARN_NETWORK net;
    net.Build("16-64-64-1");
    // Two values for sixteen inputs are enough, since the rest count as zeros. The step is there
    // to leave a step count and neuron outputs that the rebuild has to wipe.
    Data in{1, 2};
    Data target{1};
    net.TrainStep(in, target, 1);
    net.Build("2-1");
    EXPECT_EQ(net.layerCount, 2);
    EXPECT_EQ(net.synapseCount, 2);
    EXPECT_EQ(net.trainingSteps, 0);
    EXPECT_EQ(net.layers[1].neurons[0].inputCount, 2);
    EXPECT_EQ(net.layers[1].neurons[0].output, 0.0);
    net.Build("");
    ExpectEmpty(net);
}

struct TooLargeCase {
    std::string text;
    std::string message; // UTF-8
};

TEST(NetworkBuild, RefusesTooLargeShapesAndLeavesAnEmptyNetwork) {
    // The dash at the end gives an empty token, which ends the list, so this is thirty layers of
    // 1000. Their 30,000 neurons are within the limit; the weights, 1000 for the input layer and
    // 29 * 1,000,000 between layers, are not. The text is also long enough for the message to cut
    // the shape short.
    std::string thirty;
    for (int i = 0; i < 30; ++i) thirty += "1000-";
    // Weights are counted with the input layer's own: 4000-5000 needs 4000 + 20,000,000. Neurons
    // are checked first, as 500000-500001 breaks both limits and the message names the neurons.
    // The sums must be kept in more than 32 bits, since two counts of 2147483647 add up to
    // 4294967294. The message shows the counts as read, so x appears as 0 and blanks are gone.
    const std::vector<TooLargeCase> cases = {
        {"100000-100000-1", "Síť 100000-100000-1 je příliš velká: 10000200000 vah, nejvýše 20000000."},
        {"4000-5000", "Síť 4000-5000 je příliš velká: 20004000 vah, nejvýše 20000000."},
        {"1000001", "Síť 1000001 je příliš velká: 1000001 neuronů, nejvýše 1000000."},
        {"500000-500001", "Síť 500000-500001 je příliš velká: 1000001 neuronů, nejvýše 1000000."},
        {"2147483647-x-2147483647",
         "Síť 2147483647-0-2147483647 je příliš velká: 4294967294 neuronů, nejvýše 1000000."},
        {" 40000 - 40000x ", "Síť 40000-40000 je příliš velká: 1600040000 vah, nejvýše 20000000."},
        {thirty,
         "Síť 1000-1000-1000-1000-1000-1000-1000-1000-1000-1000-1000-1000-1000... je příliš "
         "velká: 29001000 vah, nejvýše 20000000."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("shape [" + c.text + "]");
        ZARN_NETWORK net;
        // A working network is built first, so that the refused build has something to clear away.
        net.Build("4-7-1");
        try {
            net.Build(c.text);
            ADD_FAILURE() << "no error";
        } catch (const ZarnError& e) {
            // The expected texts are written in UTF-8, but the error carries Windows-1250 bytes,
            // so they are converted before the comparison.
            EXPECT_EQ(e.what(), Win1250(c.message));
        }
        ExpectEmpty(net);
        // The empty network is a working one.
        Data in{1};
        // The two values must survive the pass, because a network without layers leaves the output
        // vector alone.
        Data out{7, 8};
        net.Forward(in, out);
        EXPECT_EQ(Values(out), (std::vector<double>{7, 8}));
        net.TrainStep(in, in, 0);
        net.Build("2-1");
        EXPECT_EQ(net.layerCount, 2);
    }
}

TEST(NetworkBuild, BuildsUpToTheLimits) {
    // The limits themselves are still allowed: 4000 + 4000 * 4999 is exactly 20,000,000 weights,
    // and one neuron more in the second layer would be refused.
    const std::vector<std::pair<std::string, int32_t>> cases = {
        {"4000-4999", 19996000},    // 20,000,000 weights with the input layer's own
        {"1000000", 0},             // 1,000,000 neurons
        {"1000-10000-1", 10010000}, // 10,011,000 weights
    };
    for (const auto& [text, synapses] : cases) {
        ZARN_NETWORK net;
        net.Build(text);
        EXPECT_EQ(net.synapseCount, synapses) << text;
        const ZARN_LAYER& last = net.layers[net.layerCount - 1];
        const ZARN_NEURON& n = last.neurons[last.neuronCount - 1];
        // The last weight of the last neuron is the far end of what was built, so a block reserved
        // too short or left partly unfilled would show here. For the single layer of 1,000,000 it
        // is the input neuron's own weight.
        EXPECT_TRUE(IsInitialValue(n.weights[n.inputCount - 1])) << text;
    }
}

TEST(NetworkLayer, BuildSetsUpLayersAndNeurons) {
    ZARN_NETWORK net;
    net.Build("2-3");
    // This reference points into the current build. After a rebuild the checks start again from
    // net.layers, as the old layers may be gone.
    const ZARN_LAYER& layer = net.layers[1];
    ASSERT_EQ(layer.neuronCount, 3);
    for (int32_t j = 0; j < 3; ++j) {
        EXPECT_EQ(layer.neurons[j].inputCount, 2);
        EXPECT_TRUE(IsInitialValue(layer.neurons[j].weights[1]));
        EXPECT_EQ(layer.neurons[j].deltaWeights[1], 0.0);
    }
    net.Build("0-3"); // neurons above an empty layer have no inputs
    ASSERT_EQ(net.layers[1].neuronCount, 3);
    EXPECT_EQ(net.layers[1].neurons[0].inputCount, 0);
    EXPECT_EQ(net.layers[1].neurons[0].weights, nullptr);
    EXPECT_EQ(net.layers[1].neurons[0].deltaWeights, nullptr);
    net.Build("5-\"-2\""); // a negative count gives an empty layer
    ASSERT_EQ(net.layerCount, 2);
    EXPECT_EQ(net.layers[1].neuronCount, 0);
    EXPECT_EQ(net.layers[1].neurons, nullptr);
}

// A pass finds the flag clear, holds it and clears it. A flag already set when a pass begins
// could only come from a pass entered from inside itself: a debug build stops there, a release
// build runs the pass, and neither waits for a flag that nothing else would ever clear.
TEST(NetworkBusy, APassNeverWaitsForTheFlag) {
    ZARN_NETWORK net;
    net.Build("2-3-1");
    Data in{1, 2}, target{1};
    ZARN_DATA out;
    net.Forward(in, out);
    net.TrainStep(in, target, 1);
    EXPECT_FALSE(net.busy);
    // Sets by hand what a pass entered from inside itself would find.
    net.busy = true;
    // In a debug build the statement runs in a child process that dies, so this process's network
    // keeps its flag and its step count. In a release build it runs right here and clears the flag
    // at its end.
    EXPECT_DEBUG_DEATH(net.Forward(in, out), "another pass");
    EXPECT_DEBUG_DEATH(net.TrainStep(in, target, 1), "another pass");
#ifdef NDEBUG
    EXPECT_FALSE(net.busy);
    // One step from the ordinary call above and one from the call inside the death check, which
    // only a release build makes in this process.
    EXPECT_EQ(net.trainingSteps, 2);
    EXPECT_EQ(out.count, 1);
#endif
}

// ---- Forward pass ---------------------------------------------------------------------------

// Sets every weight and bias after the input layer.
void SetAll(ZARN_NETWORK& net, double weight, double bias) {
    // Starts at layer 1, because the input layer passes its values on without using weights. The
    // stored last changes stay as they are, so momentum from earlier steps would still act.
    for (int32_t l = 1; l < net.layerCount; ++l)
        for (int32_t j = 0; j < net.layers[l].neuronCount; ++j) {
            ZARN_NEURON& n = net.layers[l].neurons[j];
            for (int32_t k = 0; k < n.inputCount; ++k) n.weights[k] = weight;
            n.bias = bias;
        }
}

TEST(NetworkForward, ZeroWeightsGiveOneHalfEverywhere) {
    ZARN_NETWORK net;
    net.Build("3-5-2");
    // With weights and biases of 0 the sum is 0 whatever the input, and the sigmoid of 0 is
    // exactly 0.5.
    SetAll(net, 0, 0);
    Data in{0.3, -4, 8};
    ZARN_DATA out;
    net.Forward(in, out);
    EXPECT_EQ(Values(out), (std::vector<double>{0.5, 0.5}));
    for (int32_t j = 0; j < 5; ++j) EXPECT_EQ(net.layers[1].neurons[j].output, 0.5);
    // An input neuron takes its value as both sum and output, with no sigmoid: -4 stays -4.
    EXPECT_EQ(net.layers[0].neurons[1].sum, -4);
    EXPECT_EQ(net.layers[0].neurons[1].output, -4);
    EXPECT_FALSE(net.busy);
}

TEST(NetworkForward, PadsShortInputsWithZerosAndCutsLongOnes) {
    // With a single layer the input layer is also the output layer, so the result shows directly
    // what the inputs became. The vector starts with nine values to show that the pass cuts it to
    // the layer's size.
    ZARN_NETWORK net;
    net.Build("3");
    Data two{1, 2};
    ZARN_DATA out(9);
    net.Forward(two, out);
    EXPECT_EQ(Values(out), (std::vector<double>{1, 2, 0}));

    net.Build("2-4-1");
    Data exact{0.25, 0.75}, longer{0.25, 0.75, 99, -99};
    ZARN_DATA a, b;
    net.Forward(exact, a);
    net.Forward(longer, b);
    EXPECT_EQ(Values(a), Values(b));
}

TEST(NetworkForward, EmptyNetworksAndEmptyLayers) {
    ZARN_NETWORK net;
    Data in{1, 2};
    Data out{7, 8};
    // Comparing the pointer as well as the values shows that the vector was not even reallocated
    // with the same contents.
    double* storage = out.values;
    net.Forward(in, out); // no layers: the vector stays as it was
    EXPECT_EQ(out.values, storage);
    EXPECT_EQ(Values(out), (std::vector<double>{7, 8}));

    net.Build("4-x");
    net.Forward(in, out);
    EXPECT_EQ(out.count, 0);
    EXPECT_EQ(out.Get(0), 0.0);

    net.Build("4-x-1"); // the output neuron has only its bias
    // The bias is subtracted from the weighted sum, so a bias of 0.3 and no inputs give a sum of
    // -0.3.
    net.layers[2].neurons[0].bias = 0.3;
    net.Forward(in, out);
    EXPECT_EQ(Values(out), (std::vector<double>{Sigmoid(-0.3)}));
    EXPECT_EQ(net.layers[2].neurons[0].sum, -0.3);
}

TEST(NetworkForward, SaturatedNeuronsGiveExactlyZeroAndOne) {
    ZARN_NETWORK net;
    net.Build("1-3");
    // With input 1 the sums are 800, -800 and 0 - 800. The third neuron reaches the lower limit by
    // its bias alone.
    double weights[] = {800, -800, 0};
    for (int j = 0; j < 3; ++j) {
        net.layers[1].neurons[j].weights[0] = weights[j];
        net.layers[1].neurons[j].bias = j == 2 ? 800 : 0;
    }
    Data in{1};
    ZARN_DATA out;
    net.Forward(in, out);
    EXPECT_EQ(Values(out), (std::vector<double>{1.0, 0.0, 0.0}));
    EXPECT_EQ(net.layers[1].neurons[1].sum, -800);
    EXPECT_EQ(net.layers[1].neurons[2].sum, -800);
}

// ---- Training -------------------------------------------------------------------------------

// The 1-1-1 network of the worked example: hidden weight 0.5, bias 0.1; output weight 0.3,
// bias 0.2.
void BuildWorkedExample(ZARN_NETWORK& net) {
    // The build also clears the last changes, so the first step after it has no momentum, even
    // when the network was trained before.
    net.Build("1-1-1");
    net.layers[1].neurons[0].weights[0] = 0.5;
    net.layers[1].neurons[0].bias = 0.1;
    net.layers[2].neurons[0].weights[0] = 0.3;
    net.layers[2].neurons[0].bias = 0.2;
}

// With input 1 the hidden sum is 0.5 - 0.1 = 0.4 and the output sum 0.3 * 0.598688 - 0.2 =
// -0.020394. The output's delta is its error times its slope: 0.505098 * 0.494902 * 0.505098 =
// 0.126261. At the rate 0.1 its weight grows by 0.1 * 0.126261 * 0.598688 = 0.007559, and its
// bias, which acts as a weight on an input of -1, falls by 0.012626.
TEST(NetworkTrain, WorkedExampleToThePrintedDigits) {
    ZARN_NETWORK net;
    BuildWorkedExample(net);
    // A count other than 0 shows that a step with flag 1 adds to it and does not start it again.
    net.trainingSteps = 41;
    Data in{1}, target{1};
    net.TrainStep(in, target, 1);
    const ZARN_NEURON& hidden = net.layers[1].neurons[0];
    const ZARN_NEURON& output = net.layers[2].neurons[0];
    EXPECT_EQ(Printed(hidden.output), "0.598688");
    EXPECT_EQ(Printed(output.output), "0.494902");
    EXPECT_EQ(Printed(output.delta), "0.126261");
    // The hidden error is 0.126261 * (0.3 + 0.2) = 0.063131: the bias joins the weight.
    EXPECT_EQ(Printed(hidden.delta / (hidden.output * (1 - hidden.output))), "0.063131");
    EXPECT_EQ(Printed(hidden.delta), "0.015168");
    EXPECT_EQ(Printed(output.weights[0]), "0.307559");
    EXPECT_EQ(Printed(output.bias), "0.187374");
    EXPECT_EQ(Printed(hidden.weights[0]), "0.501517");
    EXPECT_EQ(Printed(hidden.bias), "0.098483");
    EXPECT_EQ(net.trainingSteps, 42);
    EXPECT_FALSE(net.busy);
    // The changes made are kept for the momentum of the next step.
    EXPECT_EQ(Printed(output.deltaWeights[0]), "0.007559");
    EXPECT_EQ(Printed(output.deltaBias), "-0.012626");
}

// Two networks enter the second step with the same weights and biases, but only one remembers its
// first change. The gradient parts are then equal, and the difference between the changes is the
// momentum's share alone.
TEST(NetworkTrain, MomentumAddsHalfOfTheLastChange) {
    ZARN_NETWORK withMomentum, without;
    BuildWorkedExample(withMomentum);
    Data in{1}, target{1};
    withMomentum.TrainStep(in, target, 1);
    BuildWorkedExample(without);
    // The same weights as after the first step, but no memory of the change that led there.
    for (int32_t l = 1; l < 3; ++l) {
        const ZARN_NEURON& from = withMomentum.layers[l].neurons[0];
        ZARN_NEURON& to = without.layers[l].neurons[0];
        to.weights[0] = from.weights[0];
        to.bias = from.bias;
    }
    // The first changes must be saved now, as the next step overwrites them. They lie as weight,
    // bias for each layer, the order in which the index below reads them.
    std::vector<double> first;
    for (int32_t l = 1; l < 3; ++l)
        first.insert(first.end(), {withMomentum.layers[l].neurons[0].deltaWeights[0],
                                   withMomentum.layers[l].neurons[0].deltaBias});
    withMomentum.TrainStep(in, target, 1);
    without.TrainStep(in, target, 1);
    size_t i = 0;
    for (int32_t l = 1; l < 3; ++l) {
        const ZARN_NEURON& a = withMomentum.layers[l].neurons[0];
        const ZARN_NEURON& b = without.layers[l].neurons[0];
        EXPECT_NEAR(a.deltaWeights[0] - b.deltaWeights[0], 0.5 * first[i++], 1e-16);
        EXPECT_NEAR(a.deltaBias - b.deltaBias, 0.5 * first[i++], 1e-16);
    }
}

TEST(NetworkTrain, AnOutputOnTargetMovesOnlyByMomentum) {
    ZARN_NETWORK net;
    BuildWorkedExample(net);
    Data in{1}, target{1};
    net.TrainStep(in, target, 1);
    ZARN_DATA out;
    net.Forward(in, out);
    // The network's own output becomes the target. The next step computes the same output from the
    // same weights and input, so the error is exactly 0 and not merely small.
    Data onTarget{out.Get(0)};
    const ZARN_NEURON& o = net.layers[2].neurons[0];
    // Copies, because o refers to the live neuron and shows the new values after the step.
    const double weight = o.weights[0], change = o.deltaWeights[0];
    const double bias = o.bias, biasChange = o.deltaBias;
    net.TrainStep(in, onTarget, 1);
    EXPECT_EQ(o.delta, 0.0);
    EXPECT_EQ(o.deltaWeights[0], 0.5 * change);
    EXPECT_EQ(o.weights[0], weight + 0.5 * change);
    EXPECT_EQ(o.bias, bias + 0.5 * biasChange);
}

// The settings' rule on the worked example, worked by hand to the printed digits: the rate
// scales every change, the decay takes learning rate times decay times the weight from each
// weight's change and nothing from a bias's. The first step has no momentum to add; the second
// adds the momentum's share of the first change, checked to the bit in the rule's order.
TEST(NetworkTrain, RateMomentumAndDecayByHand) {
    struct Case {
        TrainingSettings settings;
        // The expected numbers after the first step. Momentum has nothing to act on yet, so with
        // rate 0.5 the output weight grows by five times 0.007559 whatever the momentum is.
        const char *outputWeight, *outputBias, *hiddenWeight, *hiddenBias;
    };
    const Case cases[] = {
        {{0.1, 0.5, 0.0}, "0.307559", "0.187374", "0.501517", "0.098483"}, // the defaults
        {{0.1, 0.5, 0.1}, "0.304559", "0.187374", "0.496517", "0.098483"}, // 0.1 * 0.1 * w less
        {{0.5, 0.9, 0.0}, "0.337796", "0.136869", "0.507584", "0.092416"},
        {{0.02, 0.0, 1.0}, "0.295512", "0.197475", "0.490303", "0.099697"},
    };
    for (const Case& c : cases) {
        const TrainingSettings& r = c.settings;
        SCOPED_TRACE(testing::Message() << "rate " << r.learningRate << " momentum "
                                        << r.momentum << " decay " << r.weightDecay);
        ZARN_NETWORK net;
        BuildWorkedExample(net);
        Data in{1}, target{1};
        net.TrainStep(in, target, 1, r);
        const ZARN_NEURON& hidden = net.layers[1].neurons[0];
        const ZARN_NEURON& output = net.layers[2].neurons[0];
        EXPECT_EQ(Printed(output.weights[0]), c.outputWeight);
        EXPECT_EQ(Printed(output.bias), c.outputBias);
        EXPECT_EQ(Printed(hidden.weights[0]), c.hiddenWeight);
        EXPECT_EQ(Printed(hidden.bias), c.hiddenBias);

        // The second step's rule needs the weights and changes from before that step, so they are
        // copied here. The deltas and the hidden output are read after it, as the step computes
        // them anew.
        const double w2 = output.weights[0], c2 = output.deltaWeights[0];
        const double b2 = output.bias, cb2 = output.deltaBias;
        const double w1 = hidden.weights[0], c1 = hidden.deltaWeights[0];
        net.TrainStep(in, target, 1, r);
        const double decayStep = r.learningRate * r.weightDecay;
        // The comparison below is exact, so the operations must come in the engine's order: the
        // gradient part, then the decay, then the momentum. The decay acts on the weight before
        // the step.
        auto change = [&](double delta, double x, double w, double last) {
            double step = r.learningRate * delta * x;
            if (r.weightDecay != 0) step = step - decayStep * w;
            return step + r.momentum * last;
        };
        EXPECT_EQ(output.deltaWeights[0], change(output.delta, hidden.output, w2, c2));
        EXPECT_EQ(output.weights[0], w2 + output.deltaWeights[0]);
        // The bias follows the same rule with an input of -1 and without decay.
        EXPECT_EQ(output.deltaBias, r.learningRate * output.delta * -1.0 + r.momentum * cb2);
        EXPECT_EQ(output.bias, b2 + output.deltaBias);
        EXPECT_EQ(hidden.deltaWeights[0], change(hidden.delta, 1.0, w1, c1));
    }
}

// A decay of 0 adds no term at all: a change of -0 stays -0, where a term of -(0 * weight)
// with a negative weight would make it +0; so the defaults keep every bit they had before the
// decay existed. Input 0 and a negative error term make the step's share -0, and the last
// change is -0 too.
TEST(NetworkTrain, NoDecayKeepsANegativeZeroChange) {
    ZARN_NETWORK net;
    BuildWorkedExample(net);
    ZARN_NEURON& hidden = net.layers[1].neurons[0];
    hidden.weights[0] = -0.5;
    hidden.deltaWeights[0] = -0.0;
    Data zero{0}, target{0};
    net.TrainStep(zero, target, 1);
    // The rest depends on this sign: a positive delta times the input 0 would give +0, and the
    // check below would say nothing about the decay.
    ASSERT_LT(hidden.delta, 0.0);
    // -0.0 and 0.0 compare equal, so only the sign bit can tell them apart.
    EXPECT_TRUE(std::signbit(hidden.deltaWeights[0]));
    EXPECT_EQ(hidden.weights[0], -0.5);
}

TEST(NetworkTrain, MissingTargetsAreZero) {
    ZARN_NETWORK a, b;
    // The same seed before each build makes twins, so only the targets can drive them apart. The
    // equality at the end is exact, over every weight and bias after five steps.
    SetRandomSeed(77);
    a.Build("2-3-2");
    SetRandomSeed(77);
    b.Build("2-3-2");
    Data in{0.4, 0.9}, shortTarget{0.7}, fullTarget{0.7, 0.0};
    for (int i = 0; i < 5; ++i) {
        a.TrainStep(in, shortTarget, 1);
        b.TrainStep(in, fullTarget, 1);
    }
    EXPECT_EQ(Parameters(a), Parameters(b));
}

TEST(NetworkTrain, NetworksWithoutTwoLayersLearnNothing) {
    for (const char* shape : {"", "3"}) {
        SCOPED_TRACE(shape);
        ZARN_NETWORK net;
        net.Build(shape);
        net.trainingSteps = 5;
        // The network built from an empty text has no neuron to read, hence the 0.
        const double bias = net.layerCount ? net.layers[0].neurons[0].bias : 0;
        Data in{1, 2, 3}, target{1};
        net.TrainStep(in, target, 1);
        EXPECT_EQ(net.trainingSteps, 5);
        net.TrainStep(in, target, 0); // starting over still zeroes the count
        EXPECT_EQ(net.trainingSteps, 0);
        // Resetting must do no harm without layers, and must leave a lone input layer's bias as it
        // was.
        net.ResetWeights();
        if (net.layerCount) {
            EXPECT_EQ(net.layers[0].neurons[0].bias, bias);
        }
    }
}

TEST(NetworkTrain, StartingOverIsResetWeightsThenAStep) {
    ZARN_NETWORK a, b;
    a.Build("3-4-2");
    b.Build("3-4-2");
    Data in{0.1, 0.5, 0.9}, target{0.3, 0.6};
    // A few steps first, so that both networks have last changes to clear and a count of 3. Their
    // weights differ from the start, which does not matter once both are redrawn from the same
    // seed.
    for (int i = 0; i < 3; ++i) {
        a.TrainStep(in, target, 1);
        b.TrainStep(in, target, 1);
    }
    SetRandomSeed(99);
    a.TrainStep(in, target, 0);
    SetRandomSeed(99);
    b.ResetWeights();
    b.TrainStep(in, target, 7); // any flag but 0 continues
    EXPECT_EQ(Parameters(a), Parameters(b));
    EXPECT_EQ(a.trainingSteps, 1);
    // ResetWeights leaves the step count alone, so b goes on from 3 to 4, while a's start over set
    // its count back to 0 before the step.
    EXPECT_EQ(b.trainingSteps, 4);
    for (int32_t j = 0; j < 4; ++j) // the start over cleared the momentum before the step
        EXPECT_EQ(a.layers[1].neurons[j].deltaWeights[0], b.layers[1].neurons[j].deltaWeights[0]);
}

TEST(NetworkTrain, ResetWeightsRedrawsEveryLayerAfterTheInput) {
    ZARN_NETWORK net;
    net.Build("4-7-1");
    Data in{0.1, 0.2, 0.3, 0.4}, target{0.9};
    for (int i = 0; i < 10; ++i) net.TrainStep(in, target, 1);
    // Copies the numbers of one layer, so they can be compared after the network has changed. The
    // last weight changes are not among them.
    auto snapshot = [&](int32_t l) {
        std::vector<double> v;
        for (int32_t j = 0; j < net.layers[l].neuronCount; ++j) {
            const ZARN_NEURON& n = net.layers[l].neurons[j];
            v.insert(v.end(), n.weights, n.weights + n.inputCount);
            v.insert(v.end(), {n.bias, n.deltaBias, n.delta, n.sum, n.output});
        }
        return v;
    };
    const std::vector<double> input = snapshot(0);
    const std::vector<double> before = Parameters(net);
    const double outputDelta = net.layers[2].neurons[0].delta;
    net.ResetWeights();
    EXPECT_EQ(snapshot(0), input);
    EXPECT_EQ(net.trainingSteps, 10);
    // A reset redraws weights and biases and clears the last changes; the delta of the last pass
    // stays.
    EXPECT_EQ(net.layers[2].neurons[0].delta, outputDelta);
    const std::vector<double> after = Parameters(net);
    ASSERT_EQ(after.size(), 43u); // 35 weights and 8 biases
    size_t changed = 0;
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_TRUE(IsInitialValue(after[i]));
        changed += after[i] != before[i];
    }
    // There are 35 weights, so more than 35 changes cannot come from the weights alone: biases
    // must have been redrawn too. The margin up to 43 leaves room for a draw that happens to equal
    // the old value.
    EXPECT_GT(changed, 35u);
    for (int32_t l = 1; l < 3; ++l)
        for (int32_t j = 0; j < net.layers[l].neuronCount; ++j) {
            const ZARN_NEURON& n = net.layers[l].neurons[j];
            for (int32_t k = 0; k < n.inputCount; ++k) EXPECT_EQ(n.deltaWeights[k], 0.0);
            EXPECT_EQ(n.deltaBias, 0.0);
        }
}

} // namespace
