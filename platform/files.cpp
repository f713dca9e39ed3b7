// files.cpp -- opening and reading game files named with backslashes.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

std::string NativePath(std::string_view gameName) {
    std::string path(gameName);
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

std::FILE* OpenGameFile(std::string_view gameName, const char* mode) {
    if (gameName.find('\0') != std::string_view::npos) return nullptr;  // would name another file
    return std::fopen(NativePath(gameName).c_str(), mode);
}

bool ReadGameFile(std::string_view gameName, std::string& contents, std::size_t maxBytes) {
    contents.clear();
    if (gameName.find('\0') != std::string_view::npos) return false;
    // Non-blocking open and a regular-file check, so a FIFO or device named like a data
    // file cannot stall or flood the game.
    int fd = ::open(NativePath(gameName).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) <= maxBytes;
    if (ok) {
        contents.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        // The size can change under us: read to the end, never past maxBytes.
        for (;;) {
            if (got == contents.size()) {
                if (got >= maxBytes) {
                    char extra;
                    ssize_t n;
                    do n = ::read(fd, &extra, 1);
                    while (n < 0 && errno == EINTR);
                    ok = n == 0;
                    break;
                }
                contents.resize(got + std::min<std::size_t>(maxBytes - got, 64u << 10));
            }
            ssize_t n = ::read(fd, contents.data() + got, contents.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        contents.resize(got);
    }
    ::close(fd);
    if (!ok) contents.clear();
    return ok;
}
