// random.h -- the game's one pseudo-random recurrence and the shared generator of actors and effects.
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
