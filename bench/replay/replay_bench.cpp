// replay_bench.cpp -- what a replay costs the game: the digest at a level's start, and writing the file at its end.
#include "frontend/replay.h"
#include "platform/files.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// The longest play the clock allows (180 s) with the mouse moved on every tick, at
// whole pixels as the window gives them, one press in twenty ticks.
Replay WholeLevel() {
    Replay r;
    r.hasHeader = true;
    r.level = 6;
    r.lang = "ja";
    r.result = ReplayResult::Clear;
    r.ticks = 9000;
    r.data = "0123456789abcdef";
    for (int i = 0; i < 8; ++i) r.samples.push_back({0, 320, 240, 0});
    for (int t = 1; t <= r.ticks; ++t)
        r.samples.push_back(
            {t, static_cast<float>(t * 7 % 640), static_cast<float>(t * 13 % 480), t % 20 < 3 ? 1u : 0u});
    return r;
}

// The built data's levels 1 and 6 (the most puppets), digested as a level starts.
void BM_LevelDataDigest(benchmark::State& state) {
    const fs::path run = ZUB_RUN_DIR;
    if (!fs::exists(run / "data" / "levels" / "6" / "level")) {
        state.SkipWithError("no built data (build the data target)");
        return;
    }
    const fs::path before = fs::current_path();
    fs::current_path(run);
    for (auto _ : state) benchmark::DoNotOptimize(LevelDataDigest(static_cast<int>(state.range(0)), "ja"));
    fs::current_path(before);
}
BENCHMARK(BM_LevelDataDigest)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);

// The end of a level: the text made and written atomically (flushed to the disk).
void BM_WriteWholeLevelReplay(benchmark::State& state) {
    const Replay r = WholeLevel();
    char folder[] = "/tmp/zubreplaybench_XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::string path = std::string(folder) + "/level-6-last.rep";
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = FormatReplay(r);
        bytes = text.size();
        if (!WriteFileAtomic(path, text)) state.SkipWithError("cannot write");
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
    std::remove(path.c_str());
    rmdir(folder);
}
BENCHMARK(BM_WriteWholeLevelReplay)->Unit(benchmark::kMillisecond);

void BM_ReadWholeLevelReplay(benchmark::State& state) {
    const std::string text = FormatReplay(WholeLevel());
    for (auto _ : state) {
        Replay r;
        std::string error;
        benchmark::DoNotOptimize(ParseReplay(text, r, error));
    }
}
BENCHMARK(BM_ReadWholeLevelReplay)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
