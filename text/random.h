#pragma once
// The program's one pseudo-random generator. It serves the network's initial weights and the
// evaluator's rnd(). Seeded from the clock by Randomize, unless the program fixed a seed with
// SetRandomSeed: from then on Randomize keeps the seeded sequence, so that every random choice
// of a run is reproducible. Each thread has a generator and a seed of its own, and every
// thread's starts from the same unseeded state.
#include <cstdint>

// Reseeds from the clock; does nothing while a fixed seed is in force.
void Randomize();

// Seeds the generator and keeps Randomize from reseeding it.
void SetRandomSeed(uint64_t seed);

// Puts this thread's generator back to the unseeded state a new thread starts with, the seed
// no longer fixed: a thread that runs one independent run after another starts each afresh.
void ResetRandomGenerator();

// A uniform integer with lo <= value < hi; lo when hi <= lo.
int32_t RandomRange(int32_t lo, int32_t hi);

// A uniform non-negative 31-bit integer.
int32_t Random31();

// The generator's whole state. Work that must draw nothing from the program's sequence, but
// goes through code that does (laying out a scratch copy of a network draws initial weights it
// then overwrites), takes it before and puts it back after, on the same thread.
struct RandomState {
    uint64_t words[4];
    bool fixedSeed;
};
RandomState CurrentRandomState();
void RestoreRandomState(const RandomState& state);
