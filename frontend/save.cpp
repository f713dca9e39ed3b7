// save.cpp -- "data\save": the six best times as 24 little-endian bytes, replaced atomically.
#include "frontend/save.h"

#include "platform/files.h"

#include <cstring>
#include <string>

int32_t ClearTimes[kLevelCount] = {};

namespace {

constexpr const char* kSaveName = "data\\save";
constexpr size_t kSaveBytes = sizeof ClearTimes;
static_assert(kSaveBytes == 24);

}  // namespace

void LoadSaveFile() {
    std::memset(ClearTimes, 0, sizeof ClearTimes);
    // A short file fills the entries it reaches; whatever follows the 24th byte is never read.
    std::string bytes;
    ReadGameFileStart(kSaveName, bytes, kSaveBytes);
    bytes.resize(kSaveBytes, '\0');
    for (int i = 0; i < kLevelCount; ++i) {
        uint32_t v = 0;
        for (int b = 3; b >= 0; --b) v = v << 8 | uint8_t(bytes[4 * i + b]);
        ClearTimes[i] = static_cast<int32_t>(v);
    }
}

bool WriteSaveFile() {
    // Little-endian, written beside the old file and renamed over it, so that a crash
    // or a full disk in the middle leaves the previous records rather than an empty file.
    std::string bytes;
    for (int i = 0; i < kLevelCount; ++i)
        for (int b = 0; b < 4; ++b) bytes += static_cast<char>(static_cast<uint32_t>(ClearTimes[i]) >> (8 * b));
    return WriteGameFileAtomic(kSaveName, bytes);
}
