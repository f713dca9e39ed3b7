// support.h -- helpers shared by the fuzz targets: splitting one input into files, a scratch run directory.
#pragma once
#include <sys/stat.h>
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace zubfuzz {

// Inputs that stand for several files hold them one after another with this
// line between them; the seed builder in scripts/fuzz writes the same marker.
constexpr std::string_view kFileSeparator = "\n--8<--\n";

// The first `count` pieces of the input; missing pieces are empty and the last
// one takes everything that is left.
inline std::vector<std::string_view> SplitFiles(const uint8_t* data, size_t size, size_t count) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> pieces;
    while (pieces.size() + 1 < count) {
        size_t at = rest.find(kFileSeparator);
        if (at == std::string_view::npos) break;
        pieces.push_back(rest.substr(0, at));
        rest.remove_prefix(at + kFileSeparator.size());
    }
    pieces.push_back(rest);
    pieces.resize(count);
    return pieces;
}

// Makes a fresh directory under TMPDIR with data/ in it and makes it the
// working directory, since every game file name is relative to it. Returns its path.
inline std::string EnterScratchRunDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zubfuzz.XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()) || chdir(buf.data()) != 0 || mkdir("data", 0755) != 0) {
        std::perror("zubfuzz: scratch directory");
        std::abort();
    }
    return buf.data();
}

// Creates a directory and its parents; existing ones are fine.
inline void MakeDirs(const std::string& path) {
    for (size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
        mkdir(path.substr(0, at).c_str(), 0755);
        if (at == std::string::npos) break;
    }
}

// Replaces a file with the given bytes (host path).
inline void WriteFile(const std::string& path, std::string_view bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        std::abort();
    }
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

}  // namespace zubfuzz
