// files.cpp -- bounded reading of regular files and all-or-nothing replacement, by host path or game name.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// Opens a regular file for reading without blocking on a FIFO; -1 otherwise.
int OpenRegular(const std::string& path, struct stat& st) {
    if (path.find('\0') != std::string::npos) return -1;  // would name another file
    // O_NONBLOCK keeps open from waiting for a writer when the path names a FIFO; the type check
    // below then turns the FIFO away.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads up to `limit` bytes; true at the end of the file, or with limit reached
// and (when endRequired) nothing after it.
bool ReadUpTo(int fd, std::size_t sizeHint, std::size_t limit, bool endRequired, std::string& contents) {
    // The buffer starts at the stat size capped at limit and grows as reads fill it: with hint 10
    // and a file grown to 20 bytes, the full buffer grows by up to 64 KiB and reading goes on.
    contents.resize(std::min(sizeHint, limit));
    std::size_t got = 0;
    // The size can change under us: read to the end, never past the limit.
    for (;;) {
        if (got == contents.size()) {
            if (got >= limit) {
                // At the limit ReadFileStart stops here; ReadFile reads one more byte and succeeds
                // only if that read finds the end, so a file that grew past the limit after the
                // size check fails.
                if (!endRequired) return true;
                char extra;
                ssize_t n;
                do n = ::read(fd, &extra, 1);
                while (n < 0 && errno == EINTR);
                return n == 0;
            }
            // Grows by at most 64 KiB and never past limit: with 1,040,000 bytes of a 1,048,576
            // limit read, it grows by only 8,576.
            contents.resize(got + std::min<std::size_t>(limit - got, 64u << 10));
        }
        ssize_t n = ::read(fd, contents.data() + got, contents.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    contents.resize(got);
    return true;
}

bool Read(const std::string& path, std::string& contents, std::size_t limit, bool whole) {
    contents.clear();
    struct stat st;
    int fd = OpenRegular(path, st);
    if (fd < 0) return false;
    const auto size = static_cast<unsigned long long>(st.st_size);
    // ReadFile refuses a file already larger than limit before reading anything; ReadFileStart
    // ignores the size and stops at the limit without looking at what follows.
    bool ok = !(whole && size > limit) && ReadUpTo(fd, static_cast<std::size_t>(size), limit, whole, contents);
    ::close(fd);
    if (ok)
        contents.resize(std::min(contents.size(), limit));
    else
        contents.clear();
    return ok;
}

bool WriteAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes for a nonempty request counts as failure, so the loop cannot spin; a
        // short write resumes after the bytes already written.
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string NativePath(std::string_view gameName) {
    std::string path(gameName);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string GameName(std::string_view nativePath) {
    std::string name(nativePath);
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

bool ReadFile(const std::string& path, std::string& contents, std::size_t maxBytes) {
    return Read(path, contents, maxBytes, true);
}

bool ReadFileStart(const std::string& path, std::string& contents, std::size_t bytes) {
    return Read(path, contents, bytes, false);
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes) {
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    const std::string temp = path + ".tmp";
    // O_NOFOLLOW: a link planted under the temporary name cannot redirect the write.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return false;
    // The data is flushed before the rename, so the name never points at a file whose bytes are
    // not yet on the disk.
    bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    // Close runs even after a failed write, and its own error also fails the replacement.
    ok = ::close(fd) == 0 && ok;
    // Until rename succeeds the target is untouched; any failure removes the temporary file.
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    const std::size_t slash = path.rfind('/');
    // The folder holding path: "a/b" gives "a", "/b" gives "/", a bare "b" gives ".".
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);  // makes the rename itself durable
        ::close(dfd);
    }
    return true;
}

std::vector<std::string> ListFolder(const std::string& path, bool folders, std::size_t maxEntries) {
    std::vector<std::string> names;
    if (path.find('\0') != std::string::npos) return names;
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return names;
    // The cap applies in readdir order before sorting, so with more entries than maxEntries which
    // names survive is not alphabetical.
    while (names.size() < maxEntries) {
        const dirent* entry = ::readdir(dir);
        if (!entry) break;
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat st;
        if (::stat((path + "/" + name).c_str(), &st) != 0) continue;  // a dangling link is nothing
        if (folders ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)) names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool MakeFolder(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    if (::mkdir(path.c_str(), 0755) == 0) return true;
    struct stat st;
    // errno is tested before stat can change it; an existing non-folder at path gives false.
    return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ReadGameFile(std::string_view gameName, std::string& contents, std::size_t maxBytes) {
    return ReadFile(NativePath(gameName), contents, maxBytes);
}

bool ReadGameFileStart(std::string_view gameName, std::string& contents, std::size_t bytes) {
    return ReadFileStart(NativePath(gameName), contents, bytes);
}

bool WriteGameFileAtomic(std::string_view gameName, std::string_view bytes) {
    return WriteFileAtomic(NativePath(gameName), bytes);
}
