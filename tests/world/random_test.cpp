// random_test.cpp -- the summons' generator against the C library's rand(), which it stands in for.
#include "world/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace {

// glibc's srand(1) leaves rand() as it is at start, so seed 1 is the unseeded sequence.
TEST(AdditiveRandom, GivesTheSequenceOfTheCLibrarysRand) {
    const uint32_t seeds[] = {1, 0, 2, 4321, 2147483647u, 2147483653u, 4294967295u};
    for (uint32_t seed : seeds) {
        std::srand(seed);
        AdditiveRandom g = SeededAdditiveRandom(seed);
        int first = -1;
        for (int i = 0; i < 200000 && first < 0; ++i)
            if (NextAdditiveRandom(g) != std::rand()) first = i;
        EXPECT_EQ(first, -1) << "seed " << seed << ": draw " << first << " differs";
    }
}

TEST(AdditiveRandom, StartsAsAnUnseededRandAndIsAPlainValue) {
    AdditiveRandom start = SeededAdditiveRandom(1);
    for (int i = 0; i < AdditiveRandom::kTerms; ++i) EXPECT_EQ(SummonRandom.terms[i], start.terms[i]) << i;
    EXPECT_EQ(SummonRandom.oldest, start.oldest);
    // A copy goes on as the original does: the state is the whole generator.
    for (int i = 0; i < 1000; ++i) NextAdditiveRandom(start);
    AdditiveRandom copy = start;
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(NextAdditiveRandom(copy), NextAdditiveRandom(start)) << i;
}

}  // namespace
