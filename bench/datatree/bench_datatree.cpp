// bench_datatree.cpp -- parsing, reading and writing a typical area-sized data file.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "datatree/datatree.h"
#include "stage/area_keys.h"

namespace {

// About the size and shape of a busy area file: a few settings, forty enemies, messages.
std::string TypicalFile() {
    // Six top-level settings, then 40 enemy records cycling through four names. For i = 5 the
    // record is Knight, x = 285, y = 205.25, life = 0.5, scale = 1.5.
    std::string s = "{\n  max_enemy = 6,\n  type = 1,\n  posx = 12,\n  posy = 240.5,\n  scale = 40,\n  enemies = [\n";
    const char* names[] = {"Mask", "Knight", "Bird", "Worm"};
    for (int i = 0; i < 40; ++i) {
        s += "    { name = \"" + std::string(names[i % 4]) + "\", x = " + std::to_string(100 + i * 37) +
             ", y = " + std::to_string(200 + i % 7) + ".25, life = 0." + std::to_string(5 + i % 5) + ", scale = 1." +
             std::to_string(i % 10) + " },\n";
    }
    // Ten message records follow, at times 0 to 27000 in steps of 3000.
    s += "  ],\n  messages = [\n";
    for (int i = 0; i < 10; ++i)
        s += "    { time = " + std::to_string(i * 3000) + ", text = \"\x83\x4c\x83\x83\x83\x62\x83\x67 line " +
             std::to_string(i) + "\" },\n";
    s += "  ]\n}\n";
    return s;
}

void BM_ParseTypicalFile(benchmark::State& state) {
    // Built once outside the loop, so only parsing is timed. Throughput is iterations times the
    // text size.
    const std::string text = TypicalFile();
    for (auto _ : state) {
        DataHolder root = ParseDataText(text);
        benchmark::DoNotOptimize(root.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["file_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseTypicalFile);

// The whole loader path: parse, then read every key through the area loader's own key tables.
void BM_LoadTypicalFile(benchmark::State& state) {
    const std::string text = TypicalFile();
    for (auto _ : state) {
        DataHolder root = ParseDataText(text);
        // The settings and enemy fields are summed so the compiler cannot drop the reads. The loop
        // expects an "enemies" member to exist.
        const AreaSettings area = ReadAreaSettings(root.slot());
        float sum = area.posx + area.posy + area.scale + static_cast<float>(area.max_enemy + area.type);
        DataValue*& enemies = memberOf(root.slot(), "enemies");
        for (std::uint32_t i = 0; i < enemies->size(); ++i) {
            const EnemyEntry e = ReadEnemyEntry(enemies->at(i));
            sum += e.x + e.y + e.life + e.scale + static_cast<float>(e.name.size());
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_LoadTypicalFile);

void BM_WriteTypicalFile(benchmark::State& state) {
    // Parsed once up front, so each iteration times only writing into a fresh stream.
    DataHolder root = ParseDataText(TypicalFile());
    for (auto _ : state) {
        std::ostringstream out;
        root->write(out);
        benchmark::DoNotOptimize(out.str().size());
    }
}
BENCHMARK(BM_WriteTypicalFile);

void BM_CloneTypicalFile(benchmark::State& state) {
    DataHolder root = ParseDataText(TypicalFile());
    for (auto _ : state) {
        // Times one DataHolder copy of the whole parsed tree per iteration.
        DataHolder copy = root;
        benchmark::DoNotOptimize(copy.get());
    }
}
BENCHMARK(BM_CloneTypicalFile);

// Raw throughput on one long scalar, the shape of the largest hostile input.
void BM_ParseLongWord(benchmark::State& state) {
    // With the argument 1 << 20, this is a single word of 1 MiB of 'a' characters.
    const std::string text(static_cast<std::size_t>(state.range(0)), 'a');
    for (auto _ : state) {
        DataHolder root = ParseDataText(text);
        benchmark::DoNotOptimize(root.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseLongWord)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
