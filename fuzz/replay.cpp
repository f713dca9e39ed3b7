// replay.cpp -- a plain driver for one fuzz target: runs it over the files it is given, as libFuzzer replays a corpus.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Only some targets set up a scratch folder or read built data first.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fs = std::filesystem;

// Every regular file the arguments name, folders walked, in a fixed order.
static std::vector<fs::path> Inputs(int argc, char** argv) {
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg = fs::absolute(argv[i]);
        if (fs::is_directory(arg)) {
            for (const auto& e : fs::recursive_directory_iterator(arg))
                if (e.is_regular_file()) files.push_back(e.path());
        } else {
            files.push_back(arg);
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

int main(int argc, char** argv) {
    // Paths first: a target's set-up may change the working directory.
    const std::vector<fs::path> files = Inputs(argc, argv);
    if (files.empty()) {
        std::fprintf(stderr, "usage: %s FILE_OR_FOLDER... (no input found)\n", argv[0]);
        return 2;
    }
    const fs::path home = fs::current_path();
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    const fs::path scratch = fs::current_path();
    for (const fs::path& file : files) {
        // Named before it runs: a crash ends the process with this line last.
        std::fprintf(stderr, "%s\n", file.c_str());
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            std::fprintf(stderr, "cannot read %s\n", file.c_str());
            return 1;
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::fprintf(stderr, "%zu inputs replayed\n", files.size());
    // The scratch run folder a target made for itself goes with the run.
    if (scratch != home && scratch.filename().string().rfind("zubfuzz.", 0) == 0) {
        fs::current_path(home);
        std::error_code ec;
        fs::remove_all(scratch, ec);
    }
    return 0;
}
