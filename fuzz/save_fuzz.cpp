// save_fuzz.cpp -- any bytes as the save file: the table takes the first 24, little-endian, missing ones 0.
#include "frontend/save.h"
#include "fuzz/support.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zubfuzz::EnterScratchRunDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zubfuzz::WriteFile("data/save", std::string_view(reinterpret_cast<const char*>(data), size));
    std::memset(ClearTimes, 0x5a, sizeof ClearTimes);
    LoadSaveFile();
    uint8_t expected[24] = {};
    std::memcpy(expected, data, size < 24 ? size : 24);
    if (std::memcmp(expected, ClearTimes, 24) != 0) std::abort();  // x86-64 is little-endian
    // Writing the table back gives exactly those 24 bytes.
    if (!WriteSaveFile()) std::abort();
    std::memset(ClearTimes, 0, sizeof ClearTimes);
    LoadSaveFile();
    if (std::memcmp(expected, ClearTimes, 24) != 0) std::abort();
    return 0;
}
