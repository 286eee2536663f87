// Each thread draws from its own generator: threads seeded alike draw alike, side by side, and
// a seed on one thread leaves another's sequence alone.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "text/random.h"

namespace {

std::vector<int32_t> Draws(uint64_t seed, int count) {
    SetRandomSeed(seed);
    std::vector<int32_t> draws;
    for (int i = 0; i < count; ++i) draws.push_back(RandomRange(0, 1000000));
    return draws;
}

TEST(RandomThreads, ThreadsSeededAlikeDrawTheSequenceOfOneThreadAlone) {
    const std::vector<int32_t> alone = Draws(99, 20000);
    std::vector<std::vector<int32_t>> side(4);
    std::vector<std::thread> threads;
    for (auto& draws : side) threads.emplace_back([&draws] { draws = Draws(99, 20000); });
    for (auto& t : threads) t.join();
    for (const auto& draws : side) EXPECT_EQ(draws, alone);
}

TEST(RandomThreads, ASeedOnAnotherThreadLeavesThisSequenceAlone) {
    SetRandomSeed(5);
    const int32_t first = Random31();
    std::thread([] { SetRandomSeed(6); Random31(); }).join();
    const int32_t second = Random31();
    SetRandomSeed(5);
    EXPECT_EQ(Random31(), first);
    EXPECT_EQ(Random31(), second);
}

TEST(RandomThreads, AResetGeneratorDrawsAsANewThreadWould) {
    std::vector<int32_t> fresh;
    std::thread([&fresh] {
        for (int i = 0; i < 100; ++i) fresh.push_back(Random31());
    }).join();
    SetRandomSeed(8);
    Random31();
    ResetRandomGenerator();
    std::vector<int32_t> reset;
    for (int i = 0; i < 100; ++i) reset.push_back(Random31());
    EXPECT_EQ(reset, fresh);
    // The seed is no longer fixed: Randomize reseeds again.
    ResetRandomGenerator();
    Randomize();
    EXPECT_NE(Random31(), fresh[0]);
}

} // namespace
