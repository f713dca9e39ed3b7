// save.cpp -- "data\save": the six best times as 24 little-endian bytes, replaced atomically.
#include "frontend/save.h"

#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

int32_t ClearTimes[6] = {};

namespace {

constexpr const char* kSaveName = "data\\save";
constexpr size_t kSaveBytes = sizeof ClearTimes;
static_assert(kSaveBytes == 24);

bool WriteAll(int fd, const unsigned char* bytes, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void Encode(unsigned char out[kSaveBytes]) {
    for (int i = 0; i < 6; ++i) {
        uint32_t v = static_cast<uint32_t>(ClearTimes[i]);
        for (int b = 0; b < 4; ++b) out[4 * i + b] = static_cast<unsigned char>(v >> (8 * b));
    }
}

}  // namespace

void LoadSaveFile() {
    std::memset(ClearTimes, 0, sizeof ClearTimes);
    std::FILE* f = OpenGameFile(kSaveName, "rb");
    if (!f) return;
    // A short file fills the entries it reaches; whatever follows the 24th byte is ignored.
    unsigned char bytes[kSaveBytes] = {};
    std::fread(bytes, 1, kSaveBytes, f);
    std::fclose(f);
    for (int i = 0; i < 6; ++i)
        ClearTimes[i] = static_cast<int32_t>(uint32_t(bytes[4 * i]) | uint32_t(bytes[4 * i + 1]) << 8 |
                                             uint32_t(bytes[4 * i + 2]) << 16 | uint32_t(bytes[4 * i + 3]) << 24);
}

bool WriteSaveFile() {
    // Write beside the old file and rename over it, so that a crash or a full
    // disk in the middle leaves the previous records rather than an empty file.
    std::string path = NativePath(kSaveName);
    std::string dir = path.substr(0, path.rfind('/'));
    std::string temp = path + ".tmp";
    unsigned char bytes[kSaveBytes];
    Encode(bytes);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes, kSaveBytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);  // makes the rename itself durable
        ::close(dfd);
    }
    return true;
}
