// profile.h -- an area's floor and ceiling written as a readable table, and its bitmap.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Open rows of every column: row ceiling[c] down to row floor[c], both open.
struct AreaProfile {
    int height = 0;
    std::vector<int> ceiling;
    std::vector<int> floor;
};

// Reads a profile source. On failure returns false and sets error to
// "line N: what is wrong".
bool ParseProfile(const std::string& text, AreaProfile& profile, std::string& error);

// The area bitmap: 24-bit, bottom-up, open pixels with an odd blue byte and
// rock with an even one, which is what the terrain reads.
std::vector<uint8_t> WriteAreaBmp(const AreaProfile& profile);
