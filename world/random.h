// random.h -- the game's pseudo-random generators: the shared one of actors and effects, and the summons' own.
#pragma once
#include <cstdint>

// The recurrence of the shared generator and of the terrain's own:
// (s * 16807 + s / 127773) & 0x7FFFFFFF, product and sum wrapping at 32 bits.
int32_t NextRandomState(int32_t s);

// The one generator of actors and effects: 1 at start, never reseeded. The
// order of draws within a tick is part of the game's behaviour.
extern int32_t GameRandomState;
// Advances GameRandomState by the recurrence and returns it.
int32_t GameRandom();
// A draw scaled by 2^-31: [0, 1).
float random01();

// An additive feedback generator, term i = term i-31 + term i-3 (wrapping at 32
// bits), each draw the new term shifted right by one: the C library's rand()
// (glibc's default kind), so a generator of our own gives the sequence the
// summons always had without sharing it with the libraries in the process.
struct AdditiveRandom {
    static constexpr int kTerms = 31;
    uint32_t terms[kTerms] = {};  // the last 31 terms, the oldest at index `oldest`
    int oldest = 0;
};

// The next draw, 0 ... 2^31 - 1.
constexpr int32_t NextAdditiveRandom(AdditiveRandom& g) {
    // The oldest term gives way to the new one: it and the term three before the new one.
    uint32_t& slot = g.terms[g.oldest];
    slot += g.terms[(g.oldest + 28) % AdditiveRandom::kTerms];
    g.oldest = (g.oldest + 1) % AdditiveRandom::kTerms;
    return static_cast<int32_t>(slot >> 1);
}

// The generator srand(seed) would leave: 31 terms from the seed by the 16807
// recurrence modulo 2^31 - 1, then 310 draws discarded. Seed 0 counts as 1.
constexpr AdditiveRandom SeededAdditiveRandom(uint32_t seed) {
    AdditiveRandom g;
    int32_t word = static_cast<int32_t>(seed == 0 ? 1 : seed);
    g.terms[0] = static_cast<uint32_t>(word);
    for (int i = 1; i < AdditiveRandom::kTerms; ++i) {
        // 16807 * word % (2^31 - 1) without overflow (Schrage), as the library computes it.
        const long hi = word / 127773, lo = word % 127773;
        long next = 16807 * lo - 2836 * hi;
        if (next < 0) next += 2147483647;
        word = static_cast<int32_t>(next);
        g.terms[i] = static_cast<uint32_t>(word);
    }
    // The first three terms count again as terms 31 to 33, so the oldest is term 3.
    g.oldest = 3;
    for (int i = 0; i < 10 * AdditiveRandom::kTerms; ++i) NextAdditiveRandom(g);
    return g;
}

// The last boss's summons draw from this one alone: as an unseeded rand() at
// start (seed 1), never reseeded.
extern AdditiveRandom SummonRandom;
