// random.cpp -- the recurrence shared by the actors' generator and the terrain's jitter, and the summons' generator.
#include "world/random.h"

int32_t GameRandomState = 1;
constinit AdditiveRandom SummonRandom = SeededAdditiveRandom(1);

int32_t NextRandomState(int32_t s) {
    // Product and sum wrap at 32 bits; done unsigned so the wrap is defined.
    const uint32_t next = static_cast<uint32_t>(s) * 16807u + static_cast<uint32_t>(s / 127773);
    return static_cast<int32_t>(next & 0x7FFFFFFFu);
}

int32_t GameRandom() {
    GameRandomState = NextRandomState(GameRandomState);
    return GameRandomState;
}

float random01() { return static_cast<float>(GameRandom()) * (1.0f / 2147483648.0f); }
