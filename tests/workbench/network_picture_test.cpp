// The network's picture: one line per weight between consecutive layers, its sign and size
// kept, the largest weights kept when a large network is thinned, and neurons shaded by the
// same outputs as the engine's own forward pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "engine/network.h"
#include "text/random.h"
#include "workbench/files/network_snapshot.h"
#include "workbench/picture/network_picture.h"

namespace {

NetworkSnapshot Built(const std::string& shape, uint64_t seed) {
    SetRandomSeed(seed);
    ZARN_NETWORK network;
    network.Build(shape);
    return TakeSnapshot(network);
}

TEST(NetworkPicture, EveryWeightIsOneLineBetweenItsTwoNeurons) {
    ZARN_NETWORK network;
    SetRandomSeed(7);
    network.Build("3-2-1");
    const NetworkPicture picture = LayOutNetworkPicture(TakeSnapshot(network));
    ASSERT_EQ(picture.neurons.size(), 6u);
    EXPECT_EQ(picture.weightCount, 3 * 2 + 2 * 1);
    ASSERT_EQ(picture.lines.size(), 8u);
    EXPECT_FALSE(picture.Thinned());
    std::set<std::tuple<int, int, int>> seen;
    double largest = 0;
    for (const NetworkPictureLine& line : picture.lines) {
        const ZARN_NEURON& neuron = network.layers[line.layer].neurons[line.to];
        ASSERT_LT(line.from, neuron.inputCount);
        EXPECT_EQ(line.weight, neuron.weights[line.from]) << "sign and size kept";
        EXPECT_TRUE(seen.insert({line.layer, line.from, line.to}).second) << "drawn once";
        largest = std::max(largest, std::fabs(line.weight));
    }
    EXPECT_EQ(picture.largestWeight, largest);
    for (const NetworkPictureLine& line : picture.lines)
        EXPECT_DOUBLE_EQ(line.strength, std::fabs(line.weight) / largest);
    // Drawn weakest first, so that the strongest lie on top.
    EXPECT_TRUE(std::is_sorted(picture.lines.begin(), picture.lines.end(),
                               [](const auto& a, const auto& b) { return a.strength < b.strength; }));
    // Columns left to right by layer, every neuron inside the square.
    for (const NetworkPictureNeuron& n : picture.neurons) {
        EXPECT_GE(n.x, 0.0);
        EXPECT_LE(n.x, 1.0);
        EXPECT_GT(n.y, 0.0);
        EXPECT_LT(n.y, 1.0);
    }
    EXPECT_LT(picture.neurons[0].x, picture.neurons[3].x);
    EXPECT_LT(picture.neurons[3].x, picture.neurons[5].x);
    EXPECT_EQ(picture.neurons[5].bias, network.layers[2].neurons[0].bias);
}

TEST(NetworkPicture, ALargeNetworkShowsItsLargestWeights) {
    const NetworkSnapshot snapshot = Built("2-20-20-1", 3); // 40 + 400 + 20 weights
    const NetworkPicture picture = LayOutNetworkPicture(snapshot);
    EXPECT_EQ(picture.weightCount, 460);
    ASSERT_EQ(picture.lines.size(), NetworkPicture::MaxLines);
    EXPECT_TRUE(picture.Thinned());
    // Every weight left out is no larger than any weight drawn.
    const double weakestDrawn = std::fabs(picture.lines.front().weight);
    std::multiset<double> drawn;
    for (const auto& line : picture.lines) drawn.insert(std::fabs(line.weight));
    ZARN_NETWORK network;
    SetRandomSeed(3);
    network.Build("2-20-20-1");
    size_t larger = 0;
    for (int32_t l = 1; l < network.layerCount; ++l)
        for (int32_t j = 0; j < network.layers[l].neuronCount; ++j)
            for (int32_t k = 0; k < network.layers[l].neurons[j].inputCount; ++k)
                larger += std::fabs(network.layers[l].neurons[j].weights[k]) > weakestDrawn;
    EXPECT_LE(larger, NetworkPicture::MaxLines);
    EXPECT_EQ(*drawn.begin(), weakestDrawn);
}

TEST(NetworkPicture, APatternShadesTheNeuronsAsTheForwardPassDoes) {
    ZARN_NETWORK network;
    SetRandomSeed(11);
    network.Build("3-4-2");
    const NetworkSnapshot snapshot = TakeSnapshot(network);
    const std::vector<double> pattern{0.25, 0.5, 0.875};
    const NetworkPicture picture = LayOutNetworkPicture(snapshot, pattern);
    ZARN_DATA inputs(3), outputs;
    for (int i = 0; i < 3; ++i) inputs.Set(i, pattern[i]);
    network.Forward(inputs, outputs);
    size_t i = 0;
    for (int32_t l = 0; l < network.layerCount; ++l)
        for (int32_t j = 0; j < network.layers[l].neuronCount; ++j, ++i)
            EXPECT_EQ(picture.neurons[i].output, network.layers[l].neurons[j].output)
                << "layer " << l << " neuron " << j;
    // Without a pattern the snapshot's own last pass shades them: here that same pass.
    const NetworkPicture last = LayOutNetworkPicture(TakeSnapshot(network));
    EXPECT_EQ(last.neurons.back().output, outputs.Get(1));
}

TEST(NetworkPicture, WhatCannotBeDrawnGivesAnEmptyPicture) {
    NetworkSnapshot broken = Built("2-2-1", 5);
    broken.values.pop_back();
    EXPECT_TRUE(LayOutNetworkPicture(broken).Empty());
    EXPECT_TRUE(LayOutNetworkPicture(NetworkSnapshot{}).Empty());
    // A network of one layer has neurons and no weights.
    const NetworkPicture single = LayOutNetworkPicture(Built("3", 5));
    EXPECT_EQ(single.neurons.size(), 3u);
    EXPECT_TRUE(single.lines.empty());
    EXPECT_EQ(single.weightCount, 0);
}

} // namespace

#include <thread>

#include "workbench/picture/snapshot_hand_over.h"

namespace {

// The hand-over of a run's network: nothing while not wanted; the latest snapshot once; a
// worker offering while the owner takes shares nothing else (run under ThreadSanitizer).
TEST(SnapshotHandOver, TheOwnerTakesTheLatestSnapshotOnceAndOnlyWhileWanted) {
    ZARN_NETWORK network;
    SetRandomSeed(2);
    network.Build("3-4-1");
    SnapshotHandOver handOver(std::chrono::steady_clock::duration::zero());
    struct Quiet : RunObserver {} inner;
    SnapshotObserver observer(inner, handOver, network);
    observer.Progress({});
    EXPECT_FALSE(handOver.Take()) << "not wanted";
    handOver.Want(true);
    observer.Progress({});
    const std::optional<NetworkSnapshot> taken = handOver.Take();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->values, TakeSnapshot(network).values);
    EXPECT_FALSE(handOver.Take()) << "each snapshot once";

    // A worker trains and offers; the owner takes meanwhile.
    ZARN_DATA inputs(3), targets(1);
    std::thread worker([&] {
        for (int step = 0; step < 2000; ++step) {
            network.TrainStep(inputs, targets, 1);
            observer.Progress({});
        }
    });
    int seen = 0;
    for (int i = 0; i < 200; ++i)
        if (std::optional<NetworkSnapshot> s = handOver.Take()) {
            EXPECT_EQ(s->sizes, (std::vector<int32_t>{3, 4, 1}));
            ++seen;
        }
    worker.join();
    if (handOver.Take()) ++seen;
    EXPECT_GE(seen, 1);
}

} // namespace
