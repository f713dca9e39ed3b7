// soak.h -- many levels, many times, in one process: the memory they leave behind.
#pragma once
#include <functional>

struct SimOptions;

// "A-B" (or a single "A") into options.levelFirst and levelLast; false when unusable.
bool ParseLevelRange(const char* text, SimOptions& options);

// Plays levels levelFirst..levelLast in turn, options.repeat times over, each by
// playLevel (which prints its own lines and returns an exit status), then prints
// one JSON line with the resident set after the first pass and at the end and the
// sizes of the process-wide caches. Stops at the first level that fails.
int RunSoak(const SimOptions& options, const std::function<int(int level)>& playLevel);
