// bench_datatree.cpp -- parsing, reading and writing a typical area-sized data file.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "datatree/datatree.h"

namespace {

// About the size and shape of a busy area file: a few settings, forty enemies, messages.
std::string TypicalFile() {
    std::string s = "{\n  max_enemy = 6,\n  type = 1,\n  posx = 12,\n  posy = 240.5,\n  scale = 40,\n  enemies = [\n";
    const char* names[] = {"Mask", "Knight", "Bird", "Worm"};
    for (int i = 0; i < 40; ++i) {
        s += "    { name = \"" + std::string(names[i % 4]) + "\", x = " + std::to_string(100 + i * 37) +
             ", y = " + std::to_string(200 + i % 7) + ".25, life = 0." + std::to_string(5 + i % 5) + ", scale = 1." +
             std::to_string(i % 10) + " },\n";
    }
    s += "  ],\n  messages = [\n";
    for (int i = 0; i < 10; ++i)
        s += "    { time = " + std::to_string(i * 3000) + ", text = \"\x83\x4c\x83\x83\x83\x62\x83\x67 line " +
             std::to_string(i) + "\" },\n";
    s += "  ]\n}\n";
    return s;
}

void BM_ParseTypicalFile(benchmark::State& state) {
    const std::string text = TypicalFile();
    for (auto _ : state) {
        DataHolder root = ParseDataText(text);
        benchmark::DoNotOptimize(root.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["file_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseTypicalFile);

// The whole loader path: parse, then read every key the way an area loader does.
void BM_LoadTypicalFile(benchmark::State& state) {
    const std::string text = TypicalFile();
    for (auto _ : state) {
        DataHolder root = ParseDataText(text);
        int maxEnemy = 0, type = 0;
        float posx = 2, posy = 0, scale = 40, sum = 0;
        readValueOr(0.0f, maxEnemy, memberOf(root.slot(), "max_enemy"));
        readValueOr(0, type, memberOf(root.slot(), "type"));
        readValueOr(2, posx, memberOf(root.slot(), "posx"));
        readValueOr(posy, posy, memberOf(root.slot(), "posy"));
        readValueOr(40, scale, memberOf(root.slot(), "scale"));
        DataValue*& enemies = memberOf(root.slot(), "enemies");
        for (std::uint32_t i = 0; i < enemies->size(); ++i) {
            DataValue*& e = enemies->at(i);
            float x = 0, y = 0, life = 0.01f, size = 1.0f;
            readValue(e->find("x"), x);
            readValueOr(0.0f, y, e->find("y"));
            readValueOr(0.01f, life, e->find("life"));
            readValueOr(1.0f, size, e->find("scale"));
            sum += x + y + life + size + static_cast<float>(e->find("name")->text().size());
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_LoadTypicalFile);

void BM_WriteTypicalFile(benchmark::State& state) {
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
        DataHolder copy = root;
        benchmark::DoNotOptimize(copy.get());
    }
}
BENCHMARK(BM_CloneTypicalFile);

// Raw throughput on one long scalar, the shape of the largest hostile input.
void BM_ParseLongWord(benchmark::State& state) {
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
