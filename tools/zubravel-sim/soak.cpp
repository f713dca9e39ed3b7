// soak.cpp -- plays a run of levels over and over and reports what memory and the caches keep.
#include "soak.h"

#include "options.h"

#include "gfx/texture.h"
#include "puppet/puppet.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

namespace {

bool ParseLevel(const char* text, const char* end, int& out) {
    if (text == end) return false;
    errno = 0;
    char* stop = nullptr;
    long v = std::strtol(text, &stop, 10);
    if (errno != 0 || stop != end || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

// The resident set in kilobytes: the second field of /proc/self/statm, in pages.
long ResidentKb() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    long size = 0, resident = -1;
    if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = -1;
    std::fclose(f);
    return resident < 0 ? -1 : resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Pose files the data directory holds: the most the pose cache may ever keep.
long CountPoseFiles() {
    namespace fs = std::filesystem;
    std::error_code ec;
    long n = 0;
    for (fs::recursive_directory_iterator it("data/puppets", ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".pose") ++n;
    return n;
}

}  // namespace

bool ParseLevelRange(const char* text, SimOptions& o) {
    if (!text) return false;
    // A dash after the first character separates; a leading one is a minus sign.
    const char* dash = *text ? std::strchr(text + 1, '-') : nullptr;
    const char* end = text + std::strlen(text);
    if (!dash) {
        if (!ParseLevel(text, end, o.levelFirst)) return false;
        o.levelLast = o.levelFirst;
    } else if (!ParseLevel(text, dash, o.levelFirst) || !ParseLevel(dash + 1, end, o.levelLast)) {
        return false;
    }
    return o.levelFirst <= o.levelLast;
}

int RunSoak(const SimOptions& options, const std::function<int(int level)>& playLevel) {
    long firstPassKb = -1;
    int status = 0, plays = 0;
    for (int pass = 0; pass < options.repeat && status == 0; ++pass) {
        for (int level = options.levelFirst; status == 0; ++level) {
            status = playLevel(level);
            ++plays;
            if (level == options.levelLast) break;
        }
        if (pass == 0) firstPassKb = ResidentKb();
    }
    std::cout << "{\"soak\":{\"levels\":[" << options.levelFirst << "," << options.levelLast
              << "],\"repeat\":" << options.repeat << ",\"plays\":" << plays << ",\"status\":" << status
              << ",\"pose_cache\":" << PoseCacheSize() << ",\"pose_files\":" << CountPoseFiles()
              << ",\"textures\":" << CachedTextureCount() << "},\"rss_first_pass_kb\":" << firstPassKb
              << ",\"rss_end_kb\":" << ResidentKb() << "}\n"
              << std::flush;
    return status;
}
