// words.cpp -- the one table of words the actors and the stage show, the original's until a language replaces it.
#include "world/words.h"

namespace {
WorldWords g_words;
}  // namespace

void SetWorldWords(const WorldWords& words) { g_words = words; }

const WorldWords& GameWords() { return g_words; }
