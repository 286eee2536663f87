#include "text/random.h"

#include <chrono>

namespace {

// xoshiro256**: fast, small state, good enough statistics for initial weights and rnd().
struct Generator {
    uint64_t s[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 1};
    bool fixedSeed = false;

    static uint64_t SplitMix(uint64_t& x) {
        uint64_t z = (x += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    void Seed(uint64_t seed) {
        for (auto& word : s) word = SplitMix(seed);
    }
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t Next() {
        uint64_t result = Rotl(s[1] * 5, 7) * 9;
        uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return result;
    }
};

// One per thread: the runs of a sweep train side by side on threads of one process, and each
// must draw exactly the sequence its seed gives when it runs alone. The window draws only on
// its own thread (building the network, filling the table), so for it nothing changes.
Generator& TheGenerator() {
    thread_local Generator generator;
    return generator;
}

} // namespace

void Randomize() {
    auto& g = TheGenerator();
    if (g.fixedSeed) return;
    g.Seed(static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

void SetRandomSeed(uint64_t seed) {
    auto& g = TheGenerator();
    g.Seed(seed);
    g.fixedSeed = true;
}

void ResetRandomGenerator() { TheGenerator() = Generator{}; }

int32_t RandomRange(int32_t lo, int32_t hi) {
    if (hi <= lo) return lo;
    uint64_t range = static_cast<uint64_t>(int64_t(hi) - lo);
    uint64_t r = (TheGenerator().Next() >> 32) * range >> 32;
    return static_cast<int32_t>(lo + static_cast<int64_t>(r));
}

int32_t Random31() { return static_cast<int32_t>(TheGenerator().Next() >> 33); }

RandomState CurrentRandomState() {
    const auto& g = TheGenerator();
    return {{g.s[0], g.s[1], g.s[2], g.s[3]}, g.fixedSeed};
}

void RestoreRandomState(const RandomState& state) {
    auto& g = TheGenerator();
    for (int i = 0; i < 4; ++i) g.s[i] = state.words[i];
    g.fixedSeed = state.fixedSeed;
}
