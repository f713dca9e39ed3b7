// save.h -- the best time left per level, kept in the 24-byte file "data\save".
#pragma once
#include <cstdint>
#include "world/assets.h"

// Milliseconds left of the 180 000 ms limit on the best clear of level i + 1; 0: not cleared.
extern int32_t ClearTimes[kLevelCount];

// Reads "data\save"; a missing file clears every entry, a short one leaves the
// missing entries 0, bytes past the 24th are ignored.
void LoadSaveFile();
// Replaces "data\save" with the table atomically: a failed write keeps the old file.
// Returns false when nothing could be written.
bool WriteSaveFile();
